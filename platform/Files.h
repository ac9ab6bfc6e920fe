// Files, paths and directories of this system, in plain types; paths are UTF-8 bytes.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace VexoCommon::platform {

/// Opens a file with an fopen mode ("r", "w", "a", "w+", "a+", with "b" or "t"), not inherited
/// by programs that the process runs; null for a directory or a failure (errno tells).
std::FILE* openFile(const std::string& path, const char* mode);
/// Opens an existing file in buffer, a standard file buffer that holds none, for reading (mode in)
/// or for reading and writing (in and out), binary or not, as the buffer's own open would, but
/// with a descriptor that programs that the process runs do not inherit. False when the file
/// cannot be opened (errno tells) or mode is another.
bool openFileBuffer(std::filebuf& buffer, const std::string& path, std::ios_base::openmode mode);
/// The path names something that exists.
bool pathExists(const std::string& path);
/// The path names a directory.
bool isDirectory(const std::string& path);
/// Creates a new empty file, readable and writable by its owner alone, failing when the name
/// exists; 0 or the errno of the failure.
int createNewFile(const std::string& path);
/// Creates a new directory for its owner alone; 0 or the errno.
int createDirectory(const std::string& path);
/// A new version of a file is written beside it and then put in its place, so that a write that
/// fails leaves the file as it was. createReplacement() gives this when path is to be written by
/// itself, in place: it names something that exists and is no regular file (a device, a pipe), a
/// symbolic link to nothing, or a file whose folder takes no new file (no permission).
constexpr int REPLACE_IN_PLACE = -1;
/// Creates the new, empty file that is to replace path, and gives its name (temporary) and that of
/// the file it will replace (target: path, or the file that a symbolic link path resolves to). It
/// lies in target's folder and has target's permissions, or those of a new file when there is no
/// target yet. Returns 0, REPLACE_IN_PLACE, or the errno of the failure (EISDIR for a folder,
/// EACCES for a file that this process may not write).
int createReplacement(const std::string& path, std::string& target, std::string& temporary);
/// Puts the complete, closed file temporary in the place of target in one step; 0 or the errno,
/// and temporary is removed on failure.
int commitReplacement(const std::string& temporary, const std::string& target);
/// Removes a file (not a directory); 0 or the errno.
int removeFile(const std::string& path);
/// Removes an empty directory; 0 or the errno.
int removeDirectory(const std::string& path);
/// The system's text for an errno value.
std::string errorText(int error);
/// The temporary directory (TMPDIR when it names a directory, else /tmp), ending in "/".
std::string tempDirectory();
/// This process's id.
unsigned processId();
/// The path lies on a network file system.
bool isRemotePath(const std::string& path);
/// The value of an environment variable; false when it is not set.
bool getEnvironment(const std::string& name, std::string& value);
/// The file of a loaded module of that name, else of the program; empty when unknown.
std::string moduleFile(const std::string& moduleName);
/// 16 random bytes from the system.
bool randomBytes(unsigned char* out, std::size_t n);

}  // namespace VexoCommon::platform
