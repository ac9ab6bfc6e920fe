// LxNamedValueMap, the map of a compound value, and its iterator.
#pragma once

#include <PavoCommon/values/LxNamedValue.h>

#include <vector>

namespace VexoCommon {

/// The items of a compound value: named values in ascending order of their name ids, at most one
/// per name, the unnamed item (name 0) first. The map owns its items by the rules of LxValue
/// (strings copied, objects and nested maps referenced) and is shared by the compound values that
/// hold it. It is not locked: change it from one thread at a time.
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

    int getCount() const { return static_cast<int>(m_items.size()); }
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
    /// Inserts or replaces without a further copy.
    void store(LxNamedValue&& item);
    using Items = std::vector<LxNamedValue>;
    Items::iterator find(LxName name);
    Items::const_iterator find(LxName name) const;

    Items m_items;  // sorted by NameLess, unique by name
};

/// Walks a map in name order. It holds no reference: the map must outlive the iterator and must not
/// change while it is walked.
class PAVO_EXPORT LxNamedValueMapIterator {
public:
    /// Positioned at the first item; a null map (that of a value that is no compound) has none.
    explicit LxNamedValueMapIterator(const LxNamedValueMap* map);

    bool hasNext() const { return m_position != m_end; }
    /// The item at the position, then advances; only while hasNext().
    const LxNamedValue& next() { return *m_position++; }
    bool hasPrevious() const { return m_position != m_begin; }
    /// Steps back and returns that item; only while hasPrevious().
    const LxNamedValue& previous() { return *--m_position; }
    void setToStart() { m_position = m_begin; }
    void setToEnd() { m_position = m_end; }

private:
    const LxNamedValue* m_begin;
    const LxNamedValue* m_end;
    const LxNamedValue* m_position;
};

}  // namespace VexoCommon
