// Office files: the summary properties of a compound file, the parts and kind of a ZIP package,
// and a part of the package loaded through a jar: URI.
#include <PavoCommon/PavoCommon.h>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
// The title and author that a compound file (.doc, .xls, .ppt) stores in its summary.
std::string titleAndAuthor(const std::string& path) {
    OleCompFile file;
    if (!file.OLEopen(path.c_str())) return "not a compound file";
    OleSummaryInformation summary;
    if (summary.initSummaryInformation(&file) < 0) return "no summary";
    LxValue title, author;
    summary.getProperty(OleSummaryInformation::PID_TITLE, title);
    summary.getProperty(OleSummaryInformation::PID_AUTHOR, author);
    return utf8(title.toString()) + " by " + utf8(author.toString());
}
// [/guide]

// [guide]
// A package's kind, its main part and the content type of every part.
bool isWordDocument(const std::string& path) {
    LxZipFile zip(path.c_str());
    for (unsigned int i = 0; i < zip.getFileEntryCount(); ++i) {
        LxZipFileEntry* part = zip.getFileEntry(i);
        std::printf("  %-20s %s\n", utf8(part->getFileName()).c_str(),
                    utf8(zip.getContentType(part)).c_str());
    }
    if (LxZipFileEntry* main = zip.getOfficeDocument())
        std::printf("main part: %s\n", utf8(main->getFileName()).c_str());
    return zip.detectOOXDocument() == LxZipFile::OOXDOC_DOCX;
}
// [/guide]

// [guide]
// The text of the package's document part, loaded straight from the archive.
UnicodeString documentText(const std::string& path) {
    const LxUri archive(UnicodeString::fromUTF8(path));
    LxPtr<LxDocument> doc(new LxDocument);
    doc->load(UnicodeString(u"jar:") + archive.toString() + u"!/word/document.xml", nullptr);
    return doc->getDocumentElement()->getInnerText();
}
// [/guide]

int main() {
    guide::TempFolder folder;
    const std::string doc = folder.write(
        "report.doc", guide::compoundFile(u"\x05SummaryInformation",
                                          guide::summaryInformation("Annual report", "Mika Hori")));
    const std::string summary = titleAndAuthor(doc);
    std::printf("%s\n", summary.c_str());
    guide::checkEqual(summary, "Annual report by Mika Hori", "the summary properties");

    const std::string wordType =
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    const std::string docx = folder.write(
        "report.docx",
        guide::zipArchive({
            {"[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                 wordType + "\"/></Types>"},
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Target=\"word/document.xml\" "
             "Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/officeDocument\"/></Relationships>"},
            {"word/document.xml",
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
             "<w:body><w:p><w:r><w:t>Sales rose.</w:t></w:r></w:p></w:body></w:document>"},
        }));
    const bool word = isWordDocument(docx);
    std::printf("a Word document: %s\n", word ? "yes" : "no");
    guide::check(word, "the package is a Word document");

    const std::string text = utf8(documentText(docx));
    std::printf("text: %s\n", text.c_str());
    guide::checkEqual(text, "Sales rose.", "the document part's text");
    return guide::failures();
}
