// Property-set stream layout (offsets of header and section list from the stream's start, offsets
// inside a section from the section's start; numbers little-endian unless the byte order reads FF FE):
//
//   0 byte order | 2 format | 4 OS version | 8 class id (16) | 24 section count n
//   28 per section: format id (16) and offset (4)
//   section:  0 size | 4 property count p | 8 per property: id (4) and value offset (4)
//   value:    type (4), then the value; property 0 is the dictionary: count, then per entry
//             id (4), name length L (4) and L bytes
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>
#include <PavoCommon/containers/OleSummaryInformation.h>
#include <PavoCommon/values/LxValue.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace VexoCommon {

namespace {

constexpr char SUMMARY_STREAM[] = "\x05SummaryInformation";
constexpr char DOCUMENT_SUMMARY_STREAM[] =
    "\x05"
    "DocumentSummaryInformation";
constexpr char HYPERLINKS_NAME[] = "_PID_HLINKS";

constexpr uint32_t VT_I2 = 2, VT_I4 = 3, VT_LPSTR = 30, VT_LPWSTR = 31, VT_BLOB = 65, VT_VECTOR = 0x1000;

constexpr uint64_t SECTION_LIST_ENTRY_SIZE = 20;
constexpr uint64_t TABLE_ENTRY_SIZE = 8;
constexpr size_t READ_BLOCK = 4096;

constexpr unsigned long ANSWERED_IDS[] = {
    OleSummaryInformation::PID_CODEPAGE,  OleSummaryInformation::PID_TITLE,
    OleSummaryInformation::PID_SUBJECT,   OleSummaryInformation::PID_AUTHOR,
    OleSummaryInformation::PID_KEYWORDS,  OleSummaryInformation::PID_COMMENTS,
    OleSummaryInformation::PID_TEMPLATE,  OleSummaryInformation::PID_LASTAUTHOR,
    OleSummaryInformation::PID_REVNUMBER, OleSummaryInformation::PID_PAGECOUNT,
    OleSummaryInformation::PID_WORDCOUNT, OleSummaryInformation::PID_CHARCOUNT,
    OleSummaryInformation::PID_APPNAME,   OleSummaryInformation::PID_SECURITY,
};

// Windows code pages whose name in ICU is not "cp" and the number, or whose "cp" name in ICU is
// another encoding (big-endian UTF-16, IBM's variants of the Thai and East Asian code pages).
constexpr struct {
    unsigned number;
    const char* converter;
} CODE_PAGES[] = {
    {874, "windows-874"},     {949, "windows-949"},      {950, "windows-950"},
    {1200, "UTF-16LE"},       {1201, "UTF-16BE"},        {10000, "macintosh"},
    {10006, "x-mac-greek"},   {10007, "x-mac-cyrillic"}, {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"}, {20127, "US-ASCII"},       {20866, "KOI8-R"},
    {20932, "EUC-JP"},        {21866, "KOI8-U"},         {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},    {28593, "ISO-8859-3"},     {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},    {28596, "ISO-8859-6"},     {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},    {28599, "ISO-8859-9"},     {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},   {50220, "ISO-2022-JP"},    {50225, "ISO-2022-KR"},
    {51932, "EUC-JP"},        {51949, "EUC-KR"},         {52936, "HZ-GB-2312"},
    {54936, "GB18030"},       {65000, "UTF-7"},          {65001, "UTF-8"},
};
constexpr unsigned UTF16LE_CODE_PAGE = 1200;
constexpr char DEFAULT_CODE_PAGE[] = "cp932";

std::string converterName(unsigned codePage) {
    for (const auto& known : CODE_PAGES)
        if (known.number == codePage) return known.converter;
    return "cp" + std::to_string(codePage);
}

}  // namespace

OleSummaryInformation::OleSummaryInformation() = default;
OleSummaryInformation::OleSummaryInformation(const OleSummaryInformation& other) = default;
OleSummaryInformation& OleSummaryInformation::operator=(const OleSummaryInformation& other) = default;
OleSummaryInformation::~OleSummaryInformation() = default;

int OleSummaryInformation::open(OleCompFile* file, const char* name) {
    m_file = file;
    m_stream.reset();
    if (!file) return -1;
    OleDirPath path{1, {name}};
    OleStream* stream = file->OLEopenStream(&path);
    if (!stream) return -1;
    m_stream = std::shared_ptr<OleStream>(stream, [file](OleStream* s) { file->OLEcloseStream(s); });
    return getSummaryInformation();
}

int OleSummaryInformation::initSummaryInformation(OleCompFile* file) {
    m_documentSummary = false;
    const int result = open(file, SUMMARY_STREAM);
    m_codePage = DEFAULT_CODE_PAGE;
    m_utf16CodePage = false;
    LxValue codePage;
    if (getProperty(PID_CODEPAGE, codePage) > 0 && codePage.isInteger()) {
        const auto number = static_cast<unsigned>(codePage.getIntegerValue());
        m_codePage = converterName(number);
        m_utf16CodePage = number == UTF16LE_CODE_PAGE;
    }
    return result;
}

int OleSummaryInformation::initDocumentSummaryInformation(OleCompFile* file) {
    const int result = open(file, DOCUMENT_SUMMARY_STREAM);
    m_documentSummary = true;
    return result;
}

// ---- Readers over the stream's bytes ----

bool OleSummaryInformation::seek(size_t position) {
    if (position > m_data.size()) return false;
    m_cursor = position;
    return true;
}

bool OleSummaryInformation::fits(uint64_t count, uint64_t itemSize) const {
    return count <= (m_data.size() - m_cursor) / itemSize;
}

bool OleSummaryInformation::checkEndian() {
    if (m_data.size() - m_cursor < 2) return false;
    m_reverse = m_data[m_cursor] == 0xFF && m_data[m_cursor + 1] == 0xFE;
    m_byteOrder = static_cast<uint16_t>(m_data[m_cursor] | m_data[m_cursor + 1] << 8);
    m_cursor += 2;
    return true;
}

bool OleSummaryInformation::getReverse(unsigned char* bytes, int count) {
    if (m_data.size() - m_cursor < static_cast<size_t>(count)) return false;
    for (int i = 0; i < count; ++i) bytes[i] = m_data[m_cursor + (m_reverse ? count - 1 - i : i)];
    m_cursor += count;
    return true;
}

bool OleSummaryInformation::getWORD(uint16_t& value) {
    unsigned char bytes[2];
    if (!getReverse(bytes, 2)) return false;
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool OleSummaryInformation::getDWORD(uint32_t& value) {
    unsigned char bytes[4];
    if (!getReverse(bytes, 4)) return false;
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool OleSummaryInformation::getWSTR(UnicodeString& text, uint64_t units) {
    if (!fits(units, 2)) return false;
    text.remove();
    bool ended = false;
    for (uint64_t i = 0; i < units; ++i) {
        uint16_t unit = 0;
        if (!getWORD(unit)) return false;  // cannot happen: fits() has counted the units
        ended = ended || unit == 0;
        if (!ended) text.append(static_cast<UChar>(unit));
    }
    return true;
}

bool OleSummaryInformation::getCLSID(OLE_CLSID& id) {
    if (!getDWORD(id.data1) || !getWORD(id.data2) || !getWORD(id.data3)) return false;
    if (m_data.size() - m_cursor < sizeof id.data4) return false;
    std::memcpy(id.data4, &m_data[m_cursor], sizeof id.data4);
    m_cursor += sizeof id.data4;
    return true;
}

bool OleSummaryInformation::getBytes(std::string& bytes, uint32_t count) {
    if (m_data.size() - m_cursor < count) return false;
    bytes.assign(reinterpret_cast<const char*>(&m_data[m_cursor]), count);
    m_cursor += count;
    return true;
}

bool OleSummaryInformation::getPropHeader() {
    return checkEndian() && getWORD(m_format) && getDWORD(m_osVersion) && getCLSID(m_classId) &&
           getDWORD(m_sectionCount);
}

UnicodeString OleSummaryInformation::decode(const std::string& bytes) const {
    if (m_utf16CodePage) {
        // UTF-16LE holds zero bytes in most of its characters; it ends at its first zero unit.
        UnicodeString text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto unit = static_cast<UChar>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (unit == 0) break;
            text.append(unit);
        }
        return text;
    }
    const size_t end = std::min(bytes.find('\0'), bytes.size());
    return UnicodeString(bytes.data(), static_cast<int32_t>(end), m_codePage.c_str());
}

// ---- Parsing ----

int OleSummaryInformation::getSummaryInformation() {
    m_data.clear();
    m_sections.clear();
    m_cursor = 0;
    if (!m_stream) return -1;
    // The stream is read once into memory; every later lookup reads these bytes.
    unsigned char block[READ_BLOCK];
    for (int got; (got = m_stream->OLEread(block, READ_BLOCK)) > 0;)
        m_data.insert(m_data.end(), block, block + got);

    if (!getPropHeader()) return -1;
    // Every section-list entry takes 20 bytes: a count that the stream cannot hold is damage.
    if (!fits(m_sectionCount, SECTION_LIST_ENTRY_SIZE)) return -1;
    m_sections.resize(m_sectionCount);
    EntryRoom room{m_data.size() / TABLE_ENTRY_SIZE};
    int result = 1;
    for (OlePropertySection& section : m_sections) {
        if (!getCLSID(section.formatId) || !getDWORD(section.offset)) return -1;
        const size_t listPosition = m_cursor;
        if (!readSection(section, room)) result = -1;
        seek(listPosition);
    }
    return result;
}

bool OleSummaryInformation::readSection(OlePropertySection& section, EntryRoom& room) {
    if (!seek(section.offset) || !getDWORD(section.size) || !getDWORD(section.propertyCount) ||
        !fits(section.propertyCount, TABLE_ENTRY_SIZE) ||
        (room.tableEntries += section.propertyCount) > room.entries)
        return false;
    section.position = section.offset;
    bool sound = true;
    for (uint32_t i = 0; i < section.propertyCount; ++i) {
        OlePropertyEntry entry{0, 0, 0, 0};
        if (!getDWORD(entry.propertyId) || !getDWORD(entry.valueOffset)) return false;
        const size_t tablePosition = m_cursor;
        // The names of an entry's dictionary end where the next entry's value begins; the last
        // entry's may reach to the end of the section.
        uint64_t bound = section.size;
        if (i + 1 < section.propertyCount) {
            uint32_t nextId, nextOffset;
            if (!getDWORD(nextId) || !getDWORD(nextOffset)) return false;
            bound = nextOffset;
        }
        // A section has one dictionary: a table that names it again does not read it again.
        const bool readsDictionary = entry.propertyId == 0 && !section.hasDictionary;
        if (entry.propertyId == 0) section.hasDictionary = true;
        uint32_t type;
        if (!seek(section.position + static_cast<uint64_t>(entry.valueOffset)) || !getDWORD(type))
            return false;
        entry.type = type;
        entry.valuePosition = m_cursor;
        // A dictionary's first word is its count, where other values have their type.
        if (readsDictionary && !readDictionary(section, entry.valueOffset, type, bound, room)) sound = false;
        section.properties.push_back(entry);
        seek(tablePosition);
    }
    return sound;
}

bool OleSummaryInformation::readDictionary(OlePropertySection& section, uint32_t valueOffset, uint32_t count,
                                           uint64_t bound, EntryRoom& room) {
    for (uint32_t n = 0; n < count; ++n) {
        OleDictionaryEntry name;
        uint32_t length;
        if (++room.dictionaryEntries > room.entries || !getDWORD(name.propertyId) || !getDWORD(length))
            return false;
        if (static_cast<uint64_t>(valueOffset) + length > bound) return true;
        if (!getBytes(name.name, length)) return false;
        section.dictionary.push_back(std::move(name));
    }
    return true;
}

int OleSummaryInformation::getProperty(unsigned long id, LxValue& value) {
    if (m_documentSummary ||
        std::find(std::begin(ANSWERED_IDS), std::end(ANSWERED_IDS), id) == std::end(ANSWERED_IDS))
        return -1;
    for (const OlePropertySection& section : m_sections) {
        if (section.hasDictionary) continue;
        const auto found = std::find_if(section.properties.begin(), section.properties.end(),
                                        [id](const OlePropertyEntry& e) { return e.propertyId == id; });
        if (found == section.properties.end()) continue;
        seek(found->valuePosition);
        uint32_t type = found->type;
        uint32_t count = 1;
        const bool vector = type & VT_VECTOR;
        if (vector) {
            type &= ~VT_VECTOR;
            // Items of a vector of 16-bit integers take two bytes each, all others at least four.
            if (!getDWORD(count) || !fits(count, type == VT_I2 ? 2 : 4)) continue;
        }
        // A value is found only when an item of it was read: a property of a type that is not read
        // here, or an empty vector, leaves the host's value alone and answers -1.
        if (!isReadType(type)) return -1;
        bool read = false, failed = false;
        for (uint32_t n = 0; n < count; ++n) {
            if (readItem(type, vector, id, value))
                read = true;
            else
                failed = true;
        }
        return read && !failed ? 1 : -1;
    }
    return -1;
}

bool OleSummaryInformation::isReadType(uint32_t type) {
    return type == VT_I2 || type == VT_I4 || type == VT_LPSTR || type == VT_LPWSTR;
}

bool OleSummaryInformation::readItem(uint32_t type, bool inVector, unsigned long id, LxValue& value) {
    switch (type) {
        case VT_I2: {
            // Sixteen bits, after which a single value has two bytes of padding that writers fill
            // with anything; the code page is unsigned (65001 is UTF-8).
            uint16_t word, padding;
            if (!getWORD(word)) return false;
            if (!inVector) getWORD(padding);
            value = LxValue(id == PID_CODEPAGE ? static_cast<int>(word)
                                               : static_cast<int>(static_cast<int16_t>(word)));
            return true;
        }
        case VT_I4: {
            uint32_t number;
            if (!getDWORD(number)) return false;
            value = LxValue(static_cast<int>(number));
            return true;
        }
        case VT_LPSTR: {
            uint32_t length;
            std::string bytes;
            if (!getDWORD(length) || !getBytes(bytes, length)) return false;
            value = LxValue(decode(bytes), UNIT_NONE);
            return true;
        }
        case VT_LPWSTR: {
            UnicodeString text;
            if (!getLPWSTR(text)) return false;
            value = LxValue(text, UNIT_NONE);
            return true;
        }
        default: return false;
    }
}

bool OleSummaryInformation::getLPWSTR(UnicodeString& text) {
    // A count of UTF-16 units, then the units, padded to a multiple of four bytes.
    uint32_t units;
    return getDWORD(units) && getWSTR(text, uint64_t(units) + (units & 1));
}

int OleSummaryInformation::getHyperLinks(std::vector<UnicodeString>& links) {
    for (const OlePropertySection& section : m_sections) {
        if (!section.hasDictionary) continue;
        // The ids that the dictionary names "_PID_HLINKS", found once for the whole table.
        std::set<uint32_t> hyperlinkIds;
        for (const OleDictionaryEntry& name : section.dictionary)
            if (std::strcmp(name.name.c_str(), HYPERLINKS_NAME) == 0) hyperlinkIds.insert(name.propertyId);
        // Ids 0 and 1 are the dictionary and the code page, never a hyperlinks blob.
        for (const OlePropertyEntry& entry : section.properties) {
            if (entry.propertyId <= OleSummaryInformation::PID_CODEPAGE || entry.type != VT_BLOB ||
                !hyperlinkIds.count(entry.propertyId))
                continue;
            const int result = readHyperLinkBlob(entry.valuePosition, links);
            if (result != 0) return result;
        }
    }
    return -1;
}

int OleSummaryInformation::readHyperLinkBlob(size_t position, std::vector<UnicodeString>& links) {
    seek(position);
    uint32_t size, count;
    if (!getDWORD(size) || !getDWORD(count)) return 0;
    int result = 1;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t type;
        if (!getDWORD(type)) return -1;
        if (type == VT_I4) {
            uint32_t ignored;
            if (!getDWORD(ignored)) result = -1;
        } else if (type == VT_LPWSTR) {
            UnicodeString link;
            if (!getLPWSTR(link)) {
                result = -1;
                continue;
            }
            if (!link.isEmpty()) links.push_back(link);
        }
    }
    return result;
}

// ---- OlePropertySet ----

void OlePropertySet::init(OleCompFile* file) {
    OleSummaryInformation summary;
    if (summary.initSummaryInformation(file) <= 0) return;
    const struct {
        unsigned long id;
        UnicodeString& text;
    } fields[] = {
        {OleSummaryInformation::PID_TITLE, m_title},
        {OleSummaryInformation::PID_SUBJECT, m_subject},
        {OleSummaryInformation::PID_AUTHOR, m_author},
        {OleSummaryInformation::PID_KEYWORDS, m_keywords},
    };
    for (const auto& field : fields) {
        LxValue value;
        if (summary.getProperty(field.id, value) > 0) field.text = value.toString();
    }
}

}  // namespace VexoCommon
