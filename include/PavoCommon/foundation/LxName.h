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

/// An interned name, stored, copied and compared as its id; while the table lives, two names are
/// equal exactly when their texts are (every code unit counts).
///
/// Mind the life of run-time names. A name made from a text that is not built in (id 1644 and
/// above) lives only while the shared name table that interned it is held: by a document, a
/// parser or serializer, or by the host through LxNameTable::addRefSharedNameTable(). Once the
/// last holder lets go, the table is deleted: the name's text must no longer be used (references
/// from toString() dangle), and the same id may later stand for another text, since numbering
/// starts again at 1644. A host that keeps run-time names across documents holds the table itself.
/// Built-in names (NAME_auto and the rest) live as long as the library.
class PAVO_EXPORT LxName {
public:
    LxName() = default;
    /// That id, not checked.
    LxName(LxNameEnum id) : m_id(id) {}
    /// Interns the text in the shared table (creating the table when there is none, without holding
    /// it): a text outside the vocabulary becomes a run-time name.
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

    /// The name's text; the empty text for an id without one. For a run-time name the reference is
    /// valid only while the shared table lives (see the class comment); for a built-in name, while
    /// the library is loaded.
    const UnicodeString& toString() const;
    operator const UnicodeString&() const { return toString(); }

    /// Interns "-", the prefix (or "N" when empty) and the decimal of the shared table's last id
    /// plus one: a new run-time name unless that text was interned before. Holds the name-table
    /// lock throughout, so concurrent calls never get the same text.
    static LxName generateID(const UnicodeString& prefix);

private:
    LxNameEnum m_id = NAME_EMPTY;
};

/// A table of run-time names above the built-in vocabulary. The process shares one, created on
/// first need and deleted when its last holder releases it, with every run-time name in it. Texts
/// that it hands out by reference never move, and are valid only as long as the table lives.
/// Every access to a table's run-time part takes the shared name-table lock, the innermost lock of
/// the library, so any thread may intern and look up; built-in lookups take no lock. Interning
/// fails only by std::bad_alloc, which leaves the table as it was.
class PAVO_EXPORT LxNameTable : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x31FB5B85, u"LxNameTable")

public:
    LxNameTable();
    ~LxNameTable() override;

    /// Interns text in the shared table (created when needed, without a reference): built-in texts
    /// give their id without a lock, the empty text gives 0. A run-time id stays valid only while
    /// the table is held.
    static LxNameEnum getSharedNameEnum(const UnicodeString& text);
    /// The text of id: empty for 0, negative and unknown ids. A run-time text is valid only while the
    /// shared table lives.
    static const UnicodeString& getSharedNameString(LxNameEnum id);
    /// The built-in id of text, or 0.
    static LxNameEnum getBuiltinNameEnum(const UnicodeString& text);
    /// The built-in text of id (1 to 1643), or the empty text.
    static const UnicodeString& getBuiltinNameString(LxNameEnum id);

    /// The shared table, created when there is none; no reference is added, so the pointer is valid
    /// only while some holder keeps the table.
    static LxNameTable* getSharedNameTable();
    /// Adds one reference to the shared table, creating it when there is none; the caller releases
    /// it with releaseSharedNameTable(). Run-time names stay valid while the reference is held.
    static LxNameTable* addRefSharedNameTable();
    /// Releases one reference; at 0 the table and all its run-time names are deleted, and later
    /// interning numbers from 1644 again. Does nothing when there is no table.
    static void releaseSharedNameTable();
    /// Forgets the built-in texts and deletes the shared table whatever its count. The host's last
    /// call: nothing may use names concurrently or afterwards.
    static void cleanup();

    /// Interns text in this table (built-in texts give their built-in id); 0 for the empty text.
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
