// Loads a document from a file, walks its elements, changes an attribute and saves it again.
#include <PavoCommon/PavoCommon.h>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
int listAndMark(const std::string& input, const std::string& output) {
    // The raw node pointers below come from this document and are used only while doc is in scope.
    LxPtr<LxDocument> doc(new LxDocument);
    doc->load(UnicodeString::fromUTF8(input), nullptr);

    LxElement* root = doc->getDocumentElement();
    int items = 0;
    // Only direct children of the root are visited, so in the sample the em inside the second item
    // adds nothing to the count and the result is 2.
    for (LxNode* node = root->getFirstChild(); node; node = node->getNextSibling()) {
        // This test must come before the static_cast, which does no check of its own.
        if (!node->isElementNode()) continue;  // the white space between the items
        auto* item = static_cast<LxElement*>(node);
        ++items;
        std::printf("%s (line %d): %s\n", utf8(item->getAttribute(LxName(u"id")).toString()).c_str(),
                    item->getSourceLineNumber(), utf8(item->getInnerText()).c_str());
    }

    // The change is made in memory and reaches disk only through the save to output.
    root->setAttribute(LxName(u"checked"), LxValue(UnicodeString(u"yes")));
    doc->save(UnicodeString::fromUTF8(output), nullptr, UnicodeString(u"UTF-8"));
    return items;
}
// [/guide]

int main() {
    guide::TempFolder folder;
    const std::string input = folder.write("list.xml",
                                           "<?xml version=\"1.0\"?>\n"
                                           "<list>\n"
                                           "  <item id=\"a\">first</item>\n"
                                           "  <item id=\"b\">second <em>and</em> last</item>\n"
                                           "</list>\n");
    // This call also writes out.xml, so it has to run before the file is read back.
    guide::check(listAndMark(input, folder.file("out.xml")) == 2, "two items are listed");

    const std::string saved = folder.read("out.xml");
    std::printf("%s\n", saved.c_str());
    // The search compares serialized text, so it depends on the double quotes around the value.
    guide::check(saved.find("<list checked=\"yes\">") != std::string::npos,
                 "the saved root carries the mark");
    guide::check(saved.find("<item id=\"b\">second <em>and</em> last</item>") != std::string::npos,
                 "the saved items are unchanged");
    return guide::failures();
}
