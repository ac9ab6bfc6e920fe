/*
 * Checks reference counting and type identity, the built-in and run-time names with their MathML
 * and SVG counterparts, string conversion to code pages, and the library's version,
 * allocation-failure handler and cleanup. Names interned at run time are numbered in order of
 * arrival, so the tests that compare such ids hold the shared table through a HeldTable, which
 * makes numbering begin at NAME_FIRST_RUNTIME. Cleanup damages state shared by the whole process
 * and therefore runs in a child process.
 */
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

using namespace VexoCommon;

namespace {

// Reports its own destruction through a flag of the caller, which must outlive the node.
struct TestNode : LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x12345678, u"TestNode")
    explicit TestNode(bool* deleted) : deleted(deleted) {}
    ~TestNode() override { *deleted = true; }
    bool* deleted;
};

// Can hold another object of its own type, so that one holder may be the sole owner of the next.
struct Holder : LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x1, u"Holder")
    LxPtr<Holder> inner;
};

// Holds the shared table for one test, so that run-time ids start afresh and end with the test.
struct HeldTable {
    // Declare it before the names and private tables of a test: locals are destroyed in reverse
    // order, so the shared table is then released last.
    HeldTable() { LxNameTable::addRefSharedNameTable(); }
    ~HeldTable() { LxNameTable::releaseSharedNameTable(); }
};

}  // namespace

TEST(ObjectIdentity, ReferenceCountsAndIsA) {
    bool deleted = false;
    // A new object starts with no references; the first LxPtr brings the count to 1.
    auto* node = new TestNode(&deleted);
    EXPECT_EQ(node->getRefCount(), 0);
    {
        LxPtr<TestNode> a(node);
        LxPtr<TestNode> b = a;
        EXPECT_EQ(node->getRefCount(), 2);
        b = a;  // the same object: nothing changes
        const LxPtr<TestNode>& self = a;
        a = self;
        EXPECT_EQ(node->getRefCount(), 2);
        // The move hands b's reference to c, so the count stays at 2, now for a and c.
        LxPtr<TestNode> c = std::move(b);
        EXPECT_EQ(node->getRefCount(), 2);
        EXPECT_TRUE(node->isA(0x12345678) && node->isA(LxRCObject::getStaticTypeID()) &&
                    node->isA(LxObjectBase::getStaticTypeID()));
        EXPECT_FALSE(node->isA(0));
        EXPECT_EQ(node->getTypeName(), u"TestNode");
        EXPECT_EQ(node->removeRef(), 1);  // never deletes
        // Puts back the reference just removed. Without it, c's destructor would take the count
        // from 1 to 0 and delete the node, and a's would then touch freed memory.
        node->addRef();
    }
    EXPECT_TRUE(deleted);

    bool alsoDeleted = false;
    (new TestNode(&alsoDeleted))->release();  // from 0 to -1: deleted too
    EXPECT_TRUE(alsoDeleted);
}

TEST(ObjectIdentity, AssigningAnObjectKeptAliveOnlyByTheOldOne) {
    LxPtr<Holder> outer(new Holder);
    outer->inner = new Holder;
    outer = outer->inner;  // the new reference is taken before the old one is dropped
    // The inner holder goes from 1 to 2 when outer takes it, then back to 1 when the old holder
    // dies with its inner pointer. Dropping the old one first would have destroyed both.
    EXPECT_EQ(outer->getRefCount(), 1);
}

TEST(Names, BuiltinVocabulary) {
    struct Case {
        LxNameEnum id;
        const char16_t* text;
    };
    const Case cases[] = {
        {NAME_ANSI_X3_4, u"ANSI_X3.4"},
        {NAME_hash_CMYK, u"#CMYK"},
        {NAME_auto, u"auto"},
        {NAME_false, u"false"},
        {NAME_none, u"none"},
        {NAME_true, u"true"},
        {NAME_zoom, u"zoom"},
        {NAME_cvg, u"cvg"},
        {NAME_math, u"math"},
        {NAME_NS_SVG, u"http://www.w3.org/2000/svg"},
        {NAME_NS_XMLNS, u"http://www.w3.org/2000/xmlns/"},
        {NAME_NS_XML, u"http://www.w3.org/XML/1998/namespace"},
    };
    // Runs parallel to cases and pins the numeric ids: ids[2] = 252 belongs to NAME_auto. A new
    // case needs its number here too, or the loop reads past the end.
    const int ids[] = {1, 180, 252, 589, 1097, 1519, 1643, 261, 1016, 764, 765, 766};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].id, ids[i]);
        EXPECT_EQ(LxNameTable::getSharedNameEnum(cases[i].text), cases[i].id)
            << pavotest::utf8(cases[i].text);
        EXPECT_EQ(LxNameTable::getSharedNameString(cases[i].id), cases[i].text);
    }
    // Lookup is case-sensitive: only the exact text "auto" finds NAME_auto.
    EXPECT_EQ(LxNameTable::getBuiltinNameEnum(u"Auto"), NAME_EMPTY);
    EXPECT_EQ(LxNameTable::getBuiltinNameEnum(u"AUTO"), NAME_EMPTY);
    EXPECT_EQ(LxNameTable::getSharedNameEnum(u""), NAME_EMPTY);
    EXPECT_EQ(LxNameTable::getSharedNameString(NAME_EMPTY), u"");
    EXPECT_EQ(LxNameTable::getSharedNameString(static_cast<LxNameEnum>(-5)), u"");
    EXPECT_TRUE(LxName(NAME_EMPTY).isBuiltin() && LxName(NAME_zoom).isBuiltin());
    EXPECT_FALSE(LxName(NAME_FIRST_RUNTIME).isBuiltin());

    // Every built-in text gives back its own id.
    for (int id = 1; id < NAME_BUILTIN_COUNT; ++id)
        ASSERT_EQ(
            LxNameTable::getBuiltinNameEnum(LxNameTable::getBuiltinNameString(static_cast<LxNameEnum>(id))),
            id);
}

