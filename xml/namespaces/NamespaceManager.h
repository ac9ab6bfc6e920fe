// NamespaceMap and NamespaceManager: the stack of namespace scopes of a document being read or
// written, one scope per open element.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace VexoCommon {

/// The declarations of one scope: prefix to namespace URI, ordered by the prefix id, so that the
/// default namespace (the empty prefix) comes first.
class NamespaceMap : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0xFD41C124, u"NamespaceMap")

public:
    using Entry = std::pair<LxName, LxName>;

    NamespaceMap() = default;

    /// Binds prefix, replacing the URI of an existing binding.
    void add(LxName prefix, LxName namespaceUri);
    /// Whether prefix has an entry, also one that binds the empty URI.
    bool hasPrefix(LxName prefix) const;
    /// The URI bound to prefix; empty when none.
    LxName getUri(LxName prefix) const;
    LxName getDefaultUri() const { return getUri(LxName()); }
    /// The i-th entry's parts; empty when i is out of range.
    LxName getPrefixAt(int i) const;
    LxName getUriAt(int i) const;
    /// The entries in map order, valid until the next add().
    int size() const { return static_cast<int>(m_entries.size()); }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry>::const_iterator find(LxName prefix) const;

    std::vector<Entry> m_entries;  // sorted by prefix id; scopes declare few prefixes
};

/// A position in a NamespaceMap, from its first entry on.
class NamespaceMapIterator {
public:
    explicit NamespaceMapIterator(const NamespaceMap& map) : m_map(map) {}
    bool hasNext() const { return m_index < m_map.size(); }
    NamespaceMap::Entry next() { return m_map.entries()[m_index++]; }

private:
    const NamespaceMap& m_map;
    int m_index = 0;
};

/// The scope stack. The root scope (depth 0) binds "xml" and "xmlns" and is never popped. The
/// manager holds one reference of the shared name table from construction to destruction.
///
/// Each lookup answers as a walk from the innermost scope outward would, but costs only the
/// bindings of the one prefix or URI asked for: every binding is also filed under its prefix and
/// under its URI, innermost last.
class NamespaceManager : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x6066CC3A, u"NamespaceManager")

public:
    NamespaceManager();
    ~NamespaceManager() override;
    NamespaceManager(const NamespaceManager&) = delete;
    NamespaceManager& operator=(const NamespaceManager&) = delete;

    /// Opens a scope for a new element: no declarations, no names.
    void pushScope() { m_scopes.emplace_back(); }
    /// Closes the innermost scope; false (and nothing removed) when only the root is left.
    bool popScope();
    int getDepth() const { return static_cast<int>(m_scopes.size()) - 1; }

    /// Stores the element's names in the innermost scope.
    void setElementName(LxName namespaceUri, LxName prefix, LxName localName);
    /// The same for a scope that holds no element names yet, where namespaceUri is what
    /// lookupNamespace(prefix) answers: the record agrees with the bindings without a lookup.
    void setResolvedElementName(LxName namespaceUri, LxName prefix, LxName localName) {
        fileRecord(namespaceUri, prefix, localName, true);
    }
    /// The innermost scope's element names; empty until setElementName() and in the root scope.
    LxName getElementNamespace() const { return m_scopes.back().namespaceUri; }
    LxName getElementPrefix() const { return m_scopes.back().prefix; }
    LxName getElementLocalName() const { return m_scopes.back().localName; }

    /// Binds prefix in the innermost scope, unless that binding is already in force.
    void declareNamespace(LxName prefix, LxName namespaceUri);
    /// The URI bound to prefix (an element record with that prefix counts as a binding); empty
    /// when unbound. A scope that declares the default namespace empty hides outer ones.
    LxName lookupNamespace(LxName prefix) const;
    /// A non-empty prefix bound to namespaceUri, the innermost first; empty when none.
    LxName lookupPrefix(LxName namespaceUri) const;
    /// The default namespace declared in force; element records are not consulted.
    LxName getDefaultNamespace() const;

    /// The declarations of the scope at depth; null when none or out of range.
    NamespaceMap* getMap(int depth) const {
        if (depth < 0 || depth >= static_cast<int>(m_scopes.size())) return nullptr;
        return m_scopes[size_t(depth)].map.get();
    }
    NamespaceMap* getCurrentMap() const { return getMap(getDepth()); }
    /// Parts of the innermost scope's i-th declaration; empty when none.
    LxName getNamespacePrefix(int i) const;
    LxName getNamespaceUri(int i) const;

private:
    struct Scope {
        LxPtr<NamespaceMap> map;
        LxName prefix;
        LxName localName;
        LxName namespaceUri;
        bool recordByPrefix = false;  // the element's names are filed as bindings
        bool recordByUri = false;
    };
    // One binding as filed under its prefix and under its URI.
    struct Binding {
        int depth;
        LxName other;  // the URI under a prefix, the prefix under a URI
        bool record;   // made by setElementName rather than declared
    };
    // The bindings by key, innermost last: small ids (the built-in names and the first run-time
    // ones, where nearly every prefix lies) in a table, the others hashed.
    class Index {
    public:
        std::vector<Binding>* find(int key) {
            if (key >= 0 && key < DIRECT_KEYS)
                return size_t(key) < m_direct.size() ? &m_direct[size_t(key)] : nullptr;
            auto found = m_hashed.find(key);
            return found == m_hashed.end() ? nullptr : &found->second;
        }
        const std::vector<Binding>* find(int key) const { return const_cast<Index*>(this)->find(key); }
        std::vector<Binding>& at(int key) {
            if (key >= 0 && key < DIRECT_KEYS) {
                if (size_t(key) >= m_direct.size()) m_direct.resize(size_t(key) + 1);
                return m_direct[size_t(key)];
            }
            return m_hashed[key];
        }
        void dropIfEmpty(int key) {
            if (key >= 0 && key < DIRECT_KEYS) return;
            auto found = m_hashed.find(key);
            if (found != m_hashed.end() && found->second.empty()) m_hashed.erase(found);
        }

    private:
        static constexpr int DIRECT_KEYS = 4096;
        std::vector<std::vector<Binding>> m_direct;
        std::unordered_map<int, std::vector<Binding>> m_hashed;
    };

    void file(LxName prefix, LxName namespaceUri);
    void unfile(LxName prefix, LxName namespaceUri, int depth);
    void unfileRecord(int depth);
    // Inline, as a start tag written or read calls it for each element; nearly every record
    // agrees with the bindings and has no prefix, and is then filed nowhere.
    void fileRecord(LxName namespaceUri, LxName prefix, LxName localName, bool agrees) {
        Scope& scope = m_scopes.back();
        scope.namespaceUri = namespaceUri;
        scope.prefix = prefix;
        scope.localName = localName;
        scope.recordByPrefix = !agrees && !namespaceUri.isEmpty();
        scope.recordByUri = !prefix.isEmpty() && !namespaceUri.isEmpty();
        if (scope.recordByPrefix || scope.recordByUri) fileRecordBindings();
    }
    void fileRecordBindings();
    static void removeBinding(Index& index, LxName key, LxName other, bool record, int depth);

    std::vector<Scope> m_scopes;
    Index m_byPrefix;
    Index m_byUri;
};

}  // namespace VexoCommon
