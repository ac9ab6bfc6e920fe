// Interned names: LxNameEnum ids, the LxName value and the process-wide LxNameTable.
#pragma once

#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxObjectBase.h>

#include <cstdint>
#include <memory>

namespace VexoCommon {

class LxValue;

/// A name as a 32-bit id: 0 the empty name (and the answer of every lookup that finds nothing),
/// 1 to 1643 the built-in vocabulary (NAME_auto is "auto"), 1644 and above names added at run time.
enum LxNameEnum : std::int32_t {
    NAME_EMPTY = 0,
#define LX_BUILTIN_NAME(constant, text) NAME_##constant,
#include <PavoCommon/foundation/LxBuiltinNames.def>
#undef LX_BUILTIN_NAME
    NAME_BUILTIN_COUNT,  ///< 1644: the built-in ids and the empty name
    NAME_LAST_BUILTIN = NAME_BUILTIN_COUNT - 1,
    NAME_FIRST_RUNTIME = NAME_BUILTIN_COUNT,
};

/// An interned name, stored, copied and compared as its id.
///
/// Run-time names (1644 and above) are valid only while the shared name table lives: it is held by
/// every LxDocument and namespace stack, and by hosts through LxNameTable::addRefSharedNameTable().
/// When the last holder lets go, the run-time ids are forgotten and numbering starts again at 1644.
class PAVO_EXPORT LxName {
public:
    LxName() = default;
    LxName(LxNameEnum id) : m_id(id) {}
    /// Interns the text in the shared table.
    LxName(const UnicodeString& text);
    /// The same for a literal, which would otherwise fit the constructors from a text and from a
    /// value alike.
    LxName(const char16_t* text) : LxName(UnicodeString(text)) {}
    /// A name value's own id; any other value interns its text form.
    LxName(const LxValue& value);

    bool isEmpty() const { return m_id == NAME_EMPTY; }
    /// True for the empty name and the built-in ids.
    bool isBuiltin() const { return m_id >= 0 && m_id < NAME_BUILTIN_COUNT; }

    operator LxNameEnum() const { return m_id; }
    bool operator==(const LxName& other) const { return m_id == other.m_id; }
    bool operator!=(const LxName& other) const { return m_id != other.m_id; }
    bool operator==(LxNameEnum id) const { return m_id == id; }
    bool operator!=(LxNameEnum id) const { return m_id != id; }

    /// The name's text; the empty text for an id without one. The reference lives as long as the
    /// shared table does (for built-in names, as long as the library).
    const UnicodeString& toString() const;
    operator const UnicodeString&() const { return toString(); }

    /// Interns "-", the prefix (or "N" when empty) and the decimal of the shared table's last id
    /// plus one: a new run-time name unless that text was interned before.
    static LxName generateID(const UnicodeString& prefix);

private:
    LxNameEnum m_id = NAME_EMPTY;
};

/// A table of run-time names above the built-in vocabulary. The process shares one, created on
/// first need and deleted when its last holder releases it. Texts that it hands out by reference
/// never move while the table lives. Every access to a table's run-time part takes the shared
/// name-table lock, the innermost lock of the library; built-in lookups take no lock.
class PAVO_EXPORT LxNameTable : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x31FB5B85, u"LxNameTable")

public:
    LxNameTable();
    ~LxNameTable() override;

    /// Interns text in the shared table (created when needed, without a reference): built-in texts
    /// give their id without a lock, the empty text gives 0.
    static LxNameEnum getSharedNameEnum(const UnicodeString& text);
    /// The text of id: empty for 0, negative and unknown ids.
    static const UnicodeString& getSharedNameString(LxNameEnum id);
    /// The built-in id of text, or 0.
    static LxNameEnum getBuiltinNameEnum(const UnicodeString& text);
    /// The built-in text of id (1 to 1643), or the empty text.
    static const UnicodeString& getBuiltinNameString(LxNameEnum id);

    /// The shared table, created when there is none; no reference is added.
    static LxNameTable* getSharedNameTable();
    /// Adds one reference to the shared table, creating it when there is none.
    static LxNameTable* addRefSharedNameTable();
    /// Releases one reference; at 0 the table and all its run-time names are deleted.
    static void releaseSharedNameTable();
    /// Forgets the built-in texts and deletes the shared table whatever its count. The host's last
    /// call: nothing may use names concurrently or afterwards.
    static void cleanup();

    /// Interns text in this table.
    LxNameEnum getNameEnum(const UnicodeString& text);
    /// The id of text, built-in or of this table, without adding it; 0 when unknown.
    LxNameEnum lookupName(const UnicodeString& text) const;
    /// The text of id in this table; empty below 1 and above the last id.
    const UnicodeString& getNameString(LxNameEnum id) const;
    /// The highest id handed out (1643 in a new table).
    LxNameEnum getNameLast() const;

private:
    friend class LxName;
    /// The lock that guards the shared table.
    static LxLock& sharedNameTableLock();
    struct RuntimeNames;
    static void setupSharedNameTable();
    LxNameEnum getNonBuiltinNameEnumMutexed(const UnicodeString& text);

    std::unique_ptr<RuntimeNames> m_names;
};

}  // namespace VexoCommon
