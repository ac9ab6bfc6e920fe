/*
 * Builds property set streams in memory, wraps them in a compound file and checks what
 * OleSummaryInformation and OlePropertySet read back. A case normally runs from
 * PropertySetBuilder, which encodes the stream, through PropertyFile, which stores it under a
 * summary name and opens it, to an init call and then lookups. The init call has to come first,
 * because it ties the reader to the open file. Results are compared as 1 for success and -1 for
 * failure, and several cases also check that a failed lookup leaves the caller's value as it was.
 * Two cases cap the address space, so that a reader copying shared data over and over fails
 * instead of merely running slowly.
 */
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleSummaryInformation.h>
#include <PavoCommon/values/LxValue.h>

#include "containers/ole/AddressSpaceLimit.h"
#include "containers/ole/CompoundFileBuilder.h"
#include "containers/ole/PropertySetBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VexoCommon;
using oletest::CompoundFileBuilder;
using oletest::PropertySetBuilder;

namespace {

constexpr char16_t SUMMARY[] = u"\x05SummaryInformation";
// The literal is split because a hex escape takes every hex digit that follows it. Written in one
// piece, \x05D would be the single character 0x5D, a closing bracket, and the stream name would be
// wrong. SUMMARY needs no split, since S is not a hex digit.
constexpr char16_t DOCUMENT_SUMMARY[] =
    u"\x05"
    u"DocumentSummaryInformation";

// A compound file in memory holding the given streams.
struct PropertyFile {
    // The archive bytes must be in the string stream before OLEopen runs, as source reads through
    // it. Each pair is a stream name and its raw contents.
    explicit PropertyFile(const std::vector<std::pair<std::u16string, std::string>>& streams) {
        CompoundFileBuilder builder;
        for (const auto& [name, data] : streams) builder.addStream(name, data);
        in.str(builder.build());
        opened = file.OLEopen(&source);
    }
    // The order of these members matters: source keeps the address of in, and file is opened on
    // source. Members are destroyed in reverse, so file goes first while the two objects beneath
    // it still exist.
    std::istringstream in;
    KoStreamIOobj source{&in};
    OleCompFile file;
    bool opened = false;
};

// Runs the whole path for one summary stream and returns its title. The two failures come back as
// different marker texts, so a failed comparison shows whether the stream was refused or only the
// title was not found.
UnicodeString titleOf(const std::string& summaryStream) {
    PropertyFile ole({{SUMMARY, summaryStream}});
    OleSummaryInformation summary;
    if (summary.initSummaryInformation(&ole.file) < 0) return u"<failed>";
    LxValue title;
    if (summary.getProperty(OleSummaryInformation::PID_TITLE, title) < 0) return u"<none>";
    return title.toString();
}

}  // namespace

