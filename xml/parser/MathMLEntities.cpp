// The built-in table of the MathML 2.0 character entities.
#include <PavoCommon/foundation/LxLock.h>

#include <PavoCommon/xml/LxXmlParser.h>

#include "xml/parser/XmlEntityTables.h"

#include <atomic>
#include <map>

namespace VexoCommon {

namespace {

// Name and replacement text, each ended by U+0000, pair after pair; an empty name ends the block.
constexpr char16_t MATHML_ENTITIES[] =
#include "xml/parser/MathMLEntityTable.inc"
    ;

struct MathMLEntityMap {
    LxLock lock;
    std::atomic<bool> filled{false};
    std::map<UnicodeString, UnicodeString> entries;
};

MathMLEntityMap& mathMLEntities() {
    static MathMLEntityMap map;
    return map;
}

// Fills the map once; a reader that finds it filled reads it without the lock, since it never
// changes again.
const std::map<UnicodeString, UnicodeString>& initMathMLEntityTable() {
    MathMLEntityMap& map = mathMLEntities();
    if (map.filled.load(std::memory_order_acquire)) return map.entries;
    LxMutex guard(map.lock);
    if (!map.filled.load(std::memory_order_relaxed)) {
        for (const char16_t* p = MATHML_ENTITIES; *p;) {
            UnicodeString name(p);
            p += name.length() + 1;
            UnicodeString text(p);
            p += text.length() + 1;
            map.entries.emplace(std::move(name), std::move(text));
        }
        map.entries.emplace(UnicodeString(), UnicodeString());
        map.filled.store(true, std::memory_order_release);
    }
    return map.entries;
}

}  // namespace

const UnicodeString& LxXmlParser::getMathMLEntity(const UnicodeString& name) {
    const auto& entries = initMathMLEntityTable();
    auto found = entries.find(name);
    if (found == entries.end()) found = entries.find(UnicodeString());
    return found->second;
}

bool isMathML2DtdLocation(const UnicodeString& uri) {
    return uri.startsWith(u"http://www.w3.org/Math/DTD/mathml2/") ||
           uri.startsWith(u"https://www.w3.org/Math/DTD/mathml2/");
}

void forEachMathMLEntity(const std::function<void(const UnicodeString&, const UnicodeString&)>& visit) {
    const auto& entries = initMathMLEntityTable();
    LxMutex guard(mathMLEntities().lock);
    for (const auto& [name, text] : entries)
        if (!name.isEmpty()) visit(name, text);
}

void XmlEntityTables::mergeMathML(const Intern& intern) {
    forEachMathMLEntity([&](const UnicodeString& name, const UnicodeString& text) {
        declare(intern(name), false, false, text);
    });
}

}  // namespace VexoCommon
