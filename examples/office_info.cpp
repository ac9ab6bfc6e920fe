// Prints what an Office file is: its kind, its parts (the streams of a compound file, or the parts
// of a package with their content types) and its summary properties.
//
//     office_info FILE
#include <PavoCommon/containers/Containers.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace VexoCommon;

namespace {

std::string utf8(const UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

// A stream name for printing: control characters (0x05 of the property sets) as \xNN.
std::string printable(const UnicodeString& name) {
    std::string out;
    // The bytes are taken as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char and would wrongly be escaped. The name "\x05Sum" comes out as the four
    // characters \x05 followed by Sum.
    for (unsigned char c : utf8(name)) {
        if (c >= 0x20) {
            out += static_cast<char>(c);
        } else {
            // The escape needs five bytes: backslash, x, two digits and the terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The files that this host reads come from anywhere: nothing that a part names (a DTD, an
// external entity) is opened, every such URI reads as empty.
class OpenNothing : public LxUriReferenceResolver {
public:
    // An empty stream is returned rather than null, because null would leave the library to open
    // the URI as usual.
    std::istream* resolve(const UnicodeString&) override { return new std::istringstream(std::string()); }
};

const char* oleKindName(OleCompFile::OLEDOCUMENT_TYPE kind) {
    switch (kind) {
        case OleCompFile::OLEDOC_WORD: return "Word document";
        case OleCompFile::OLEDOC_WORKBOOK: return "Excel workbook";
        case OleCompFile::OLEDOC_POWERPOINT: return "PowerPoint presentation";
        case OleCompFile::OLEDOC_DOCUMENTVIEWSTYLES: return "document with view styles";
        case OleCompFile::OLEDOC_ENCRYPTED_PACKAGE: return "encrypted Office Open XML package";
        default: return "compound file of no known kind";
    }
}

int showCompoundFile(const char* path) {
    // This stream serves only to detect the kind; OLEopen below opens the file again by its path.
    // The kind is therefore printed even when the open fails.
    std::ifstream in(path, std::ios::binary);
    std::printf("kind: %s\n", oleKindName(OleCompFile::detectOLEDocument(in)));
    OleCompFile file;
    if (!file.OLEopen(path)) {
        std::printf("the compound file cannot be read\n");
        return 1;
    }
    std::printf("streams:\n");
    for (const OleDirInfo& entry : file.getDirVec())
        if (entry.isStream())
            std::printf("  %-40s %ld bytes\n", printable(entry.getName()).c_str(), entry.getStreamSize());

    OleSummaryInformation summary;
    // A file without a summary still counts as success, since its kind and streams are already
    // listed.
    if (summary.initSummaryInformation(&file) < 0) return 0;
    // The order of this table is the order of the printed lines.
    const struct {
        unsigned long id;
        const char* label;
    } properties[] = {
        {OleSummaryInformation::PID_TITLE, "title"},
        {OleSummaryInformation::PID_SUBJECT, "subject"},
        {OleSummaryInformation::PID_AUTHOR, "author"},
        {OleSummaryInformation::PID_KEYWORDS, "keywords"},
        {OleSummaryInformation::PID_LASTAUTHOR, "last author"},
        {OleSummaryInformation::PID_APPNAME, "application"},
        {OleSummaryInformation::PID_PAGECOUNT, "pages"},
        {OleSummaryInformation::PID_WORDCOUNT, "words"},
    };
    std::printf("summary:\n");
    for (const auto& property : properties) {
        // A new value for each property keeps one result from carrying over into the next.
        LxValue value;
        if (summary.getProperty(property.id, value) > 0)
            std::printf("  %-12s %s\n", property.label, utf8(value.toString()).c_str());
    }
    return 0;
}

// The text of each Dublin Core element of a package's core properties part.
void showCoreProperties(LxZipFile& zip) {
    static const UnicodeString CORE_PROPERTIES(
        u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
    UnicodeString target = zip.getRelationshipTargetFromType(CORE_PROPERTIES, nullptr);
    // A target may be written from the package root: "/docProps/core.xml" becomes
    // "docProps/core.xml", the form in which entries are named.
    if (target.startsWith(u"/")) target.remove(0, 1);
    LxZipFileEntry* part = zip.getFileEntry(target);
    // Without the part nothing is printed, not even the heading.
    if (!part) return;
    std::printf("summary:\n");
    try {
        LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
        parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
        parser->setInput(*part->getUncompressedStream(false), UnicodeString(), UnicodeString());
        UnicodeString element;
        // The element name is set by a start tag at depth 2, a child of the root, and cleared by
        // an end tag. For <dc:title>Plan</dc:title> the text Plan is printed beside the name,
        // while white space between the elements finds an empty name and is skipped. An element
        // without text prints no line.
        for (auto event = parser->next(); event != LxXmlParser::END_DOCUMENT; event = parser->next()) {
            if (event == LxXmlParser::START_TAG && parser->getDepth() == 2)
                element = parser->getName().toString();
            if (event == LxXmlParser::END_TAG) element.remove();
            if (event == LxXmlParser::TEXT && !element.isEmpty())
                std::printf("  %-12s %s\n", utf8(element).c_str(), utf8(parser->getText()).c_str());
        }
    } catch (...) {
        // Damage here ends only the summary: lines already printed stay, and showPackage still
        // returns 0.
        std::printf("  (the core properties part is damaged)\n");
    }
}

const char* packageKindName(LxZipFile::OOXDOCUMENT_TYPE kind) {
    // The enum value is the index, so the order here must match OOXDOCUMENT_TYPE, with the unknown
    // kind at 0. The 17 names cover values 0 to 16; a new kind needs its name at the same
    // position.
    static const char* const NAMES[] = {"package of no known kind",
                                        "docx",
                                        "docm",
                                        "dotx",
                                        "dotm",
                                        "xlsx",
                                        "xlsm",
                                        "xltx",
                                        "xltm",
                                        "xlsb",
                                        "pptx",
                                        "pptm",
                                        "ppsx",
                                        "ppsm",
                                        "potx",
                                        "potm",
                                        "thmx"};
    return NAMES[kind];
}

int showPackage(const char* path) {
    // The entry pointers used below are obtained from zip, which stays in scope until the function
    // returns.
    LxZipFile zip(path);
    std::printf("kind: %s\n", packageKindName(zip.detectOOXDocument()));
    if (LxZipFileEntry* main = zip.getOfficeDocument())
        std::printf("main part: %s\n", utf8(main->getFileName()).c_str());
    std::printf("parts:\n");
    for (unsigned int i = 0; i < zip.getFileEntryCount(); ++i) {
        LxZipFileEntry* part = zip.getFileEntry(i);
        std::printf("  %-40s %s\n", utf8(part->getFileName()).c_str(),
                    utf8(zip.getContentType(part)).c_str());
    }
    showCoreProperties(zip);
    return 0;
}

}  // namespace

// The exit status is 2 for a wrong argument count, 1 for a file that cannot be opened or
// recognised or a compound file that cannot be read, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: office_info FILE\n");
        return 2;
    }
    // The resolver is static because the library is given its bare address and does not delete it.
    // It is installed before any part is parsed.
    static OpenNothing openNothing;
    LxUri::setUriReferenceResolver(&openNothing);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "office_info: cannot open %s\n", argv[1]);
        return 1;
    }
    // The compound test comes first, so an encrypted Office Open XML package, which is stored as a
    // compound file, is reported by showCompoundFile under that kind.
    if (OleCompFile::isOLEUri(in)) return showCompoundFile(argv[1]);
    if (LxZipFile::isZipFile(argv[1])) return showPackage(argv[1]);
    std::fprintf(stderr, "office_info: %s is neither a compound file nor a ZIP package\n", argv[1]);
    return 1;
}
