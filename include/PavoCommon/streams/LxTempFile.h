// LxTempFile, the holder of a unique temporary file that it removes when destroyed.
#pragma once

#include <PavoCommon/foundation/LxString.h>

#include <ostream>

namespace VexoCommon {

/// Makes unique, empty temporary files and removes the one it holds when destroyed, unless the
/// name was released. Files are created exclusively, readable and writable by their owner only;
/// a name is base + prefix + "%03x_%04x" (process id, counter) + suffix. Creation and removal
/// failures throw LxError (IO_CANNOT_CREATE_TEMP_FILE, IO_CANNOT_REMOVE_TEMP_FILE); the destructor never
/// throws. Names are made under a lock of their own, so threads never receive the same name.
class PAVO_EXPORT LxTempFile {
public:
    LxTempFile();
    /// Holds a new file made by getTempFile with these arguments.
    LxTempFile(const char* dir, const char* prefix, const char* suffix);
    LxTempFile(const UnicodeString& dir, const UnicodeString& prefix, const UnicodeString& suffix);
    /// Both copies then name the same file; the first destroyed removes it.
    LxTempFile(const LxTempFile& other) = default;
    LxTempFile& operator=(const LxTempFile& other) = default;
    /// Removes the held file (and its UUID directory); a failure is not reported.
    ~LxTempFile();

    /// The held name; empty when none is held.
    LxCStr getFileName() const { return LxCStr(m_name); }
    /// Removes the held file, then holds name (not created, not tested).
    LxCStr setFileName(const char* name);
    LxCStr setFileName(const UnicodeString& name);
    /// Removes the held file, then holds a new one made by getTempFile; throws as both do.
    LxCStr setFileName(const char* dir, const char* prefix, const char* suffix);
    LxCStr setFileName(const UnicodeString& dir, const UnicodeString& prefix, const UnicodeString& suffix);
    /// Removes the held file, then holds getTempFileInUUIDDirectory(name).
    LxCStr setFileNameInUUIDDirectory(const UnicodeString& name);
    /// Creates a new directory with a UUID name in the temporary directory and the empty file
    /// name in it; records the directory (removed with the held file) but holds no new name.
    /// Throws IO_CANNOT_CREATE_TEMP_FILE when the file cannot be created or name leads out of the directory.
    LxCStr getTempFileInUUIDDirectory(const UnicodeString& name);
    /// Returns the held name and gives it up: the file (and a UUID directory) stays.
    LxCStr releaseFileName();
    /// A name is held.
    bool isTempFile() const { return m_name.length() > 0; }
    /// Removes the held file (if it exists) and the UUID directory; throws IO_CANNOT_REMOVE_TEMP_FILE when
    /// the file stays. The name stays held.
    void remove() const;
    /// Fills the held file with the inflation of a raw deflate block; false when the file cannot
    /// be written or the data is damaged or cut short.
    bool inflate(const unsigned char* data, unsigned size) const;
    /// Writes the inflation of a raw deflate block to out; false for damaged or cut-short data, an
    /// empty block, or a failed write.
    static bool inflate(std::ostream& out, const unsigned char* data, unsigned size);

    /// The system temporary directory, ending in "/"; read once and kept for the process.
    static LxCStr getTempDirectory();
    /// Makes and creates a new empty file; dir (null or empty: the temporary directory) is used
    /// exactly as passed, so it normally ends in "/". Throws LxError IO_CANNOT_CREATE_TEMP_FILE after 100
    /// failed creations; a name that exists is skipped and never touched.
    static LxCStr getTempFile(const char* dir, const char* prefix, const char* suffix);
    static LxCStr getTempFile(const UnicodeString& dir, const UnicodeString& prefix,
                              const UnicodeString& suffix);
    /// Removes a file; true when it is gone (also when there was none).
    static bool removeTempFile(const char* path);
    static bool removeTempFile(const UnicodeString& path);

private:
    UnicodeString m_name;
    UnicodeString m_uuidDirectory;
};

}  // namespace VexoCommon
