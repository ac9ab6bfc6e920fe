// LxNamedValueMap, the map of a compound value, and its iterator.
#pragma once

#include <PavoCommon/values/LxNamedValue.h>

#include <cstdint>
#include <vector>

namespace VexoCommon {

/// The items of a compound value: named values in ascending order of their name ids, at most one
/// per name, the unnamed item (name 0) first. The map owns its items by the rules of LxValue
/// (strings copied, objects and nested maps referenced) and is shared by the compound values that
/// hold it. It is not locked: change it from one thread at a time. Maps nest to any depth, and are
/// printed and destroyed without recursion; a map never holds itself, directly or through others.
class PAVO_EXPORT LxNamedValueMap : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0xE7D947B0, u"LxNamedValueMap")

public:
    /// Orders items by their name ids as unsigned numbers.
    struct NameLess {
        bool operator()(const LxNamedValue& a, const LxNamedValue& b) const {
            return static_cast<std::uint32_t>(LxNameEnum(a.getName())) <
                   static_cast<std::uint32_t>(LxNameEnum(b.getName()));
        }
    };

    LxNamedValueMap() = default;
    ~LxNamedValueMap() override;

    /// A new map with a copy of every item (a nested compound item shares its map with this one);
    /// the pointer holds its only reference.
    LxPtr<LxNamedValueMap> clone() const;

    int getCount() const { return static_cast<int>(m_nodes.size()); }
    /// A copy of the i-th item in name order; a null item named 0 outside 0 to getCount() - 1.
    LxNamedValue item(int i) const;
    /// A copy of the item of that name, or a null item named 0.
    LxNamedValue getNamedItem(LxName name) const;
    /// Stores LxNamedValue(value, name).
    void setNamedItem(LxName name, const LxValue& value);
    /// Inserts the item, or assigns it in place to the item of the same name.
    void setNamedItem(const LxNamedValue& item);
    void removeNamedItem(LxName name);
    /// Removes the item of that name only when it equals value (LxValue::operator==).
    void removeNamedItem(LxName name, const LxValue& value);

private:
    friend class LxNamedValueMapIterator;
    friend class LxValue;
    /// Inserts or replaces without a further copy. A compound item whose maps lead back to this
    /// one is stored as a copy of it made of new maps (that is, as it stood before the call), so
    /// that a map never holds itself; shared says whether anyone besides the caller may hold this
    /// map, else no map can lead back to it and none is looked for.
    void store(LxNamedValue&& item, bool shared = true);
    /// Inserts or replaces, as it is.
    void insert(LxNamedValue&& item);
    /// The item at position i in name order, 0 <= i < getCount().
    const LxNamedValue& at(int i) const;

    // The items stand in a treap: a search tree by name id whose nodes are also in heap order of a
    // priority drawn from the name and the map's address, which keeps the tree balanced whatever
    // the order in which names come. Each node counts the items below it, so that the i-th item
    // is found in logarithmic time too. Nodes are numbered by their place in m_nodes, with no
    // gaps: a removed node's place is taken by the last one.
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    struct Node {
        LxNamedValue item;
        std::uint32_t left;
        std::uint32_t right;
        std::uint32_t size;  // the items of this subtree
        std::uint32_t priority;
    };
    std::uint32_t find(std::uint32_t key) const;
    std::uint32_t sizeOf(std::uint32_t node) const { return node == NONE ? 0 : m_nodes[node].size; }
    /// Splits the subtree at node into the names below key and those above it.
    void split(std::uint32_t node, std::uint32_t key, std::uint32_t& below, std::uint32_t& above);
    /// Unlinks the node of that key (which exists) and gives its place to the last node.
    void erase(std::uint32_t key);

    std::vector<Node> m_nodes;
    std::uint32_t m_root = NONE;
    // While the map waits, released, to be destroyed: the next map that waits.
    LxNamedValueMap* m_nextDoomed = nullptr;
};

/// Walks a map in name order. It holds no reference: the map must outlive the iterator and must not
/// change while it is walked.
class PAVO_EXPORT LxNamedValueMapIterator {
public:
    /// Positioned at the first item; a null map (that of a value that is no compound) has none.
    explicit LxNamedValueMapIterator(const LxNamedValueMap* map);

    bool hasNext() const { return m_position < m_count; }
    /// The item at the position, then advances; only while hasNext().
    const LxNamedValue& next() { return m_map->at(m_position++); }
    bool hasPrevious() const { return m_position > 0; }
    /// Steps back and returns that item; only while hasPrevious().
    const LxNamedValue& previous() { return m_map->at(--m_position); }
    void setToStart() { m_position = 0; }
    void setToEnd() { m_position = m_count; }

private:
    const LxNamedValueMap* m_map;
    int m_count;
    int m_position = 0;
};

}  // namespace VexoCommon
