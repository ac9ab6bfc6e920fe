// Property sets of a compound file: OleSummaryInformation reads the "SummaryInformation" and
// "DocumentSummaryInformation" streams; OlePropertySet takes title, subject, author and keywords.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VexoCommon {

class LxValue;
class OleCompFile;
class OleStream;

/// A class id as a property set stores it: a 32-bit, two 16-bit numbers and 8 bytes.
struct OLE_CLSID {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    unsigned char data4[8] = {};
};

/// Reads one property-set stream. Only the summary information's own properties are handed out
/// (code page, title, subject, author, keywords, comments, template, last author, revision number,
/// page, word and character counts, application name, security); of types, only 16- and 32-bit
/// integers, narrow and UTF-16 strings and vectors of them, and the hyperlinks blob of the
/// document summary.
/// Narrow strings are decoded with the code page that the stream's code-page property names.
/// Nothing is thrown besides allocation failure; results are 1 or -1. The compound file must
/// outlive the object; copies share the stream, which the last of them closes.
class PAVO_EXPORT OleSummaryInformation {
public:
    /// Summary information property ids.
    enum : unsigned long {
        PID_CODEPAGE = 1,
        PID_TITLE = 2,
        PID_SUBJECT = 3,
        PID_AUTHOR = 4,
        PID_KEYWORDS = 5,
        PID_COMMENTS = 6,
        PID_TEMPLATE = 7,
        PID_LASTAUTHOR = 8,
        PID_REVNUMBER = 9,
        PID_PAGECOUNT = 14,
        PID_WORDCOUNT = 15,
        PID_CHARCOUNT = 16,
        PID_APPNAME = 18,
        PID_SECURITY = 19,
    };

    OleSummaryInformation();
    OleSummaryInformation(const OleSummaryInformation& other);
    OleSummaryInformation& operator=(const OleSummaryInformation& other);
    ~OleSummaryInformation();

    /// Opens and parses 0x05 "SummaryInformation", then takes the code page from its property 1
    /// (none: "cp932"). The parse result, or -1 when the stream is missing.
    int initSummaryInformation(OleCompFile* file);
    /// Opens and parses 0x05 "DocumentSummaryInformation"; the parse result, or -1.
    int initDocumentSummaryInformation(OleCompFile* file);
    /// Parses the opened stream from its position: 1 when everything was read, -1 after any error.
    int getSummaryInformation();
    /// 1 and the value of a summary information property, or -1 with value left alone. Integers
    /// give a number value, strings a string value with no unit; of a vector, the last item. A
    /// property none of whose items can be read (another type, an empty vector) gives -1, and so
    /// does one with an item that could not be read whole.
    int getProperty(unsigned long id, LxValue& value);
    /// Appends the non-empty hyperlink strings of the document summary's "_PID_HLINKS"; 1 or -1.
    int getHyperLinks(std::vector<UnicodeString>& links);

private:
    struct OlePropertyEntry {
        uint32_t propertyId;
        uint32_t valueOffset;
        uint32_t type;
        size_t valuePosition;  // just after the type word
    };
    struct OleDictionaryEntry {
        uint32_t propertyId;
        std::string name;  // as stored, with its terminating zero byte
    };
    struct OlePropertySection {
        uint32_t size = 0;
        uint32_t propertyCount = 0;
        std::vector<OlePropertyEntry> properties;
        size_t position = 0;
        OLE_CLSID formatId;
        uint32_t offset = 0;
        std::vector<OleDictionaryEntry> dictionary;
        bool hasDictionary = false;
    };

    /// Tables and dictionaries of sound sections do not overlap: together they hold no more
    /// entries than the stream has room for, however many sections name the same bytes.
    struct EntryRoom {
        uint64_t entries;
        uint64_t tableEntries = 0;
        uint64_t dictionaryEntries = 0;
    };

    int open(OleCompFile* file, const char* name);
    /// Reads the property table of a section whose list entry was read, and its dictionary; false
    /// after any error, with what was read before it kept.
    bool readSection(OlePropertySection& section, EntryRoom& room);
    /// Reads count names of a dictionary up to bound; false after an error.
    bool readDictionary(OlePropertySection& section, uint32_t valueOffset, uint32_t count, uint64_t bound,
                        EntryRoom& room);
    bool checkEndian();
    bool getReverse(unsigned char* bytes, int count);
    bool getWORD(uint16_t& value);
    bool getDWORD(uint32_t& value);
    bool getWSTR(UnicodeString& text, uint64_t units);
    /// A VT_LPWSTR's unit count and units, up to the first zero unit.
    bool getLPWSTR(UnicodeString& text);
    /// Reads the hyperlinks blob whose size word is at position, appending its non-empty strings
    /// to links: 1 when every item was read, -1 after one that was not, 0 when the blob's size and
    /// count cannot be read (the next blob is then tried).
    int readHyperLinkBlob(size_t position, std::vector<UnicodeString>& links);
    /// Reads one item of a property of the given type into value; false when the type is not read
    /// here or the item could not be read.
    bool readItem(uint32_t type, bool inVector, unsigned long id, LxValue& value);
    static bool isReadType(uint32_t type);
    bool getCLSID(OLE_CLSID& id);
    bool getBytes(std::string& bytes, uint32_t count);
    bool getPropHeader();
    /// The position that the reader goes to; false beyond the stream.
    bool seek(size_t position);
    /// Whether count items of at least itemSize bytes each fit in what is left of the stream.
    bool fits(uint64_t count, uint64_t itemSize) const;
    UnicodeString decode(const std::string& bytes) const;

    OleCompFile* m_file = nullptr;
    std::shared_ptr<OleStream> m_stream;
    std::vector<unsigned char> m_data;  // the stream's bytes from where the parse started
    size_t m_cursor = 0;
    uint16_t m_byteOrder = 0;
    uint16_t m_format = 0;
    uint32_t m_osVersion = 0;
    OLE_CLSID m_classId;
    uint32_t m_sectionCount = 0;
    std::vector<OlePropertySection> m_sections;
    bool m_documentSummary = false;
    bool m_reverse = false;
    std::string m_codePage;
    bool m_utf16CodePage = false;
};

/// Title, subject, author and keywords of a compound file's summary information.
class PAVO_EXPORT OlePropertySet {
public:
    OlePropertySet() = default;
    OlePropertySet(const OlePropertySet&) = default;
    OlePropertySet& operator=(const OlePropertySet&) = default;

    /// Fills the four texts from the file's summary information; texts not found keep what they held.
    void init(OleCompFile* file);
    const UnicodeString& getTitle() const { return m_title; }
    const UnicodeString& getSubject() const { return m_subject; }
    const UnicodeString& getAuthor() const { return m_author; }
    const UnicodeString& getKeywords() const { return m_keywords; }

private:
    UnicodeString m_title, m_subject, m_author, m_keywords;
};

}  // namespace VexoCommon
