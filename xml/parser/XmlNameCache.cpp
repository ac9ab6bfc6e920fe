// The pull parser's cache of interned names.
#include "xml/parser/XmlNameCache.h"

namespace VexoCommon {

namespace {

// The cache is dropped when it grows past this many names, so that a document of endless
// distinct names costs the name table and not a second copy of it.
constexpr size_t NAME_CACHE_LIMIT = 65536;

}  // namespace

LxName XmlNameCache::lookup(std::u16string_view key, RecentName& recent) {
    auto found = m_names.find(key);
    if (found != m_names.end()) {
        recent = {found->first, found->second};
        return found->second;
    }
    const LxName name(UnicodeString(key.data(), int32_t(key.size())));
    if (m_names.size() >= NAME_CACHE_LIMIT) {
        m_names.clear();
        m_texts.clear();
        for (RecentName& r : m_recent) r = RecentName();
    }
    m_texts.emplace_back(key);
    m_names.emplace(m_texts.back(), name);
    recent = {m_texts.back(), name};
    return name;
}

}  // namespace VexoCommon
