// LxNamedValueMap and its iterator: the items of compound values in a treap ordered by name id.
#include <PavoCommon/values/LxNamedValueMap.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace VexoCommon {

namespace {

std::uint32_t keyOf(LxName name) {
    return static_cast<std::uint32_t>(LxNameEnum(name));
}

std::uint32_t keyOf(const LxNamedValue& item) {
    return keyOf(item.getName());
}

// A node's priority: the name mixed with the map's address, so that no order of names chosen in
// advance can make one map's tree a list.
std::uint32_t priorityOf(const void* map, std::uint32_t key) {
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(map) ^ (std::uint64_t(key) * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(x ^ (x >> 31));
}

// The nodes a split passes, top down, so that their counts are set again from the bottom up; kept
// from call to call so that it allocates only as it grows.
thread_local std::vector<std::uint32_t> t_splitPath;

}  // namespace

namespace {

// Destroying a map destroys its items, whose nested maps would destroy theirs inside: a deep
// compound would nest one destructor per level. Instead, a nested map whose last reference goes
// with its holder waits in this thread's queue, and the outermost destruction destroys the queue,
// one map after another.
struct Doomed {
    LxNamedValueMap* first = nullptr;
    bool draining = false;
};
thread_local Doomed t_doomed;

// The maps reachable from map through compound items, map itself first.
std::vector<const LxNamedValueMap*> reachable(const LxNamedValueMap* map) {
    std::vector<const LxNamedValueMap*> found{map};
    std::unordered_set<const LxNamedValueMap*> seen{map};
    for (size_t i = 0; i < found.size(); ++i)
        for (LxNamedValueMapIterator items(found[i]); items.hasNext();)
            if (const LxNamedValueMap* nested = items.next().getNamedValueMap();
                nested && seen.insert(nested).second)
                found.push_back(nested);
    return found;
}

}  // namespace

LxNamedValueMap::~LxNamedValueMap() {
    for (Node& node : m_nodes) {
        LxNamedValueMap* nested = node.item.getNamedValueMap();
        if (!nested) continue;
        // The item lets go of its reference while another one keeps the map from going inside.
        nested->addRef();
        node.item.setValue(LxValue::NULL_VALUE);
        if (nested->removeRef() <= 0) {
            nested->m_nextDoomed = t_doomed.first;
            t_doomed.first = nested;
        }
    }
    Doomed& doomed = t_doomed;
    if (doomed.draining) return;
    doomed.draining = true;
    while (LxNamedValueMap* next = doomed.first) {
        doomed.first = next->m_nextDoomed;
        delete next;
    }
    doomed.draining = false;
}

LxPtr<LxNamedValueMap> LxNamedValueMap::clone() const {
    LxPtr<LxNamedValueMap> copy(new LxNamedValueMap);
    copy->m_nodes = m_nodes;
    copy->m_root = m_root;
    return copy;
}

std::uint32_t LxNamedValueMap::find(std::uint32_t key) const {
    std::uint32_t n = m_root;
    while (n != NONE) {
        const Node& node = m_nodes[n];
        std::uint32_t own = keyOf(node.item);
        if (key == own) return n;
        n = key < own ? node.left : node.right;
    }
    return NONE;
}

const LxNamedValue& LxNamedValueMap::at(int i) const {
    auto rest = static_cast<std::uint32_t>(i);
    std::uint32_t n = m_root;
    while (true) {
        const Node& node = m_nodes[n];
        std::uint32_t before = sizeOf(node.left);
        if (rest == before) return node.item;
        if (rest < before) {
            n = node.left;
        } else {
            rest -= before + 1;
            n = node.right;
        }
    }
}

LxNamedValue LxNamedValueMap::item(int i) const {
    if (i < 0 || i >= getCount()) return LxNamedValue::NULL_VALUE;
    return at(i);
}

LxNamedValue LxNamedValueMap::getNamedItem(LxName name) const {
    std::uint32_t n = find(keyOf(name));
    return n == NONE ? LxNamedValue::NULL_VALUE : m_nodes[n].item;
}

void LxNamedValueMap::setNamedItem(LxName name, const LxValue& value) {
    store(LxNamedValue(value, name));
}

void LxNamedValueMap::setNamedItem(const LxNamedValue& item) {
    store(LxNamedValue(item));
}

void LxNamedValueMap::split(std::uint32_t node, std::uint32_t key, std::uint32_t& below,
                            std::uint32_t& above) {
    std::vector<std::uint32_t>& path = t_splitPath;
    path.clear();
    std::uint32_t* low = &below;
    std::uint32_t* high = &above;
    while (node != NONE) {
        path.push_back(node);
        Node& n = m_nodes[node];
        if (keyOf(n.item) < key) {
            *low = node;
            low = &n.right;
            node = n.right;
        } else {
            *high = node;
            high = &n.left;
            node = n.left;
        }
    }
    *low = *high = NONE;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Node& n = m_nodes[*it];
        n.size = 1 + sizeOf(n.left) + sizeOf(n.right);
    }
}

