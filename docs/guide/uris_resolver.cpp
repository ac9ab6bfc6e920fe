// URIs: references resolved against a base, a URI opened as a stream, and a resolver through which
// the host serves and confines what documents name.
#include <PavoCommon/PavoCommon.h>

#include <memory>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
void resolveReferences() {
    const LxUri base(UnicodeString(u"/srv/books/guide/main.xml"));
    std::printf("base: %s\n", utf8(base.toString()).c_str());
    for (const char16_t* reference :
         {u"images/cover.png", u"../common/fonts.xml", u"https://vexo.example/a b"}) {
        const LxUri uri(base, UnicodeString(reference));
        std::printf("%-24s -> %s\n", utf8(UnicodeString(reference)).c_str(), utf8(uri.toString()).c_str());
    }
}
// [/guide]

// [guide]
// The first line of whatever a URI names; the stream is the caller's to delete.
std::string firstLine(const UnicodeString& text) {
    std::unique_ptr<std::istream> in(LxUri(text).getStream());
    if (!in) return "(cannot be opened)";
    std::string line;
    std::getline(*in, line);
    return line;
}
// [/guide]

// [guide]
// Serves the house DTD from memory and lets local files through; anything else that a document
// names reads as empty, so that no document makes the host fetch from the network.
class HouseResolver : public LxUriReferenceResolver {
public:
    std::istream* resolve(const UnicodeString& uri) override {
        if (uri == UnicodeString(u"https://vexo.example/house.dtd"))
            return new std::istringstream("<!ENTITY press \"Vexo Press\">");
        if (LxUri(uri).isFile()) return nullptr;  // the library opens it as usual
        return new std::istringstream(std::string());
    }
};

// Once, before other threads use the library, which never deletes the resolver.
void installHouseResolver() {
    static HouseResolver resolver;
    LxUri::setUriReferenceResolver(&resolver);
}

UnicodeString publisher(const std::string& path) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->load(UnicodeString::fromUTF8(path), nullptr);  // its DTD comes from the resolver
    return doc->getDocumentElement()->getInnerText();
}
// [/guide]

int main() {
    resolveReferences();
    const LxUri base(UnicodeString(u"/srv/books/guide/main.xml"));
    guide::checkEqual(utf8(base.toString()), "file:///srv/books/guide/main.xml", "a path as a URI");
    guide::checkEqual(utf8(LxUri(base, UnicodeString(u"../common/fonts.xml")).toString()),
                      "file:///srv/books/common/fonts.xml", "a relative reference");
    guide::checkEqual(utf8(LxUri(base, UnicodeString(u"images/cover.png")).getLocalPath()),
                      "/srv/books/guide/images/cover.png", "the local path");

    guide::TempFolder folder;
    const std::string path = folder.write("book.xml",
                                          "<!DOCTYPE book SYSTEM \"https://vexo.example/house.dtd\">\n"
                                          "<book>&press;</book>\n");
    const std::string line = firstLine(UnicodeString::fromUTF8(path));
    std::printf("first line: %s\n", line.c_str());
    guide::checkEqual(line, "<!DOCTYPE book SYSTEM \"https://vexo.example/house.dtd\">",
                      "the file's first line");

    installHouseResolver();
    const std::string name = utf8(publisher(path));
    std::printf("publisher: %s\n", name.c_str());
    guide::checkEqual(name, "Vexo Press", "the entity from the served DTD");
    return guide::failures();
}
