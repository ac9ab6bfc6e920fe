// The entity tables of the pull parser; the MathML table's merge lives with the table
// (MathMLEntities.cpp).
#include "xml/parser/XmlEntityTables.h"

#include "foundation/TextMemory.h"

namespace VexoCommon {

namespace {

XmlEntityTables::Snapshot::Entries toTexts(const std::unordered_map<int, UnicodeString>& table) {
    XmlEntityTables::Snapshot::Entries entries;
    entries.reserve(table.size());
    // The order of the entries is that of the hash table, thus unspecified; a name occurs once in
    // a table, so merge does not depend on it.
    for (const auto& [id, text] : table) entries.emplace_back(LxName(LxNameEnum(id)).toString(), text);
    return entries;
}

}  // namespace

void XmlEntityTables::reset() {
    m_general.clear();
    m_parameter.clear();
    m_externalGeneral.clear();
    m_externalParameter.clear();
    // Being in m_general from the start, these names count as declared: declare() leaves them
    // alone, and only define() can change their texts.
    for (const PredefinedEntity& p : PREDEFINED_ENTITIES) m_general.emplace(p.name, UnicodeString(p.text));
    m_predefinedIntact = (1u << PREDEFINED_COUNT) - 1;
}

void XmlEntityTables::define(LxName name, const UnicodeString& text) {
    // An external entity of the same name stays in its table, but find() looks at the internal one
    // first, so the host's text is the one found.
    m_general[name] = text;
    // The bit is cleared whatever the new text is. Defining amp, at index 2, takes the mask from
    // 31 to 27, and predefinedCharacter then gives 0 for it.
    for (int i = 0; i < PREDEFINED_COUNT; ++i)
        if (name == PREDEFINED_ENTITIES[i].name) m_predefinedIntact &= ~(1u << i);
}

void XmlEntityTables::declare(LxName name, bool parameter, bool external, const UnicodeString& value) {
    Table& internal = parameter ? m_parameter : m_general;
    Table& outside = parameter ? m_externalParameter : m_externalGeneral;
    // Internal and external declarations compete for one name, while general and parameter
    // entities do not: "&a;" and "%a;" can both be declared.
    if (internal.count(name) || outside.count(name)) return;
    // A value that ran out of memory would read as an undeclared entity.
    requireText(value);
    (external ? outside : internal).emplace(name, value);
}

// The pointer leads into the table. Later declarations leave it valid, reset() does not, and
// define() changes the text behind it.
const UnicodeString* XmlEntityTables::find(LxName name, bool parameter) const {
    const Table& internal = parameter ? m_parameter : m_general;
    auto found = internal.find(name);
    if (found != internal.end()) return &found->second;
    const Table& external = parameter ? m_externalParameter : m_externalGeneral;
    found = external.find(name);
    return found != external.end() ? &found->second : nullptr;
}

char16_t XmlEntityTables::predefinedCharacter(LxName name) const {
    for (int i = 0; i < PREDEFINED_COUNT; ++i)
        if (name == PREDEFINED_ENTITIES[i].name && (m_predefinedIntact & (1u << i)))
            return PREDEFINED_ENTITIES[i].character;
    return 0;
}

void XmlEntityTables::declareParameterEntitiesIn(
    XmlEntityTables& to, const std::function<UnicodeString(const UnicodeString&)>& resolve) const {
    // loadExternalSubset calls this before the subset is parsed, so under declare()'s rule the
    // document's own declarations win over the subset's.
    for (const auto& [id, text] : m_parameter) to.declare(LxName(LxNameEnum(id)), true, false, text);
    for (const auto& [id, systemId] : m_externalParameter)
        to.declare(LxName(LxNameEnum(id)), true, true, resolve(systemId));
}

XmlEntityTables::Snapshot XmlEntityTables::snapshot() const {
    return {toTexts(m_general), toTexts(m_parameter), toTexts(m_externalGeneral),
            toTexts(m_externalParameter)};
}

void XmlEntityTables::merge(const Snapshot& snapshot, const Intern& intern) {
    const std::pair<const Snapshot::Entries*, std::pair<bool, bool>> parts[] = {
        {&snapshot.general, {false, false}},
        {&snapshot.externalGeneral, {false, true}},
        {&snapshot.parameter, {true, false}},
        {&snapshot.externalParameter, {true, true}},
    };
    // Internal entries go in before external ones of the same kind, so a name found in both stays
    // internal, as in find(). The predefined entities in a snapshot are dropped, since the
    // receiving tables hold them already.
    for (const auto& [entries, kind] : parts)
        for (const auto& [name, text] : *entries) declare(intern(name), kind.first, kind.second, text);
}

}  // namespace VexoCommon
