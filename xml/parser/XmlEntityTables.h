// XmlEntityTables: the entities that a document, its DTD and the host declare, for the pull
// parser to expand.
#pragma once

#include <unicode/unistr.h>

#include <PavoCommon/foundation/LxName.h>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VexoCommon {

/// Four tables: general and parameter entities with their replacement texts, and external general
/// and external parameter entities with their system identifiers. The first declaration of a name
/// wins; a host's definition replaces.
class XmlEntityTables {
public:
    /// The predefined entities: lt and amp as character references, as XML recommends, so that
    /// their replacement text parses back to the character.
    struct PredefinedEntity {
        LxNameEnum name;
        const char16_t* text;
        char16_t character;
    };
    static constexpr int PREDEFINED_COUNT = 5;
    static constexpr PredefinedEntity PREDEFINED_ENTITIES[PREDEFINED_COUNT] = {
        {NAME_lt, u"&#60;", u'<'}, {NAME_gt, u">", u'>'},    {NAME_amp, u"&#38;", u'&'},
        {NAME_apos, u"'", u'\''},  {NAME_quot, u"\"", u'"'},
    };

    /// The tables with names as texts, which outlive the name table's run-time ids: what the
    /// process-wide cache of external subsets keeps.
    struct Snapshot {
        using Entries = std::vector<std::pair<UnicodeString, UnicodeString>>;
        Entries general, parameter, externalGeneral, externalParameter;
    };
    /// Gives the name of an entity's text, as the parser interns it.
    using Intern = std::function<LxName(const UnicodeString&)>;

    XmlEntityTables() { reset(); }

    /// The predefined entities alone, with their standard texts: a predefined entity redefined by
    /// one document does not reach the next.
    void reset();
    /// A host's definition of a general entity; a predefined one so redefined is its text from
    /// then on, no longer its character.
    void define(LxName name, const UnicodeString& text);
    /// A declaration: kept unless the name is declared already, internal or external.
    void declare(LxName name, bool parameter, bool external, const UnicodeString& value);

    /// The replacement text of an internal entity, else the system identifier of an external one;
    /// null for a name not declared.
    const UnicodeString* find(LxName name, bool parameter) const;
    /// Whether the entity is declared external only.
    bool isExternal(LxName name, bool parameter) const {
        return (parameter ? m_externalParameter : m_externalGeneral).count(name) &&
               !(parameter ? m_parameter : m_general).count(name);
    }
    /// Whether any parameter entity is declared.
    bool hasParameterEntities() const { return !m_parameter.empty() || !m_externalParameter.empty(); }
    /// Declares these parameter entities in to, each as declare() would; resolve gives the system
    /// identifier that an external one has there.
    void declareParameterEntitiesIn(XmlEntityTables& to,
                                    const std::function<UnicodeString(const UnicodeString&)>& resolve) const;
    /// The character of a predefined entity that keeps its standard text; 0 for any other name.
    char16_t predefinedCharacter(LxName name) const;

    Snapshot snapshot() const;
    /// Declares the snapshot's entities, each as declare() would.
    void merge(const Snapshot& snapshot, const Intern& intern);
    /// Declares the MathML 2.0 character entities as internal general entities.
    void mergeMathML(const Intern& intern);

private:
    using Table = std::unordered_map<int, UnicodeString>;

    Table m_general, m_parameter, m_externalGeneral, m_externalParameter;
    unsigned m_predefinedIntact = 0;  // bit per predefined entity whose text is the standard one
};

/// Whether an absolute URI names the MathML 2.0 DTD at one of its published locations: such a
/// DTD is served from the built-in table and never fetched.
bool isMathML2DtdLocation(const UnicodeString& uri);
/// Calls visit with the name and replacement text of each entity of the built-in MathML 2.0
/// table, in ascending order of the names, under the table's lock.
void forEachMathMLEntity(const std::function<void(const UnicodeString&, const UnicodeString&)>& visit);

}  // namespace VexoCommon