TEST(PropertySet, DecodesNarrowTextWithTheStreamsCodePage) {
    PropertySetBuilder p;
    // The expected text is often the same while the bytes differ: é is E9 in 1252, C3 A9 in 65001
    // and 8E in 10000. Titles with zero bytes inside are built with an explicit length, because a
    // plain literal would stop at the first zero. The 1200 case holds UTF-16 units in a narrow
    // string, so its 8 bytes give three letters and a terminator.
    const struct {
        const char* what;
        std::string codePage;  // the encoded code-page property, or empty for none
        std::string title;
        UnicodeString expected;
    } cases[] = {
        {"1252", p.i2(1252), "caf\xE9", u"caf\u00E9"},
        {"65001", p.i2(65001), "caf\xC3\xA9", u"caf\u00E9"},
        {"none: cp932", "", "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
        {"10000 with padding", p.i2(10000, 0x1E), "caf\x8E", u"caf\u00E9"},
        {"1200", p.i2(1200), std::string("T\0i\0t\0\0\0", 8), u"Tit"},
        {"949", p.i2(949), "\xC7\xD1", u"\uD55C"},
        {"950", p.i2(950), "\xA4\xA4", u"\u4E2D"},
        {"text ends at its first zero", p.i2(1252), std::string("ab\0cd", 5), u"ab"},
        // Numbers that ICU does not know as "cp" and the number.
        {"28591", p.i2(28591), "caf\xE9", u"caf\u00E9"},
        {"20866", p.i2(20866), "\xF2\xF5", u"\u0420\u0423"},
        {"54936", p.i2(54936), "\x81\x30\x81\x30", u"\u0080"},
        {"51932", p.i2(51932), "\xC6\xFC", u"\u65E5"},
        {"10007", p.i2(10007), "\x80", u"\u0410"},
    };
    for (const auto& c : cases) {
        PropertySetBuilder::Section section;
        // Property 1 carries the code page. Leaving it out altogether, rather than writing an
        // empty value, is what tests the fallback, where 93 FA 96 7B must decode as cp932.
        if (!c.codePage.empty()) section.push_back({1, c.codePage});
        section.push_back({2, p.lpstr(c.title)});
        EXPECT_EQ(titleOf(p.build({section})), c.expected) << c.what;
    }
}

// Ids 10 and 20 hold well-formed integers just as 14 does, so their refusal must depend on the id
// and not on the value. Id 3 is absent from the stream and must fail in the same way.
TEST(PropertySet, AnswersOnlyTheSummaryIdsItKnows) {
    PropertySetBuilder p;
    const std::string stream = p.build({{{1, p.i2(65001)},
                                         {2, p.lpstr("Title")},
                                         {4, p.lpstr("Author")},
                                         {10, p.i4(77)},
                                         {14, p.i4(-3)},
                                         {15, p.vectorI4({1, 2, 3})},
                                         {20, p.i4(5)}}});
    for (bool reversed : {false, true}) {
        PropertySetBuilder q(reversed);
        // The properties are encoded again through q, because the value encoders belong to the
        // builder and the flag has to reach the values as well as the headers.
        const std::string bytes = reversed ? q.build({{{1, q.i2(65001)},
                                                       {2, q.lpstr("Title")},
                                                       {4, q.lpstr("Author")},
                                                       {10, q.i4(77)},
                                                       {14, q.i4(-3)},
                                                       {15, q.vectorI4({1, 2, 3})},
                                                       {20, q.i4(5)}}})
                                           : stream;
        PropertyFile ole({{SUMMARY, bytes}});
        OleSummaryInformation summary;
        ASSERT_EQ(summary.initSummaryInformation(&ole.file), 1) << reversed;
        LxValue value;
        ASSERT_EQ(summary.getProperty(1, value), 1);
        // The code page is stored as a 16-bit integer, and 65001 does not fit a signed one. Read
        // as signed it would come back as 65001 - 65536 = -535.
        EXPECT_EQ(value.getIntegerValue(), 65001) << reversed;
        ASSERT_EQ(summary.getProperty(4, value), 1);
        EXPECT_EQ(value.toString(), u"Author");
        EXPECT_TRUE(value.isUnknownString());
        ASSERT_EQ(summary.getProperty(14, value), 1);
        EXPECT_EQ(value.getIntegerValue(), -3);
        EXPECT_TRUE(value.isNumber());
        ASSERT_EQ(summary.getProperty(15, value), 1);
        EXPECT_EQ(value.getIntegerValue(), 3);  // the last item of the vector
        const LxValue before(42);
        for (unsigned long id : {10ul, 20ul, 3ul}) {
            // The value is reset for every id, so a lookup that fails but still writes is caught.
            // 42 differs from the stored 77 and 5, so neither can pass for it.
            value = before;
            EXPECT_EQ(summary.getProperty(id, value), -1) << id;
            EXPECT_EQ(value.getIntegerValue(), 42) << id;
        }
    }
}

// Ids 2, 4 and 5 must give text, and a vector of strings answers with its last item, as a vector
// of integers does. Ids 6 to 9 are present in the table but have a type, an item count or a length
// that yields no value.
TEST(PropertySet, ReadsUtf16TextAndFindsNothingInWhatItCannotRead) {
    for (bool reversed : {false, true}) {
        PropertySetBuilder p(reversed);
        // Property 9 claims 1000 units, which is 2000 bytes, while a single unit follows. A reader
        // that trusted the length would run past the end of the stream.
        const std::string stream = p.build({{{1, p.i2(1252)},
                                             {2, p.lpwstr(u"Titel \u00E9")},
                                             {4, p.lpwstr(u"ab")},  // three units, padded to four
                                             {5, p.vectorLpwstr({u"k1", u"key two"})},
                                             {6, p.u32(64) + std::string(8, '\x01')},       // a time stamp
                                             {7, p.u32(0x1000 | 3) + p.u32(0)},             // an empty vector
                                             {8, p.u32(11) + p.u32(1)},                     // a boolean
                                             {9, p.u32(31) + p.u32(1000) + p.u16('x')}}});  // cut short
        PropertyFile ole({{SUMMARY, stream}});
        OleSummaryInformation summary;
        ASSERT_EQ(summary.initSummaryInformation(&ole.file), 1);
        const struct {
            unsigned long id;
            const char16_t* expected;
        } texts[] = {{2, u"Titel \u00E9"}, {4, u"ab"}, {5, u"key two"}};
        for (const auto& [id, expected] : texts) {
            LxValue value;
            ASSERT_EQ(summary.getProperty(id, value), 1) << id;
            EXPECT_EQ(value.toString(), expected) << id;
            EXPECT_TRUE(value.isUnknownString()) << id;
        }
        for (unsigned long id : {6ul, 7ul, 8ul, 9ul}) {
            LxValue value(UnicodeString(u"placeholder"));
            // Failure is reported for the single property only: the section still parsed with 1
            // above, and its readable texts were returned.
            EXPECT_EQ(summary.getProperty(id, value), -1) << id << (reversed ? " reversed" : "");
            EXPECT_EQ(value.toString(), u"placeholder") << id;
        }
    }
}

TEST(PropertySet, ReadsTheHyperlinksOfTheDocumentSummary) {
    PropertySetBuilder p;
    using Link = PropertySetBuilder::Link;
    // The link property is found by name through the dictionary of the second section, here id 3.
    // Id 2 has a blob of the same shape under another name, so its text must not appear. In the
    // right blob the items of type 3 and the empty text are skipped, which leaves two links in
    // stream order. The text b#x has three characters but a count of 5, and must still come back
    // as three.
    const std::string stream = p.build({
        {{1, p.i2(1252)}},
        {{0, p.dictionary({{2, "_PID_LINKBASE"}, {3, "_PID_HLINKS"}})},
         {2, p.blob({{31, 0, u"not this one", 12}})},
         {3, p.blob({Link{3, 1, {}, 0}, Link{3, 2, {}, 0}, Link{31, 0, u"http://a/", 9}, Link{3, 4, {}, 0},
                     Link{31, 0, u"", 0}, Link{31, 0, u"b#x", 5}})}},
    });
    PropertyFile ole({{DOCUMENT_SUMMARY, stream}});
    OleSummaryInformation summary;
    ASSERT_EQ(summary.initDocumentSummaryInformation(&ole.file), 1);
    // Starting with one element shows that getHyperLinks appends to the vector and does not clear
    // it.
    std::vector<UnicodeString> links{u"kept"};
    EXPECT_EQ(summary.getHyperLinks(links), 1);
    EXPECT_EQ(links, (std::vector<UnicodeString>{u"kept", u"http://a/", u"b#x"}));
    LxValue value;
    EXPECT_EQ(summary.getProperty(1, value), -1);  // a document summary answers no property

    // The largest count, rounded up to even, is more than the stream holds, not zero units.
    PropertyFile damaged({{DOCUMENT_SUMMARY, p.build({{{0, p.dictionary({{2, "_PID_HLINKS"}})},
                                                       {2, p.blob({Link{31, 0, u"", 0xFFFFFFFF}})}}})}});
    OleSummaryInformation damagedSummary;
    ASSERT_EQ(damagedSummary.initDocumentSummaryInformation(&damaged.file), 1);
    std::vector<UnicodeString> none;
    EXPECT_EQ(damagedSummary.getHyperLinks(none), -1);
    EXPECT_TRUE(none.empty());
}

// A section has one dictionary; a table that names the same one again and again must not copy it
// for every entry (a megabyte of stream would become gigabytes of names).
TEST(PropertySet, RepeatedDictionaryIsReadOnce) {
    if (!oletest::ADDRESS_SPACE_LIMITS) GTEST_SKIP() << "no address space limit under a sanitizer";
    constexpr uint32_t ENTRIES = 65536;
    PropertySetBuilder p;
    std::string dictionary = p.u32(ENTRIES);
    // Each name is an id and a length of zero, 8 bytes in all, so the stream stays small while the
    // number of names is large.
    for (uint32_t i = 0; i < ENTRIES; ++i) dictionary += p.u32(i + 2) + p.u32(0);
    PropertySetBuilder::Section section(ENTRIES, {0, ""});
    section.back().second = dictionary;  // every entry's value starts where this one does
    PropertyFile ole({{DOCUMENT_SUMMARY, p.build({section})}});
    OleSummaryInformation summary;
    int result = 0;
    {
        // The limit lives only in this block, so the checks after it run without it. The compound
        // file was built and opened before, so only the init call has to fit. A copy for each
        // entry would make an allocation fail, which EXPECT_NO_THROW reports.
        oletest::AddressSpaceLimit limit(uint64_t(512) << 20);
        ASSERT_TRUE(limit.isSet());
        EXPECT_NO_THROW(result = summary.initDocumentSummaryInformation(&ole.file));
    }
    EXPECT_EQ(result, 1);
}

// Sections of a sound stream do not share their tables: a section list that names one table
// again and again holds more table entries than the stream, which is damage, not a reason to
// copy the table for every section.
TEST(PropertySet, SectionsSharingOneTableAreReadAsFarAsTheStreamHolds) {
    if (!oletest::ADDRESS_SPACE_LIMITS) GTEST_SKIP() << "no address space limit under a sanitizer";
    constexpr uint32_t SECTIONS = 20000, PROPERTIES = 20000;
    PropertySetBuilder p;
    // The stream is put together by hand because its sections must overlap. The header takes 2 + 2
    // + 4 + 16 + 4 = 28 bytes and ends with the section count.
    std::string stream =
        "\xFE\xFF" + p.u16(0) + p.u32(0x00020006) + std::string(16, '\x11') + p.u32(SECTIONS);
    // The section list takes 20 bytes for each section, a 16-byte id and an offset, so the shared
    // section starts at 28 + 20 × 20000 = 400028. Within it, 8 bytes of size and count and 20000
    // entries of 8 bytes put the only value at 160008. The stream is 560044 bytes long, yet the
    // sections together claim 400 million table entries.
    const uint32_t sectionOffset = 28 + 20 * SECTIONS, tableEnd = 8 + 8 * PROPERTIES;
    for (uint32_t i = 0; i < SECTIONS; ++i) stream += std::string(16, '\x22') + p.u32(sectionOffset);
    stream += p.u32(tableEnd + 8) + p.u32(PROPERTIES);
    // All the ids share one value, so the title, id 2, is the integer 7 stored at the end.
    for (uint32_t i = 0; i < PROPERTIES; ++i) stream += p.u32(i + 2) + p.u32(tableEnd);
    stream += p.i4(7);
    PropertyFile ole({{SUMMARY, stream}});
    OleSummaryInformation summary;
    int result = 0;
    {
        oletest::AddressSpaceLimit limit(uint64_t(512) << 20);
        ASSERT_TRUE(limit.isSet());
        EXPECT_NO_THROW(result = summary.initSummaryInformation(&ole.file));
    }
    // Init reports the damage, but the sections read before it stopped stay usable, so the title
    // can still be looked up.
    EXPECT_EQ(result, -1);
    LxValue title;
    EXPECT_EQ(summary.getProperty(OleSummaryInformation::PID_TITLE, title), 1);
    EXPECT_EQ(title.getIntegerValue(), 7);
}

TEST(PropertySet, PropertySetTakesTheFourTexts) {
    PropertySetBuilder p;
    // Each text is a different letter, so a getter that used another one's id would return the
    // wrong letter.
    PropertyFile ole({{SUMMARY, p.build({{{1, p.i2(1252)},
                                          {2, p.lpstr("T")},
                                          {3, p.lpstr("S")},
                                          {4, p.lpstr("A")},
                                          {5, p.lpstr("K")}}})}});
    OlePropertySet set;
    set.init(&ole.file);
    EXPECT_EQ(set.getTitle(), u"T");
    EXPECT_EQ(set.getSubject(), u"S");
    EXPECT_EQ(set.getAuthor(), u"A");
    EXPECT_EQ(set.getKeywords(), u"K");

    // With no summary stream in the file, OlePropertySet leaves its texts empty, while
    // OleSummaryInformation reports -1 from init.
    PropertyFile none({{u"WordDocument", "x"}});
    OlePropertySet empty;
    empty.init(&none.file);
    EXPECT_EQ(empty.getTitle(), u"");
    OleSummaryInformation summary;
    EXPECT_EQ(summary.initSummaryInformation(&none.file), -1);
}

TEST(PropertySet, DamagedStreamsFailWithoutReadingPastTheirEnd) {
    PropertySetBuilder p;
    const std::string good =
        p.build({{{1, p.i2(1252)}, {2, p.lpstr("Title")}, {15, p.vectorI4({1, 2})}},
                 {{0, p.dictionary({{3, "_PID_HLINKS"}})}, {3, p.blob({{31, 0, u"x", 1}})}}});
    // Every prefix of the stream, and counts and lengths that the stream cannot hold.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        PropertyFile ole({{SUMMARY, good.substr(0, cut)}});
        OleSummaryInformation summary;
        summary.initSummaryInformation(&ole.file);
        LxValue value;
        summary.getProperty(2, value);
        summary.getProperty(15, value);
        std::vector<UnicodeString> links;
        summary.getHyperLinks(links);
    }
    // The offsets follow from the layout of good. The section count is at 24, after 2 + 2 + 4 + 16
    // bytes, and the first section's offset at 28 + 16 = 44. Two list entries end at 28 + 40 = 68,
    // where the first section starts with its size, so the property count is at 72. Three table
    // entries end at 100, the code page takes 8 bytes, and the title has its type at 108 and its
    // length at 112. A change to the properties in good moves these numbers.
    const struct {
        const char* what;
        size_t offset;
        int parsed, title;
    } fields[] = {
        {"section count", 24, -1, -1},
        {"section offset", 44, -1, -1},
        {"property count", 72, -1, -1},
        {"string length", 112, 1, -1},
    };
    for (const auto& field : fields) {
        std::string bad = good;
        // These bytes are 0x7FFFFFFF in little-endian order, the largest positive signed 32-bit
        // number, so adding to it or multiplying it can overflow. A bad string length leaves init
        // at 1 and shows only when the title is asked for.
        bad.replace(field.offset, 4, "\xFF\xFF\xFF\x7F", 4);
        PropertyFile ole({{SUMMARY, bad}});
        OleSummaryInformation summary;
        EXPECT_EQ(summary.initSummaryInformation(&ole.file), field.parsed) << field.what;
        LxValue value;
        EXPECT_EQ(summary.getProperty(2, value), field.title) << field.what;
    }
}

TEST(PropertySet, CopiesShareTheStreamAndCloseItOnce) {
    PropertySetBuilder p;
    PropertyFile ole({{SUMMARY, p.build({{{1, p.i2(1252)}, {2, p.lpstr("Shared")}}})}});
    auto original = std::make_unique<OleSummaryInformation>();
    ASSERT_EQ(original->initSummaryInformation(&ole.file), 1);
    // One copy comes from the copy constructor and the other from assignment to an object that was
    // never initialised, as the two run different code.
    OleSummaryInformation copy(*original);
    OleSummaryInformation assigned;
    assigned = *original;
    // The original goes first, so the copies must keep the shared stream alive by themselves. They
    // are destroyed at the end of the test, before ole, and a second close of the stream would
    // happen there.
    original.reset();
    for (OleSummaryInformation* summary : {&copy, &assigned}) {
        LxValue title;
        ASSERT_EQ(summary->getProperty(OleSummaryInformation::PID_TITLE, title), 1);
        EXPECT_EQ(title.toString(), u"Shared");
    }
}
