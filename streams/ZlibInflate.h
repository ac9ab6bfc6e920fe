// One raw-deflate inflater over zlib, shared by the inflater, gzip and temporary-file code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace VexoCommon {

/// Inflates raw deflate data (no zlib or gzip wrapper) handed to it piece by piece.
class RawInflater {
public:
    enum class Result { MORE, END, DAMAGED };

    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    /// Starts a new stream of deflate data.
    void restart();
    /// The input to read from next; it must stay alive until it is used up.
    void setInput(const unsigned char* data, std::size_t size);
    std::size_t inputLeft() const;
    /// Inflates into out (room bytes); produced receives the count. MORE: more input or room
    /// is needed; END: the deflate data ended (inputLeft() tells what follows it); DAMAGED: the
    /// data is corrupt. With finalInput, input that runs out before the end is DAMAGED.
    Result inflate(char* out, std::size_t room, std::size_t& produced, bool finalInput);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// crc continued over size bytes of data: the CRC-32 that gzip and ZIP keep of their data, 0 to start.
std::uint32_t continueCrc32(std::uint32_t crc, const char* data, std::size_t size);

}  // namespace VexoCommon
