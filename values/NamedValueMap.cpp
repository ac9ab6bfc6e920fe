// LxNamedValueMap and its iterator: the items of compound values, kept sorted by name id.
#include <PavoCommon/values/LxNamedValueMap.h>

#include <algorithm>

namespace VexoCommon {

LxNamedValueMap::~LxNamedValueMap() = default;

LxPtr<LxNamedValueMap> LxNamedValueMap::clone() const {
    LxPtr<LxNamedValueMap> copy(new LxNamedValueMap);
    copy->m_items = m_items;
    return copy;
}

LxNamedValueMap::Items::iterator LxNamedValueMap::find(LxName name) {
    return std::lower_bound(m_items.begin(), m_items.end(), LxNamedValue(LxValue(), name), NameLess());
}

LxNamedValueMap::Items::const_iterator LxNamedValueMap::find(LxName name) const {
    return std::lower_bound(m_items.begin(), m_items.end(), LxNamedValue(LxValue(), name), NameLess());
}

LxNamedValue LxNamedValueMap::item(int i) const {
    if (i < 0 || i >= getCount()) return LxNamedValue::NULL_VALUE;
    return m_items[static_cast<std::size_t>(i)];
}

LxNamedValue LxNamedValueMap::getNamedItem(LxName name) const {
    auto it = find(name);
    if (it == m_items.end() || it->getName() != name) return LxNamedValue::NULL_VALUE;
    return *it;
}

void LxNamedValueMap::setNamedItem(LxName name, const LxValue& value) {
    store(LxNamedValue(value, name));
}

void LxNamedValueMap::setNamedItem(const LxNamedValue& item) {
    store(LxNamedValue(item));
}

void LxNamedValueMap::store(LxNamedValue&& item) {
    // item is a copy of its own by now, so it cannot be one of ours that the insertion moves.
    auto it = find(item.getName());
    if (it != m_items.end() && it->getName() == item.getName())
        *it = std::move(item);
    else
        m_items.insert(it, std::move(item));
}

void LxNamedValueMap::removeNamedItem(LxName name) {
    auto it = find(name);
    if (it != m_items.end() && it->getName() == name) {
        // The item leaves the vector before its payload is let go, which may reach back into us.
        LxNamedValue removed(std::move(*it));
        m_items.erase(it);
    }
}

void LxNamedValueMap::removeNamedItem(LxName name, const LxValue& value) {
    auto it = find(name);
    if (it != m_items.end() && it->getName() == name && *it == value) {
        LxNamedValue removed(std::move(*it));
        m_items.erase(it);
    }
}

LxNamedValueMapIterator::LxNamedValueMapIterator(const LxNamedValueMap* map)
    : m_begin(map ? map->m_items.data() : nullptr),
      m_end(map ? map->m_items.data() + map->m_items.size() : nullptr),
      m_position(m_begin) {}

}  // namespace VexoCommon
