/*
 * Interns names, giving each text a number and finding the text of a number. A lookup answers the
 * empty text first, then tries the built-in vocabulary without a lock, and only then searches the
 * run-time names under the shared lock. New run-time names get consecutive ids after the built-in
 * ones. One static lock guards the shared table's pointer and the run-time names of every table.
 */
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxString.h>

#include "foundation/LibraryLocks.h"
#include "foundation/names/BuiltinNames.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VexoCommon {

/// The run-time part of a table: texts that never move once stored, and an index over them.
struct LxNameTable::RuntimeNames {
    static constexpr size_t RESERVED_NAMES = 1024;

    RuntimeNames() { index.reserve(RESERVED_NAMES); }

    std::deque<UnicodeString> texts;  // the text of id n at n - NAME_FIRST_RUNTIME; a deque never moves them
    // The keys point into the stored strings, and ICU keeps short texts inside the string object
    // itself, so moving or erasing an entry of texts would leave its key dangling.
    std::unordered_map<std::u16string_view, LxNameEnum> index;  // views into texts
    LxNameEnum last = NAME_LAST_BUILTIN;
};

namespace {

LxNameTable* s_sharedNameTable = nullptr;  // guarded by LxNameTable::sharedNameTableLock()

const UnicodeString& emptyText() {
    return builtinNames().text(0);
}

std::u16string_view view(const UnicodeString& text) {
    return {text.getBuffer(), static_cast<size_t>(text.isBogus() ? 0 : text.length())};
}

}  // namespace

LxLock& LxNameTable::sharedNameTableLock() {
    return nameTableLock();
}

LxNameTable::LxNameTable() : m_names(new RuntimeNames) {}

LxNameTable::~LxNameTable() {
    // cleanup() and releaseSharedNameTable() can reach this destructor with the lock already held,
    // so the lock must let the same thread take it again.
    LxMutex guard(sharedNameTableLock());
    if (s_sharedNameTable == this) s_sharedNameTable = nullptr;
}

LxNameEnum LxNameTable::getBuiltinNameEnum(const UnicodeString& text) {
    return static_cast<LxNameEnum>(builtinNames().lookup(view(text)));
}

const UnicodeString& LxNameTable::getBuiltinNameString(LxNameEnum id) {
    return builtinNames().text(id);
}

// The caller must hold the shared lock, or two threads could each create a table.
void LxNameTable::setupSharedNameTable() {
    if (s_sharedNameTable == nullptr) s_sharedNameTable = new LxNameTable;
}

LxNameTable* LxNameTable::getSharedNameTable() {
    LxMutex guard(sharedNameTableLock());
    setupSharedNameTable();
    return s_sharedNameTable;
}

// The count is raised under the same lock as the creation, so no release through
// releaseSharedNameTable() can slip in between.
LxNameTable* LxNameTable::addRefSharedNameTable() {
    LxMutex guard(sharedNameTableLock());
    setupSharedNameTable();
    s_sharedNameTable->addRef();
    return s_sharedNameTable;
}

void LxNameTable::releaseSharedNameTable() {
    LxMutex guard(sharedNameTableLock());
    if (s_sharedNameTable) s_sharedNameTable->release();  // the destructor forgets the pointer
}

void LxNameTable::cleanup() {
    // The library lock is taken before the name table lock, which is the innermost one; the
    // reverse order could deadlock with a thread that holds the library lock and looks up a name.
    LxMutex global;
    LxMutex guard(sharedNameTableLock());
    builtinNames().clear();
    delete s_sharedNameTable;  // whatever its count: nothing may use names after clean-up
    s_sharedNameTable = nullptr;
}

LxNameEnum LxNameTable::getSharedNameEnum(const UnicodeString& text) {
    if (text.isEmpty()) return NAME_EMPTY;
    if (LxNameEnum builtin = getBuiltinNameEnum(text)) return builtin;
    LxMutex guard(sharedNameTableLock());
    setupSharedNameTable();
    return s_sharedNameTable->getNonBuiltinNameEnumMutexed(text);
}

const UnicodeString& LxNameTable::getSharedNameString(LxNameEnum id) {
    if (id < NAME_FIRST_RUNTIME) return builtinNames().text(id);
    LxMutex guard(sharedNameTableLock());
    // The reference outlives the guard: a stored text stays in place until its table is destroyed.
    return s_sharedNameTable ? s_sharedNameTable->getNameString(id) : emptyText();
}

// The caller holds the lock and has already ruled out empty and built-in texts. A known text
// returns its existing id; a new one gets last + 1.
LxNameEnum LxNameTable::getNonBuiltinNameEnumMutexed(const UnicodeString& text) {
    RuntimeNames& names = *m_names;
    auto found = names.index.find(view(text));
    if (found != names.index.end()) return found->second;
    const UnicodeString& stored = names.texts.emplace_back(text);
    try {
        // The key must view the stored copy, since the caller's text may be gone by the next
        // lookup.
        names.index.emplace(view(stored), static_cast<LxNameEnum>(names.last + 1));
    } catch (...) {
        names.texts.pop_back();  // allocation failure leaves the table as it was
        throw;
    }
    // Advanced only once both containers hold the name, so that ids up to last have a text.
    names.last = static_cast<LxNameEnum>(names.last + 1);
    return names.last;
}

LxNameEnum LxNameTable::getNameEnum(const UnicodeString& text) {
    if (text.isEmpty()) return NAME_EMPTY;
    if (LxNameEnum builtin = getBuiltinNameEnum(text)) return builtin;
    LxMutex guard(sharedNameTableLock());
    return getNonBuiltinNameEnumMutexed(text);
}

// Unlike getNameEnum(), adds nothing: an unknown text gives NAME_EMPTY, just as an empty one does.
LxNameEnum LxNameTable::lookupName(const UnicodeString& text) const {
    if (text.isEmpty()) return NAME_EMPTY;
    if (LxNameEnum builtin = getBuiltinNameEnum(text)) return builtin;
    LxMutex guard(sharedNameTableLock());
    auto found = m_names->index.find(view(text));
    return found == m_names->index.end() ? NAME_EMPTY : found->second;
}

const UnicodeString& LxNameTable::getNameString(LxNameEnum id) const {
    if (id < NAME_FIRST_RUNTIME) return builtinNames().text(id);
    LxMutex guard(sharedNameTableLock());
    if (id > m_names->last) return emptyText();
    // Ids map straight to positions: NAME_FIRST_RUNTIME + 2 reads texts[2].
    return m_names->texts[static_cast<size_t>(id - NAME_FIRST_RUNTIME)];
}

LxNameEnum LxNameTable::getNameLast() const {
    LxMutex guard(sharedNameTableLock());
    return m_names->last;
}

LxName::LxName(const UnicodeString& text) : m_id(LxNameTable::getSharedNameEnum(text)) {}

const UnicodeString& LxName::toString() const {
    return LxNameTable::getSharedNameString(m_id);
}

LxName LxName::generateID(const UnicodeString& prefix) {
    // Held until the new name is interned, so no other thread can take the number in between. If
    // the last id is 2000, an empty prefix gives "-N2001" and the prefix "id" gives "-id2001".
    LxMutex guard(LxNameTable::sharedNameTableLock());
    const LxNameEnum last = LxNameTable::getSharedNameTable()->getNameLast();
    UnicodeString text(u"-");
    text.append(prefix.isEmpty() ? UnicodeString(u"N") : prefix);
    text.append(UnicodeString::fromUTF8(std::to_string(static_cast<long long>(last) + 1)));
    return LxName(text);
}

}  // namespace VexoCommon
