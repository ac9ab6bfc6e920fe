// LxGzipOStream, an output stream that compresses what is written to it as gzip.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <memory>
#include <ostream>
#include <streambuf>

namespace VexoCommon {

/// Compresses what is written into gzip members on a target: each flush ends the member so far
/// (all written up to it can then be read back), and output after it begins a new member;
/// destruction ends the last one. When the target fails, the owning stream goes bad.
class PAVO_EXPORT LxGzipOStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BUFFER_SIZE = 4096;  ///< bytes collected before each compression step

    /// Creates (or truncates) the file and owns its stream; when the file cannot be created, the
    /// output is lost and the owning stream goes bad at its flush at the latest.
    explicit LxGzipOStreamBuf(const UnicodeString& path);
    /// Borrows target.
    explicit LxGzipOStreamBuf(std::ostream& target);
    LxGzipOStreamBuf(const LxGzipOStreamBuf&) = delete;
    LxGzipOStreamBuf& operator=(const LxGzipOStreamBuf&) = delete;
    ~LxGzipOStreamBuf() override;

    /// The stream whose badbit a failed target sets; null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    struct State;
    bool encodeBuffer(int flush);
    std::unique_ptr<State> m_state;
    std::ios* m_owner = nullptr;
};

/// The output stream over an LxGzipOStreamBuf; its constructors take the buffer's arguments, and
/// it names itself as the owner of the buffer's faults. flush() ends the current gzip member.
class PAVO_EXPORT LxGzipOStream : public std::ostream {
public:
    explicit LxGzipOStream(const UnicodeString& path);
    explicit LxGzipOStream(std::ostream& target);
    ~LxGzipOStream() override;

private:
    LxGzipOStreamBuf m_buf;
};

}  // namespace VexoCommon