TEST(Names, RuntimeNamesLiveWithTheSharedTable) {
    {
        HeldTable held;
        EXPECT_EQ(LxNameTable::getSharedNameString(NAME_FIRST_RUNTIME), u"");  // nothing interned yet
        const LxName first(u"first-runtime-name");
        EXPECT_EQ(first, NAME_FIRST_RUNTIME);
        EXPECT_EQ(LxName(u"second-runtime-name"), NAME_FIRST_RUNTIME + 1);
        // Interning a known text again returns its first id and uses up no new one, as the empty
        // text at NAME_FIRST_RUNTIME + 2 confirms below.
        EXPECT_EQ(LxName(u"first-runtime-name"), first);
        EXPECT_EQ(first.toString(), u"first-runtime-name");
        EXPECT_EQ(LxNameTable::getSharedNameString(static_cast<LxNameEnum>(NAME_FIRST_RUNTIME + 2)), u"");
        // lookupName only searches. Had it interned the text, the generated name below would not
        // get NAME_FIRST_RUNTIME + 2.
        EXPECT_EQ(LxNameTable::getSharedNameTable()->lookupName(u"never-interned"), NAME_EMPTY);

        // A generated text is interned like other names and so takes the third run-time id. The
        // number inside it rises from 1646 here to 1647 at the next call.
        const LxName generated = LxName::generateID(u"");
        EXPECT_EQ(generated.toString(), u"-N1646");
        EXPECT_EQ(generated, NAME_FIRST_RUNTIME + 2);
        EXPECT_EQ(LxName::generateID(u"p").toString(), u"-p1647");
    }
    HeldTable again;
    EXPECT_EQ(LxName(u"second-runtime-name"), NAME_FIRST_RUNTIME);  // numbering starts afresh
}

TEST(Names, PrivateTablesNumberTheirOwnNames) {
    HeldTable held;
    const LxName shared(u"shared-before-private");
    {
        LxPtr<LxNameTable> own(new LxNameTable);
        EXPECT_EQ(own->getNameLast(), NAME_LAST_BUILTIN);
        // Run-time ids have meaning only within their own table: this one is private-a here, but
        // shared-before-private in the held table.
        EXPECT_EQ(own->getNameEnum(u"private-a"), NAME_FIRST_RUNTIME);
        EXPECT_EQ(own->getNameEnum(u"auto"), NAME_auto);
        EXPECT_EQ(own->getNameEnum(u"private-a"), NAME_FIRST_RUNTIME);
        EXPECT_EQ(own->lookupName(u"private-a"), NAME_FIRST_RUNTIME);
        EXPECT_EQ(own->lookupName(u"private-b"), NAME_EMPTY);
        EXPECT_EQ(own->getNameString(NAME_FIRST_RUNTIME), u"private-a");
        EXPECT_EQ(own->getNameString(static_cast<LxNameEnum>(NAME_FIRST_RUNTIME + 1)), u"");
        EXPECT_EQ(own->getNameString(NAME_none), u"none");
        // Three requests for names, one of them repeated and one built in, have added a single
        // entry.
        EXPECT_EQ(own->getNameLast(), NAME_FIRST_RUNTIME);
        EXPECT_EQ(LxNameTable::getSharedNameTable()->lookupName(u"private-a"), NAME_EMPTY);
    }
    // Deleting a private table leaves the shared one as it was.
    EXPECT_EQ(shared.toString(), u"shared-before-private");
    EXPECT_EQ(LxName(u"shared-before-private"), shared);
}

TEST(Names, ConcurrentInterningAgrees) {
    HeldTable held;
    constexpr int THREADS = 8, NAMES = 2000;
    std::vector<std::vector<LxNameEnum>> ids(THREADS, std::vector<LxNameEnum>(NAMES));
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < NAMES; ++i) {
                // 7 and 2000 share no factor, so i * 7 reaches every n exactly once, while t * 13
                // shifts the start: thread 1 goes 13, 20, 27. All threads thus intern the same
                // names, but meet them at different times.
                const int n = (i * 7 + t * 13) % NAMES;
                // Each thread writes only its own row, so ids needs no lock.
                ids[t][n] = LxName(UnicodeString::fromUTF8("name-" + std::to_string(n)));
                EXPECT_EQ(LxName(NAME_auto).toString(), u"auto");
            }
        });
    for (auto& thread : threads) thread.join();
    // Which thread interns a name first is down to timing, so the rows are compared with each
    // other and not with fixed ids.
    for (int t = 1; t < THREADS; ++t) EXPECT_EQ(ids[t], ids[0]);
    for (int n = 0; n < NAMES; ++n)
        EXPECT_EQ(LxName(ids[0][n]).toString(), UnicodeString::fromUTF8("name-" + std::to_string(n)));
}

