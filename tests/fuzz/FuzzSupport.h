// Helpers shared by the fuzz targets: reading choices out of the input, text in either encoding,
// and a resolver that answers every URI from the input, so that no run opens a file or the network.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace pavofuzz {

/// The fuzz input read front to back: single bytes for choices, then text or bytes.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(reinterpret_cast<const char*>(data), size) {}

    /// The next byte, or 0 once the input is used up.
    std::uint8_t byte() {
        if (m_data.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(m_data.front());
        m_data.remove_prefix(1);
        return value;
    }
    /// A little-endian 32-bit integer from the next four bytes (missing bytes count as 0).
    std::int32_t int32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t(byte()) << (8 * i);
        return static_cast<std::int32_t>(value);
    }
    /// Everything up to the first separator (or the end), which is consumed with it.
    std::string_view part(std::string_view separator) {
        const std::size_t at = m_data.find(separator);
        const std::string_view result = m_data.substr(0, at);
        m_data.remove_prefix(at == std::string_view::npos ? m_data.size() : at + separator.size());
        return result;
    }
    std::string_view rest() {
        const std::string_view result = m_data;
        m_data = {};
        return result;
    }
    bool empty() const { return m_data.empty(); }

private:
    std::string_view m_data;
};

/// Bytes as UTF-16 text: as UTF-8 (malformed sequences become U+FFFD) or, with raw, as pairs of
/// bytes taken for UTF-16 units as they are, unpaired surrogates and all.
inline icu::UnicodeString text(std::string_view bytes, bool raw) {
    if (!raw)
        return icu::UnicodeString::fromUTF8(
            icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
    icu::UnicodeString result;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        result.append(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                            static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return result;
}

/// Serves every URI with the same bytes, and counts the requests.
class Resolver : public VexoCommon::LxUriReferenceResolver {
public:
    explicit Resolver(std::string_view bytes) : m_bytes(bytes) {}
    std::istream* resolve(const icu::UnicodeString&) override {
        ++m_requests;
        return new VexoCommon::LxArrayIStream(m_bytes.data(), static_cast<unsigned>(m_bytes.size()), true);
    }
    int requests() const { return m_requests; }

private:
    std::string m_bytes;
    int m_requests = 0;
};

/// Installs a resolver for one run and puts the previous one back.
class ScopedResolver {
public:
    explicit ScopedResolver(std::string_view bytes)
        : m_resolver(bytes), m_previous(VexoCommon::LxUri::setUriReferenceResolver(&m_resolver)) {}
    ~ScopedResolver() { VexoCommon::LxUri::setUriReferenceResolver(m_previous); }
    ScopedResolver(const ScopedResolver&) = delete;
    ScopedResolver& operator=(const ScopedResolver&) = delete;
    Resolver& resolver() { return m_resolver; }

private:
    Resolver m_resolver;
    VexoCommon::LxUriReferenceResolver* m_previous;
};

/// Holds the shared name table for one run, as a host does around its work: names that the run
/// interns go with the table when the run ends, so that memory does not grow from run to run.
class HeldNames {
public:
    HeldNames() { VexoCommon::LxNameTable::addRefSharedNameTable(); }
    ~HeldNames() { VexoCommon::LxNameTable::releaseSharedNameTable(); }
    HeldNames(const HeldNames&) = delete;
    HeldNames& operator=(const HeldNames&) = delete;
};

/// Ends the run so that the engine keeps the input, with what failed and the two texts behind it.
[[noreturn]] inline void fail(const char* what, const char* firstName, const icu::UnicodeString& first,
                              const char* secondName, const icu::UnicodeString& second) {
    std::string a, b;
    first.toUTF8String(a);
    second.toUTF8String(b);
    std::fprintf(stderr, "%s\n--- %s\n%s\n--- %s\n%s\n", what, firstName, a.c_str(), secondName, b.c_str());
    std::abort();
}

/// A small hash, for telling inputs apart in the URIs that a run makes up.
inline unsigned hash(std::string_view bytes) {
    unsigned value = 2166136261u;
    for (char c : bytes) value = (value ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return value;
}

}  // namespace pavofuzz
