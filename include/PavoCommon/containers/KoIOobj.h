// Random-access byte sources under the compound-file reader: KoIOobj, and its forms over a file
// descriptor (KoFileIOobj) and over a borrowed input stream (KoStreamIOobj).
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <iosfwd>
#include <string>

namespace VexoCommon {

/// A byte source that can be opened, read, written, positioned and closed. Nothing throws: failures
/// come back as false, or as -1 (0 at the end) from the counts and positions.
class PAVO_EXPORT KoIOobj {
public:
    static constexpr unsigned int FLAG_OPENED = 0x1;
    static constexpr unsigned int FLAG_MACBINARY = 0x2;  ///< a 128-byte header precedes the data
    static constexpr unsigned int FLAG_BINARY = 0x4;
    static constexpr unsigned int FLAG_WRITABLE = 0x8;
    /// The header that a MacBinary file carries before its data; absolute seeks skip it.
    static constexpr long MACBINARY_HEADER_SIZE = 128;

    KoIOobj() = default;
    KoIOobj(const KoIOobj&) = default;
    KoIOobj& operator=(const KoIOobj&) = default;
    virtual ~KoIOobj();

    /// Opens the source and measures it; true when it is usable. A second Open is true at once.
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    /// Bytes read, 0 at the end, -1 on an error or when the source cannot read.
    virtual int Read(char* buffer, int count);
    /// Bytes written, -1 on an error or when the source cannot write.
    virtual int Write(const char* buffer, int count);
    /// Moves the position; false when it cannot. The origin codes differ by class: KoFileIOobj
    /// takes 0 start, 1 current, 2 end (lseek's order), KoStreamIOobj 0 start, 1 end, any other
    /// code current. Code 0 is the start in both, so sector reads through a KoIOobj* are safe.
    /// The base cannot seek: false.
    virtual bool Seek(long offset, int origin);
    /// The current position, -1 when unknown.
    virtual long Tell();

    int Read(unsigned char* buffer, int count) { return Read(reinterpret_cast<char*>(buffer), count); }
    int Write(const unsigned char* buffer, int count) {
        return Write(reinterpret_cast<const char*>(buffer), count);
    }

    // The flag bits; there is no way to clear one.
    bool IsOpened() const { return m_flags & FLAG_OPENED; }
    bool IsMACBinary() const { return m_flags & FLAG_MACBINARY; }
    bool IsBinary() const { return m_flags & FLAG_BINARY; }
    bool IsWritable() const { return m_flags & FLAG_WRITABLE; }
    void SetOpened() { m_flags |= FLAG_OPENED; }
    void SetMACBinary() { m_flags |= FLAG_MACBINARY; }
    void SetBinary() { m_flags |= FLAG_BINARY; }
    void SetWritable() { m_flags |= FLAG_WRITABLE; }

protected:
    unsigned int m_flags = 0;
    int m_size = 0;  ///< length in bytes as Open measured it; 0 until measured
};

/// A byte source over a file descriptor, opened by a narrow (UTF-8) or UTF-16 name, or adopted.
/// The mode letters apply from left to right: 'r' read-only, 'w' writable, 'b' binary, 't' text;
/// others are ignored. A writable file is created when missing and never truncated, so bytes past
/// those written stay. The descriptor is closed by Close and by the destructor, after which the
/// object no longer uses it.
class PAVO_EXPORT KoFileIOobj : public KoIOobj {
public:
    KoFileIOobj(const char* name, const char* mode);
    KoFileIOobj(const UnicodeString& name, const char* mode);
    /// Adopts a descriptor that the caller opened: reads, writes and seeks work at once, and Open
    /// only marks the source opened and, when it is not writable, measures it.
    KoFileIOobj(int descriptor, char* mode);
    /// A copy holds the same names, flags and size but no descriptor: it is closed, and opening it
    /// opens the file again by name. A copy of an adopted descriptor cannot be opened.
    KoFileIOobj(const KoFileIOobj& other);
    KoFileIOobj& operator=(const KoFileIOobj& other);
    ~KoFileIOobj() override;

    bool Open() override;
    /// Closes the descriptor when opened; always true.
    bool Close() override;
    int Read(char* buffer, int count) override;
    int Write(const char* buffer, int count) override;
    /// origin 0 from the start (after a MacBinary header), 1 from the current position, 2 from the
    /// end; any other code fails. Not the order of KoStreamIOobj::Seek, where 1 is the end. False
    /// without a descriptor or when the system refuses the position.
    bool Seek(long offset, int origin) override;
    /// The position, less the MacBinary header when the flag is set.
    long Tell() override;
    using KoIOobj::Read;
    using KoIOobj::Write;

protected:
    KoFileIOobj() = default;
    void applyMode(const char* mode);

    UnicodeString m_wideName;
    std::string m_narrowName;
    bool m_hasNarrowName = false;
    int m_descriptor = -1;
};

/// A read-only byte source over an input stream that the caller owns and keeps alive. Once the
/// stream has failed (a Read that came short at its end included), the source stays failed: Seek
/// is false, Read 0 and Tell -1.
class PAVO_EXPORT KoStreamIOobj : public KoIOobj {
public:
    explicit KoStreamIOobj(std::istream* stream);
    KoStreamIOobj(const KoStreamIOobj&) = default;
    KoStreamIOobj& operator=(const KoStreamIOobj&) = default;
    ~KoStreamIOobj() override;

    /// Measures the whole stream and positions it at its absolute offset 0; true.
    bool Open() override;
    /// True; the source stays as it is.
    bool Close() override;
    /// 0 once the stream's end-of-file flag is set, else the count read.
    int Read(char* buffer, int count) override;
    /// origin 0 from the start (after a MacBinary header), 1 from the end, any other code (2
    /// included) from the current position: not the order of KoFileIOobj::Seek, where 1 is the
    /// current position and 2 the end. False when the stream has failed or refuses the position.
    bool Seek(long offset, int origin) override;
    /// The stream's position, without the MacBinary correction that Seek applies (so Seek(0, 0)
    /// on a MacBinary source is followed by Tell() == 128); -1 once the stream has failed.
    long Tell() override;
    using KoIOobj::Read;

protected:
    KoStreamIOobj() = default;

    std::istream* m_stream = nullptr;
};

}  // namespace VexoCommon
