// Errors: a load that fails throws LxError with its code and position; with a callback the parser
// hands each error over instead and reads on.
#include <PavoCommon/PavoCommon.h>

#include <vector>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
// The error of a document that cannot be read: its code and its message, which tells where.
std::string firstError(const UnicodeString& xml) {
    LxPtr<LxDocument> doc(new LxDocument);
    try {
        doc->loadXml(xml, nullptr);
        return "none";
    } catch (const LxError& error) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X ", error.getErrorCode());
        return code + utf8(error.getRawMessage());
    }
}
// [/guide]

// [guide]
// Every error and warning of a document, each with the line where the parser stood; the load
// goes on. A code carries its severity in the bits of XML_ERROR_LEVEL_MASK.
struct Problems {
    LxXmlParser* parser;
    std::vector<std::string> found;
};

void collect(const LxError& error, void* data) {
    auto* problems = static_cast<Problems*>(data);
    const unsigned code = error.getErrorCode();
    char text[48];
    std::snprintf(text, sizeof text, "0x%04X %s line %d", code & ~XML_ERROR_LEVEL_MASK,
                  code & LX_ERROR_WARNING_BIT ? "warning" : "error", problems->parser->getLineNumber());
    problems->found.push_back(text);
}

std::vector<std::string> allErrors(const UnicodeString& xml) {
    LxPtr<LxDocument> doc(new LxDocument);
    Problems problems{doc->getParser(), {}};
    problems.parser->setCallbackError(collect, &problems);
    doc->loadXml(xml, nullptr);
    return problems.found;
}
// [/guide]

int main() {
    const std::string error = firstError(UnicodeString(u"<doc>\n  <p>one</q>\n</doc>"));
    std::printf("%s\n", error.c_str());
    guide::check(error.rfind("0x1806 ", 0) == 0 && error.find("Line 2, Col 12") != std::string::npos,
                 "an end tag that does not match, on line 2");
    guide::check(firstError(UnicodeString(u"<doc>&undefined;</doc>")).rfind("0x181E ", 0) == 0,
                 "without a callback the undefined entity throws");

    const std::vector<std::string> found =
        allErrors(UnicodeString(u"<doc>\n&undefined;\n<p a='1' a='2'/>\n</doc>"));
    for (const std::string& line : found) std::printf("%s\n", line.c_str());
    guide::check(found.size() == 2, "two errors reported");
    if (found.size() == 2) {
        guide::checkEqual(found[0], "0x181E warning line 2", "the undefined entity");
        guide::checkEqual(found[1], "0x1808 error line 3", "the attribute given twice");
    }
    return guide::failures();
}
