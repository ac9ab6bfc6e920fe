/*
 * Keeps fixed-length lists of names. LxNameList views an array owned elsewhere, while
 * LxNameListInstance owns its array and holds an LxNameList over it, so a write through setItem
 * shows in the list at once. That pairing must survive copying, which is why a copy allocates an
 * array of its own.
 */
#include <PavoCommon/foundation/LxNameList.h>

#include <algorithm>

namespace VexoCommon {

LxNameList::LxNameList(const LxNameEnum* items, int count)
    : m_items(items), m_count(items && count > 0 ? count : 0) {}

// Counts up to the NAME_EMPTY terminator, which is not part of the list.
LxNameList::LxNameList(const LxNameEnum* items) : m_items(items) {
    if (items)
        while (items[m_count] != NAME_EMPTY) ++m_count;
}

LxName LxNameList::getItem(int index) const {
    if (index < 0 || index >= m_count) return LxName();
    return m_items[index];
}

int LxNameList::indexOf(LxName name) const {
    const LxNameEnum* end = m_items + m_count;
    const LxNameEnum* found = std::find(m_items, end, static_cast<LxNameEnum>(name));
    return found == end ? -1 : static_cast<int>(found - m_items);
}

namespace {

std::unique_ptr<LxNameEnum[]> newItems(int size) {
    if (size <= 0) return nullptr;
    return std::unique_ptr<LxNameEnum[]>(new LxNameEnum[size]());  // all NAME_EMPTY
}

}  // namespace

// m_list takes its pointer from m_items, so m_items must be initialized first.
LxNameListInstance::LxNameListInstance(int size)
    : m_items(newItems(size)), m_list(m_items.get(), size > 0 ? size : 0) {}

LxNameListInstance::LxNameListInstance(const LxNameListInstance& other)
    : LxNameListInstance(other.m_list.getCount()) {
    std::copy_n(other.m_items.get(), other.m_list.getCount(), m_items.get());
}

LxNameListInstance& LxNameListInstance::operator=(const LxNameListInstance& other) {
    if (this == &other) return *this;
    // Copying first leaves this list unchanged if the allocation throws.
    LxNameListInstance copy(other);
    m_items = std::move(copy.m_items);  // the array stays where copy's list views it
    m_list = copy.m_list;
    return *this;
}

LxNameListInstance::~LxNameListInstance() = default;

void LxNameListInstance::setItem(LxName name, int index) {
    if (index < 0 || index >= m_list.getCount()) return;
    m_items[index] = name;
}

}  // namespace VexoCommon