void LxNamedValueMap::store(LxNamedValue&& item, bool shared) {
    const LxNamedValueMap* nested = item.getNamedValueMap();
    if (!nested || !shared || getRefCount() == 0) return insert(std::move(item));
    std::vector<const LxNamedValueMap*> maps = reachable(nested);
    if (std::find(maps.begin(), maps.end(), this) == maps.end()) return insert(std::move(item));

    // A new map for each one reachable, holding the same items, its compound items pointed at the
    // new maps; none of them leads to an old map, so storing the first makes no cycle.
    std::unordered_map<const LxNamedValueMap*, LxPtr<LxNamedValueMap>> copies;
    for (const LxNamedValueMap* map : maps) copies.emplace(map, LxPtr<LxNamedValueMap>(new LxNamedValueMap));
    for (const LxNamedValueMap* map : maps) {
        LxNamedValueMap* copy = copies[map].get();
        for (LxNamedValueMapIterator items(map); items.hasNext();) {
            const LxNamedValue& original = items.next();
            const LxNamedValueMap* inner = original.getNamedValueMap();
            if (!inner) {
                copy->insert(LxNamedValue(original));
                continue;
            }
            LxNamedValue redirected(LxValue(copies[inner].get()), original.getName());
            redirected.setUnitType(original.getUnitType());
            copy->insert(std::move(redirected));
        }
    }
    LxNamedValue copied(LxValue(copies[nested].get()), item.getName());
    copied.setUnitType(item.getUnitType());
    insert(std::move(copied));
}

void LxNamedValueMap::insert(LxNamedValue&& item) {
    // item is a copy of its own by now, so it cannot be one of ours that the insertion moves.
    std::uint32_t key = keyOf(item);
    if (std::uint32_t n = find(key); n != NONE) {
        m_nodes[n].item = std::move(item);
        return;
    }
    auto fresh = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(Node{std::move(item), NONE, NONE, 1, priorityOf(this, key)});
    // Down to where the new node outranks the subtree, which it then splits between its children.
    std::uint32_t priority = m_nodes[fresh].priority;
    std::uint32_t* link = &m_root;
    while (*link != NONE && m_nodes[*link].priority >= priority) {
        Node& node = m_nodes[*link];
        ++node.size;
        link = key < keyOf(node.item) ? &node.left : &node.right;
    }
    Node& added = m_nodes[fresh];
    split(*link, key, added.left, added.right);
    added.size = 1 + sizeOf(added.left) + sizeOf(added.right);
    *link = fresh;
}

void LxNamedValueMap::erase(std::uint32_t key) {
    std::uint32_t* link = &m_root;
    while (keyOf(m_nodes[*link].item) != key) {
        Node& node = m_nodes[*link];
        --node.size;
        link = key < keyOf(node.item) ? &node.left : &node.right;
    }
    std::uint32_t gone = *link;
    // The two subtrees merge in the node's place, the higher priority on top at each step.
    std::uint32_t a = m_nodes[gone].left;
    std::uint32_t b = m_nodes[gone].right;
    std::uint32_t* slot = link;
    while (a != NONE && b != NONE) {
        if (m_nodes[a].priority > m_nodes[b].priority) {
            m_nodes[a].size += m_nodes[b].size;
            *slot = a;
            slot = &m_nodes[a].right;
            a = *slot;
        } else {
            m_nodes[b].size += m_nodes[a].size;
            *slot = b;
            slot = &m_nodes[b].left;
            b = *slot;
        }
    }
    *slot = a != NONE ? a : b;

    // The item leaves the tree before its payload is let go, which may reach back into us.
    LxNamedValue removed(std::move(m_nodes[gone].item));
    auto last = static_cast<std::uint32_t>(m_nodes.size() - 1);
    if (gone != last) {
        std::uint32_t lastKey = keyOf(m_nodes[last].item);
        std::uint32_t* to = &m_root;
        while (*to != last)
            to = lastKey < keyOf(m_nodes[*to].item) ? &m_nodes[*to].left : &m_nodes[*to].right;
        *to = gone;
        m_nodes[gone] = std::move(m_nodes[last]);
    }
    m_nodes.pop_back();
}

void LxNamedValueMap::removeNamedItem(LxName name) {
    std::uint32_t key = keyOf(name);
    if (find(key) != NONE) erase(key);
}

void LxNamedValueMap::removeNamedItem(LxName name, const LxValue& value) {
    std::uint32_t key = keyOf(name);
    std::uint32_t n = find(key);
    if (n != NONE && m_nodes[n].item == value) erase(key);
}

LxNamedValueMapIterator::LxNamedValueMapIterator(const LxNamedValueMap* map)
    : m_map(map), m_count(map ? map->getCount() : 0) {}

}  // namespace VexoCommon
