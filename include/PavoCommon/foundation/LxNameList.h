// LxNameList, a read-only view of an array of name ids, and LxNameListInstance, which owns one.
#pragma once

#include <PavoCommon/foundation/LxName.h>

#include <memory>

namespace VexoCommon {

/// A searchable view of a constant array of name ids that the caller keeps alive. Copies share
/// the array.
class PAVO_EXPORT LxNameList {
public:
    LxNameList() = default;
    /// Views count ids from items; a null items gives an empty list.
    LxNameList(const LxNameEnum* items, int count);
    /// Views the ids of a zero-terminated array, up to the first 0 (null: an empty list).
    LxNameList(const LxNameEnum* items);
    LxNameList(const LxNameList& other) = default;
    LxNameList& operator=(const LxNameList& other) = default;

    int getCount() const { return m_count; }
    /// The id at index; the empty name for an index outside 0 to getCount() - 1.
    LxName getItem(int index) const;
    /// The first index that holds name, or -1.
    int indexOf(LxName name) const;
    bool hasItem(LxName name) const { return indexOf(name) != -1; }

private:
    const LxNameEnum* m_items = nullptr;
    int m_count = 0;
};

/// An array of name ids of a fixed size that the object owns, with a list over it. The ids start
/// as the empty name. Copies get their own array.
class PAVO_EXPORT LxNameListInstance {
public:
    /// An array of size ids (none for a size of 0 or less).
    explicit LxNameListInstance(int size);
    LxNameListInstance(const LxNameListInstance& other);
    LxNameListInstance& operator=(const LxNameListInstance& other);
    ~LxNameListInstance();

    /// Stores name at index; an index outside 0 to size - 1 is ignored.
    void setItem(LxName name, int index);
    bool hasItem(LxName name) const { return m_list.hasItem(name); }
    /// The list over the owned array, valid while this object lives and keeps its size.
    operator const LxNameList&() const { return m_list; }

private:
    std::unique_ptr<LxNameEnum[]> m_items;
    LxNameList m_list;
};

}  // namespace VexoCommon
