// Reads a large document twice without building all of it: once as events from the pull parser,
// once as a document in pull mode, whose tree grows only as far as the walk goes.
#include <PavoCommon/PavoCommon.h>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
// The number of chapters, and the title of the last one, from the parser's events alone.
int countChapters(const std::string& path, UnicodeString& lastTitle) {
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    parser->setInput(UnicodeString::fromUTF8(path), UnicodeString(), UnicodeString());
    const LxName chapter(u"chapter"), title(u"title");
    int chapters = 0;
    for (auto event = parser->next(); event != LxXmlParser::END_DOCUMENT; event = parser->next()) {
        if (event != LxXmlParser::START_TAG || parser->getName() != chapter) continue;
        ++chapters;
        lastTitle = parser->getAttributeValue(LxName(), title);
    }
    return chapters;
}
// [/guide]

// [guide]
// The title of the first chapter, read without building the rest of the book.
UnicodeString firstTitle(const std::string& path) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setPullMode(true);
    doc->load(UnicodeString::fromUTF8(path), nullptr);

    LxElement* book = doc->getDocumentElement();  // pulls up to the root's start tag
    auto* first = static_cast<LxElement*>(book->getFirstChild());
    UnicodeString title = first->getAttribute(LxName(u"title")).toString();
    std::printf("still loading: %s\n", book->isLoading() ? "yes" : "no");
    doc->abort();  // ends the load; the input closes with the document
    return title;
}
// [/guide]

int main() {
    guide::TempFolder folder;
    std::string book = "<book>";
    for (int i = 1; i <= 100000; ++i)
        book += "<chapter title=\"Chapter " + std::to_string(i) + "\"><p>Some text.</p></chapter>";
    book += "</book>";
    const std::string path = folder.write("book.xml", book);

    UnicodeString last;
    const int chapters = countChapters(path, last);
    std::printf("%d chapters, the last is \"%s\"\n", chapters, utf8(last).c_str());
    guide::check(chapters == 100000, "every chapter is counted");
    guide::checkEqual(utf8(last), "Chapter 100000", "the last title");

    const std::string title = utf8(firstTitle(path));
    std::printf("the first is \"%s\"\n", title.c_str());
    guide::checkEqual(title, "Chapter 1", "the first title");
    return guide::failures();
}
