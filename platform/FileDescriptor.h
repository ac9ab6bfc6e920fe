// Plain file descriptors for the random-access byte sources: open, read, write, seek, truncate, close.
#pragma once

namespace VexoCommon::platform {

/// Opens the file at path (UTF-8 bytes) and returns its descriptor, or -1. Read-only unless writable;
/// writable creates a missing file with read and write for the owner and never truncates one that
/// exists. A read-only open of a directory gives -1. The descriptor is closed on exec.
int openFileDescriptor(const char* path, bool writable);

/// Reads up to count bytes; the count read, 0 at the end of the file, -1 on an error.
long long readFileDescriptor(int descriptor, void* buffer, long long count);

/// Writes count bytes, retrying short writes; the count written (short only on an error), or -1.
long long writeFileDescriptor(int descriptor, const void* buffer, long long count);

/// Moves the file position; origin 0 from the start, 1 from the current position, 2 from the end.
/// Returns the new position, or -1.
long long seekFileDescriptor(int descriptor, long long offset, int origin);

/// Cuts a regular file to length bytes (anything else has no length to cut); false on an error.
bool truncateFileDescriptor(int descriptor, long long length);

/// Closes the descriptor; false on an error (the descriptor is released either way).
bool closeFileDescriptor(int descriptor);

}  // namespace VexoCommon::platform