TEST(Names, MathMLAndSVG) {
    EXPECT_EQ(MathMLName(LxName(u"mfrac")), 283);
    EXPECT_EQ(MathMLName(LxName(u"mrow")), MATHML_mrow);
    EXPECT_EQ(MATHML_mrow, 306);
    EXPECT_TRUE(MathMLName(LxName(u"not-mathml")).isEmpty());
    EXPECT_EQ(SVGName(LxName(u"svg")), 107);
    EXPECT_EQ(SVGName(LxName(u"path")), SVG_path);
    EXPECT_EQ(LxName(MathMLName(MATHML_math)), NAME_math);
    // An id without a name, such as 509 here or -1 below, converts to NAME_EMPTY.
    EXPECT_EQ(MathMLName::toLxName(static_cast<MathMLNameEnum>(509)), NAME_EMPTY);
    EXPECT_EQ(SVGName::toLxName(static_cast<SVGNameEnum>(-1)), NAME_EMPTY);
    HeldTable held;
    EXPECT_EQ(LxName(MathMLName(MATHML_STIX_LEFT)).toString(),
              u"STIX_LEFT,");  // not built in: a run-time name
    EXPECT_EQ(LxName(MathMLName(MATHML_number_h_unit)).toString(), u"number h-unit");
}

TEST(Strings, SharedConstantsAndCodePageBytes) {
    // Bogus is ICU's invalid state and differs from empty: the empty constant has length 0 but is
    // still valid.
    EXPECT_TRUE(LxBogusString::BOGUS_VALUE.isBogus());
    EXPECT_EQ(LxEmptyString::EMPTY_VALUE.length(), 0);
    EXPECT_FALSE(LxEmptyString::EMPTY_VALUE.isBogus());

    LxCStr empty{UnicodeString()};
    EXPECT_TRUE(empty.getBytes(nullptr).empty());

    LxCStr text(u"\u65e5\u672c");
    const std::string& utf8 = text.getBytes("UTF-8");
    EXPECT_EQ(utf8, "\xe6\x97\xa5\xe6\x9c\xac");
    // A repeated request returns the same string object, so the bytes are kept inside the LxCStr.
    // The reference is not read again once another code page has been asked for.
    EXPECT_EQ(&text.getBytes("UTF-8"), &utf8);
    EXPECT_EQ(text.getBytes("cp932"), "\x93\xfa\x96\x7b");
    // Appending must discard the kept bytes; the same code page is asked for before and after, so
    // stale ones would show.
    text.append(u'!');
    EXPECT_EQ(text.getBytes("cp932"), "\x93\xfa\x96\x7b!");
    EXPECT_TRUE(text.getBytes("no-such-code-page").empty());

    // Built from bytes, the same charset gives back those very bytes, even when they are not canonical.
    LxCStr fromBytes("\xc0\xaf", "UTF-8");
    // C0 AF is an overlong form of '/', which decoding and encoding again would not reproduce.
    EXPECT_EQ(fromBytes.getBytes("UTF-8"), "\xc0\xaf");
    LxCStr copy = fromBytes;
    const LxCStr& self = copy;
    copy = self;
    EXPECT_EQ(copy.getBytes("UTF-8"), "\xc0\xaf");
    EXPECT_EQ(copy, fromBytes);
}

TEST(Library, VersionAndAllocationFailure) {
    EXPECT_EQ(getLibVersion(), 402);
    const std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    try {
        // A new-handler that returns makes operator new try again, so one that frees no memory has
        // to throw or end the program.
        handler();
        FAIL() << "the allocation-failure handler returned";
    } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their allocators abort instead
    try {
        // 2^62 bytes is still below the vector's own size limit on 64-bit platforms, so the
        // request reaches operator new instead of ending in std::length_error.
        std::vector<char> huge(static_cast<size_t>(1) << 62);
        FAIL() << "allocated " << huge.size();
    } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
#endif
}

TEST(Library, CleanupForgetsBuiltinTexts) {
    // The threadsafe style starts the test program afresh for the child, which is sturdier than a
    // bare fork when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if all three hold after cleanup: the text "auto" no longer finds
    // its id, the MathML mapping is gone, and an id still gives its text.
    EXPECT_EXIT(
        {
            LxNameTable::addRefSharedNameTable();
            LxName(u"runtime-before-cleanup");
            cleanup();
            const bool forgotten = LxNameTable::getSharedNameEnum(u"auto") != NAME_auto &&
                                   MathMLName(LxName(NAME_math)).isEmpty() &&
                                   LxName(NAME_auto).toString() == u"auto";
            std::exit(forgotten ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
