// The namespace scopes: one scope's declarations, and the scope stack whose lookups go through
// bindings filed by prefix and by URI.
#include "xml/namespaces/NamespaceManager.h"

#include <algorithm>

namespace VexoCommon {

// NamespaceMap

namespace {

// The first entry whose prefix id is not below prefix's; entries are sorted by prefix id.
template <class Entries>
auto lowerBound(Entries& entries, LxName prefix) {
    return std::lower_bound(
        entries.begin(), entries.end(), prefix,
        [](const NamespaceMap::Entry& e, LxName p) { return LxNameEnum(e.first) < LxNameEnum(p); });
}

}  // namespace

std::vector<NamespaceMap::Entry>::const_iterator NamespaceMap::find(LxName prefix) const {
    auto at = lowerBound(m_entries, prefix);
    return at != m_entries.end() && at->first == prefix ? at : m_entries.end();
}

void NamespaceMap::add(LxName prefix, LxName namespaceUri) {
    auto at = lowerBound(m_entries, prefix);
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

LxName NamespaceMap::getPrefixAt(int i) const {
    return i >= 0 && i < size() ? m_entries[i].first : LxName();
}

LxName NamespaceMap::getUriAt(int i) const {
    return i >= 0 && i < size() ? m_entries[i].second : LxName();
}

// NamespaceManager

NamespaceManager::NamespaceManager() {
    m_scopes.push_back(Scope());
    declareNamespace(NAME_xml, NAME_NS_XML);
    declareNamespace(NAME_xmlns, NAME_NS_XMLNS);
    // Last: a constructor that throws runs no destructor, which would release the hold.
    LxNameTable::addRefSharedNameTable();
}

NamespaceManager::~NamespaceManager() {
    m_scopes.clear();
    LxNameTable::releaseSharedNameTable();
}

bool NamespaceManager::popScope() {
    if (m_scopes.size() <= 1) return false;
    const int depth = getDepth();
    Scope& scope = m_scopes.back();
    if (scope.map)
        for (const NamespaceMap::Entry& e : scope.map->entries()) unfile(e.first, e.second, depth);
    unfileRecord(depth);
    m_scopes.pop_back();
    return true;
}

void NamespaceManager::setElementName(LxName namespaceUri, LxName prefix, LxName localName) {
    unfileRecord(getDepth());
    // A record that agrees with the binding in force cannot change what a namespace lookup
    // answers, so it is filed under its prefix only when it disagrees; prefix lookups always
    // see it.
    fileRecord(namespaceUri, prefix, localName, lookupNamespace(prefix) == namespaceUri);
}

void NamespaceManager::fileRecordBindings() {
    const Scope& scope = m_scopes.back();
    const int depth = getDepth();
    if (scope.recordByPrefix) m_byPrefix.at(scope.prefix).push_back({depth, scope.namespaceUri, true});
    if (scope.recordByUri) m_byUri.at(scope.namespaceUri).push_back({depth, scope.prefix, true});
}

void NamespaceManager::declareNamespace(LxName prefix, LxName namespaceUri) {
    if (lookupNamespace(prefix) == namespaceUri) return;
    Scope& scope = m_scopes.back();
    // The element's record answers before its scope's declarations: one left unfiled because it
    // agreed with the bindings must be filed before this declaration overrides them.
    if (scope.prefix == prefix && !scope.namespaceUri.isEmpty() && !scope.recordByPrefix) {
        m_byPrefix.at(prefix).push_back({getDepth(), scope.namespaceUri, true});
        scope.recordByPrefix = true;
    }
    if (!scope.map)
        scope.map = new NamespaceMap();
    else if (scope.map->hasPrefix(prefix))
        unfile(prefix, scope.map->getUri(prefix), getDepth());
    scope.map->add(prefix, namespaceUri);
    file(prefix, namespaceUri);
}

void NamespaceManager::file(LxName prefix, LxName namespaceUri) {
    const int depth = getDepth();
    m_byPrefix.at(prefix).push_back({depth, namespaceUri, false});
    if (!prefix.isEmpty() && !namespaceUri.isEmpty())
        m_byUri.at(namespaceUri).push_back({depth, prefix, false});
}

void NamespaceManager::removeBinding(Index& index, LxName key, LxName other, bool record, int depth) {
    std::vector<Binding>* list = index.find(key);
    if (!list) return;
    for (auto it = list->end(); it != list->begin();) {
        --it;
        if (it->depth != depth) break;
        if (it->record == record && it->other == other) {
            list->erase(it);
            break;
        }
    }
    index.dropIfEmpty(key);
}

void NamespaceManager::unfile(LxName prefix, LxName namespaceUri, int depth) {
    removeBinding(m_byPrefix, prefix, namespaceUri, false, depth);
    removeBinding(m_byUri, namespaceUri, prefix, false, depth);
}

void NamespaceManager::unfileRecord(int depth) {
    Scope& scope = m_scopes[depth];
    if (scope.recordByPrefix) removeBinding(m_byPrefix, scope.prefix, scope.namespaceUri, true, depth);
    if (scope.recordByUri) removeBinding(m_byUri, scope.namespaceUri, scope.prefix, true, depth);
    scope.recordByPrefix = scope.recordByUri = false;
}

LxName NamespaceManager::lookupNamespace(LxName prefix) const {
    const std::vector<Binding>* found = m_byPrefix.find(prefix);
    if (!found || found->empty()) return LxName();
    const std::vector<Binding>& list = *found;
    // One pass from the innermost binding outward. Within one scope the element record answers
    // before the declarations, and of those the last; a scope's answer is known at its first
    // binding.
    const Binding* declared = nullptr;
    for (size_t i = list.size(); i > 0; --i) {
        const Binding& b = list[i - 1];
        if (b.record) return b.other;
        if (!declared) declared = &b;
        if (i == 1 || list[i - 2].depth != b.depth) {
            if (!declared->other.isEmpty() || prefix.isEmpty()) return declared->other;
            declared = nullptr;
        }
    }
    return LxName();
}

LxName NamespaceManager::lookupPrefix(LxName namespaceUri) const {
    const std::vector<Binding>* found = m_byUri.find(namespaceUri);
    if (!found || found->empty()) return LxName();
    const std::vector<Binding>& list = *found;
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
    const std::vector<Binding>* found = m_byPrefix.find(NAME_EMPTY);
    if (!found) return LxName();
    const std::vector<Binding>& list = *found;
    for (size_t i = list.size(); i > 0; --i)
        if (!list[i - 1].record) return list[i - 1].other;
    return LxName();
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
