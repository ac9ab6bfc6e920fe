#include "xml/namespaces/NamespaceManager.h"

#include <algorithm>

namespace VexoCommon {

// NamespaceMap

std::vector<NamespaceMap::Entry>::const_iterator NamespaceMap::find(LxName prefix) const {
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), prefix,
                               [](const Entry& e, LxName p) { return LxNameEnum(e.first) < LxNameEnum(p); });
    return at != m_entries.end() && at->first == prefix ? at : m_entries.end();
}

void NamespaceMap::add(LxName prefix, LxName namespaceUri) {
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), prefix,
                               [](const Entry& e, LxName p) { return LxNameEnum(e.first) < LxNameEnum(p); });
    if (at != m_entries.end() && at->first == prefix)
        at->second = namespaceUri;
    else
        m_entries.insert(at, {prefix, namespaceUri});
}

bool NamespaceMap::hasPrefix(LxName prefix) const {
    return find(prefix) != m_entries.end();
}

LxName NamespaceMap::getUri(LxName prefix) const {
    auto at = find(prefix);
    return at == m_entries.end() ? LxName() : at->second;
}

LxName NamespaceMap::getPrefix(LxName namespaceUri) const {
    for (const Entry& e : m_entries)
        if (e.second == namespaceUri && !e.first.isEmpty()) return e.first;
    return LxName();
}

LxName NamespaceMap::getPrefixAt(int i) const {
    return i >= 0 && i < size() ? m_entries[i].first : LxName();
}

LxName NamespaceMap::getUriAt(int i) const {
    return i >= 0 && i < size() ? m_entries[i].second : LxName();
}

// NamespaceManager

NamespaceManager::NamespaceManager() {
    LxNameTable::addRefSharedNameTable();
    m_scopes.push_back(Scope());
    declareNamespace(NAME_xml, NAME_NS_XML);
    declareNamespace(NAME_xmlns, NAME_NS_XMLNS);
}

NamespaceManager::~NamespaceManager() {
    m_scopes.clear();
    LxNameTable::releaseSharedNameTable();
}

void NamespaceManager::pushScope() {
    m_scopes.push_back(Scope());
}

bool NamespaceManager::popScope() {
    if (m_scopes.size() <= 1) return false;
    const int depth = getDepth();
    Scope& scope = m_scopes.back();
    if (scope.map)
        for (const NamespaceMap::Entry& e : scope.map->entries()) unfile(e.first, e.second, false, depth);
    unfileRecord(depth);
    m_scopes.pop_back();
    return true;
}

void NamespaceManager::setElementName(LxName namespaceUri, LxName prefix, LxName localName) {
    unfileRecord(getDepth());
    Scope& scope = m_scopes.back();
    scope.namespaceUri = namespaceUri;
    scope.prefix = prefix;
    scope.localName = localName;
    file(prefix, namespaceUri, true);
}

void NamespaceManager::declareNamespace(LxName prefix, LxName namespaceUri) {
    if (lookupNamespace(prefix) == namespaceUri) return;
    Scope& scope = m_scopes.back();
    if (!scope.map)
        scope.map = new NamespaceMap();
    else if (scope.map->hasPrefix(prefix))
        unfile(prefix, scope.map->getUri(prefix), false, getDepth());
    scope.map->add(prefix, namespaceUri);
    file(prefix, namespaceUri, false);
}

// Records are filed only where a lookup would answer from them: under the prefix when the
// element has a namespace, under the URI when it also has a prefix.
void NamespaceManager::file(LxName prefix, LxName namespaceUri, bool record) {
    const int depth = getDepth();
    if (!record || !namespaceUri.isEmpty()) m_byPrefix[prefix].push_back({depth, namespaceUri, record});
    if (!prefix.isEmpty() && !namespaceUri.isEmpty())
        m_byUri[namespaceUri].push_back({depth, prefix, record});
}

void NamespaceManager::unfile(LxName prefix, LxName namespaceUri, bool record, int depth) {
    auto remove = [&](Index& index, LxName key, LxName other) {
        auto found = index.find(key);
        if (found == index.end()) return;
        std::vector<Binding>& list = found->second;
        for (auto it = list.end(); it != list.begin();) {
            --it;
            if (it->depth != depth) break;
            if (it->record == record && it->other == other) {
                list.erase(it);
                break;
            }
        }
        if (list.empty()) index.erase(found);
    };
    remove(m_byPrefix, prefix, namespaceUri);
    remove(m_byUri, namespaceUri, prefix);
}

void NamespaceManager::unfileRecord(int depth) {
    const Scope& scope = m_scopes[depth];
    if (scope.namespaceUri.isEmpty()) return;
    unfile(scope.prefix, scope.namespaceUri, true, depth);
}

LxName NamespaceManager::lookupNamespace(LxName prefix) const {
    auto found = m_byPrefix.find(prefix);
    if (found == m_byPrefix.end()) return LxName();
    const std::vector<Binding>& list = found->second;
    // Within one scope the element record answers before the declarations.
    for (size_t end = list.size(); end > 0;) {
        const int depth = list[end - 1].depth;
        size_t begin = end;
        while (begin > 0 && list[begin - 1].depth == depth) --begin;
        const Binding* declared = nullptr;
        for (size_t i = begin; i < end; ++i) {
            if (list[i].record) return list[i].other;
            declared = &list[i];
        }
        if (declared && (!declared->other.isEmpty() || prefix.isEmpty())) return declared->other;
        end = begin;
    }
    return LxName();
}

LxName NamespaceManager::lookupPrefix(LxName namespaceUri) const {
    auto found = m_byUri.find(namespaceUri);
    if (found == m_byUri.end()) return LxName();
    const std::vector<Binding>& list = found->second;
    const int depth = list.back().depth;
    LxName best;
    for (size_t i = list.size(); i > 0 && list[i - 1].depth == depth; --i) {
        const Binding& b = list[i - 1];
        if (b.record) return b.other;
        if (best.isEmpty() || LxNameEnum(b.other) < LxNameEnum(best)) best = b.other;
    }
    return best;
}

LxName NamespaceManager::getDefaultNamespace() const {
    auto found = m_byPrefix.find(LxName());
    if (found == m_byPrefix.end()) return LxName();
    const std::vector<Binding>& list = found->second;
    for (size_t i = list.size(); i > 0; --i)
        if (!list[i - 1].record) return list[i - 1].other;
    return LxName();
}

NamespaceMap* NamespaceManager::getMap(int depth) const {
    if (depth < 0 || depth >= static_cast<int>(m_scopes.size())) return nullptr;
    return m_scopes[depth].map.get();
}

LxName NamespaceManager::getNamespacePrefix(int i) const {
    const NamespaceMap* map = getCurrentMap();
    return map ? map->getPrefixAt(i) : LxName();
}

LxName NamespaceManager::getNamespaceUri(int i) const {
    const NamespaceMap* map = getCurrentMap();
    return map ? map->getUriAt(i) : LxName();
}

}  // namespace VexoCommon
