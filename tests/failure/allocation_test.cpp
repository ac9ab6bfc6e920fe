// A failing allocation at each point of the library's main roads: the n-th allocation fails, for
// every n until the work needs fewer. operator new throws std::bad_alloc, and malloc, calloc and
// realloc (which ICU, zlib, libxml2 and the C library call) answer null. Each failure must reach
// the caller as std::bad_alloc or an LxError, or leave a result equal to the one of the unfailed
// work; it must free everything allocated on the way (under LeakSanitizer, checked at each step),
// leave no descriptor open and no lock held. This file replaces the process's allocator, so it
// is a program of its own.
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxMessage.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxKCVStream.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxMSXmlParser.h>

#include "containers/zip/ZipBuilder.h"
#include "failure/FailureSupport.h"
#include "xml/dom/NodeArena.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define PAVO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVO_LEAK_CHECK 1
#endif
#endif
#ifdef PAVO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif
// ThreadSanitizer allocates before any program code can run, and cannot stand behind this
// program's malloc: there, only operator new fails.
#if defined(__SANITIZE_THREAD__)
#define PAVO_NEW_ONLY 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PAVO_NEW_ONLY 1
#endif
#endif

using namespace VexoCommon;

#ifdef PAVO_LEAK_CHECK
// libxml2 itself keeps a few blocks when memory runs out inside its expansion of an entity
// reference (a context and a node of its own making, which nothing outside it ever sees); every
// other block, the library's and the blocks that it asks libxml2 for, is checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:xmlParseReference\n";
}
// libxml2 is built without frame pointers: the full stack of its blocks needs the slow unwinder.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
#endif

// The countdown, and the allocators behind it.
namespace {

std::atomic<long> g_allocations{0};    // made since the count was last reset
std::atomic<long> g_failAt{0};         // the allocation that fails; 0 for none
std::atomic<long> g_live{0};           // blocks of operator new not yet freed
thread_local bool t_counting = false;  // only the test's own thread is counted

// A place for a debugger's breakpoint: the allocation that is made to fail.
__attribute__((noinline)) void injectFailure(long n) {
    asm volatile("" ::"r"(n));
}

bool failsNow() {
    if (!t_counting || g_failAt == 0 || ++g_allocations != g_failAt) return false;
    injectFailure(g_failAt);
    return true;
}

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);

// The allocator that this program's malloc stands before (the C library's, or the sanitizer's).
// Looking it up may itself allocate; those few blocks come from a static pool.
MallocFn g_nextMalloc;
FreeFn g_nextFree;
#ifdef PAVO_NEW_ONLY
bool resolve() {
    g_nextMalloc = std::malloc;
    g_nextFree = std::free;
    return true;
}
#else
CallocFn g_nextCalloc;
ReallocFn g_nextRealloc;
bool g_resolving = false;
alignas(std::max_align_t) char g_pool[4096];
std::size_t g_poolUsed = 0;

void* fromPool(std::size_t size) {
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (g_poolUsed + size > sizeof g_pool) return nullptr;
    void* block = g_pool + g_poolUsed;
    g_poolUsed += size;
    return block;
}

bool resolve() {
    if (g_nextMalloc) return true;
    if (g_resolving) return false;
    g_resolving = true;
    g_nextCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    g_nextRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    g_nextFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    g_nextMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    g_resolving = false;
    return g_nextMalloc != nullptr;
}
#endif

void* allocate(std::size_t size) {
    if (failsNow() || !resolve()) throw std::bad_alloc();
    void* block = g_nextMalloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++g_live;
    return block;
}

void release(void* block) {
    if (!block) return;
    --g_live;
    free(block);
}

}  // namespace

#ifndef PAVO_NEW_ONLY
extern "C" {

void* malloc(std::size_t size) {
    if (!resolve()) return fromPool(size);
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_nextMalloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    if (!resolve()) {
        void* block = count && size > sizeof g_pool / count ? nullptr : fromPool(count * size);
        return block;  // the pool is zero and never reused
    }
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_nextCalloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    if (!resolve()) return nullptr;
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_nextRealloc(block, size);
}

void free(void* block) {
    if (block >= static_cast<void*>(g_pool) && block < static_cast<void*>(g_pool + sizeof g_pool)) return;
    if (block && resolve()) g_nextFree(block);
}

}  // extern "C"
#endif

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}

namespace {

std::string utf8(const UnicodeString& text) {
    std::string out;
    return text.isBogus() ? std::string("(bogus)") : text.toUTF8String(out);
}

// The document of the loads: a DTD with an internal and an external entity, namespaces,
// attributes, text long enough to grow its buffers, CDATA, a PI and a comment.
const std::string DOCUMENT =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"entity text\"><!ENTITY x SYSTEM \"part.ent\">]>"
    "<r xmlns=\"urn:r\" xmlns:p=\"urn:p\" a=\"1\" p:b=\"two &amp; three\"><p:c>text &e; &amp; more "
    "and some more text, enough that its buffer grows once or twice on the way: caf\xC3\xA9 "
    "\xE2\x82\xAC \xF0\x9D\x84\x9E</p:c><![CDATA[<raw>]]><d/><?pi data?><!-- note -->&x;</r>";
const std::string ENTITY = "<x q=\"1\">external</x>";

// An output stream over a fixed buffer, which never allocates: a string stream would turn a
// failed allocation of its own into a failed stream.
class FixedOutput : public std::streambuf {
public:
    FixedOutput() { setp(m_bytes, m_bytes + sizeof m_bytes); }
    std::string text() const { return std::string(pbase(), pptr()); }

private:
    char m_bytes[1 << 16];
};

// The bytes of a file that the road has written; the file is there, so only memory can fail.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::bad_alloc();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The events of a parser's walk, with their texts and attributes.
std::string walk(LxXmlParser& parser) {
    std::string out;
    for (;;) {
        const LxXmlParser::EventType event = parser.nextToken();
        out += std::to_string(event);
        if (event == LxXmlParser::END_DOCUMENT) return out;
        if (event == LxXmlParser::START_TAG || event == LxXmlParser::END_TAG) {
            out += utf8(parser.getNamespace().toString()) + "|" + utf8(parser.getName().toString());
            for (int i = 0; i < parser.getAttributeCount(); ++i)
                out += " " + utf8(parser.getAttributeName(i).toString()) + "=" +
                       utf8(parser.getAttributeValue(i));
        } else {
            out += ":" + utf8(parser.getText());
        }
        out += "\n";
    }
}

// A package with a stored and a deflated part, typed by default and by override, and the
// package's relationship to its main part.
std::string package() {
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    return ziptest::buildZip({{"[Content_Types].xml", types, 8},
                              {"_rels/.rels", rels, 0, true},
                              {"word/document.xml", "<document>words</document>", 8},
                              {"other.xml", "<other/>", 0}});
}

std::string readAll(std::istream* in) {
    if (!in) return "(none)";
    std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    return bytes;
}

// The files of the roads, named before any allocation is made to fail.
struct Files {
    UnicodeString document, saved, package, jar;
    std::string savedPath;
};

// One road through the library, and the text that shows all of its result.
struct Road {
    const char* name;
    std::function<std::string(const Files&)> run;
};

const Road ROADS[] = {
    {"load from text, save to text",
     [](const Files& files) {
         LxPtr<LxDocument> document(new LxDocument());
         document->setBaseUri(files.document);
         document->loadXml(UnicodeString::fromUTF8(DOCUMENT), nullptr);
         return utf8(document->saveXml(nullptr));
     }},
    {"pull load from a stream",
     [](const Files& files) {
         std::istringstream in(DOCUMENT);
         LxPtr<LxDocument> document(new LxDocument());
         document->setBaseUri(files.document);
         document->setPullMode(true);
         document->load(in, nullptr);
         std::string seen;
         for (LxNode* n = document->getDocumentElement()->getFirstChild(); n; n = n->getNextSibling())
             seen += utf8(n->getNodeName()) + ";";
         return seen + utf8(document->saveXml(nullptr));
     }},
    {"load from a file, save to streams and files",
     [](const Files& files) {
         LxPtr<LxDocument> document(new LxDocument());
         document->load(files.document, nullptr);
         FixedOutput buffer;
         std::ostream out(&buffer);
         document->save(out, nullptr, u"ISO-8859-1");
         document->save(files.saved, nullptr, u"UTF-16");
         return buffer.text() + "|" + readFile(files.savedPath);
     }},
    {"the second parser",
     [](const Files& files) {
         LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
         LxUri uri(files.document);
         parser->setInput(uri, UnicodeString(), UnicodeString());
         return walk(*parser);
     }},
    {"probes, conversions and messages",
     [](const Files& files) {
         std::string seen = std::to_string(LxUri(files.document).isGzip()) +
                            std::to_string(OleCompFile::isOLEUri(LxUri(files.package))) + ";";
         std::ifstream in(utf8(files.document), std::ios::binary);
         if (!in) throw std::bad_alloc();  // the file is there: only memory can fail
         LxKCVStream decoded(&in, "ISO-8859-1");
         seen += readAll(&decoded) + ";";
         LxCStr text(UnicodeString::fromUTF8("caf\xC3\xA9 \xE2\x82\xAC"));
         seen += text.convertBytes("ISO-8859-1") + ";" + text.convertBytes("Shift_JIS") + ";";
         return seen + utf8(LxMessage(u"{0} of {1}", u"part", u"whole", u"", u""));
     }},
    {"the ZIP reader and its package layer",
     [](const Files& files) {
         LxZipFile zip(files.package);
         std::string seen =
             std::to_string(zip.getFileEntryCount()) + ";" + std::to_string(zip.detectOOXDocument()) + ";";
         for (unsigned i = 0; i < zip.getFileEntryCount(); ++i) {
             LxZipFileEntry* entry = zip.getFileEntry(i);
             seen += utf8(entry->getFileName()) + "=" + utf8(zip.getContentType(entry)) + ":";
             std::unique_ptr<std::istream> copy(entry->getUncompressedStream(true));
             seen += readAll(copy.get()) + ";";
         }
         std::unique_ptr<std::istream> jar(LxUri(files.jar).getStream(nullptr, nullptr, false));
         return seen + readAll(jar.get());
     }},
};

class FailingAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_folder.path("doc.xml"), std::ios::binary) << DOCUMENT;
        std::ofstream(m_folder.path("part.ent"), std::ios::binary) << ENTITY;
        std::ofstream(m_folder.path("package.zip"), std::ios::binary) << package();
        m_files = {
            m_folder.ufile("doc.xml"), m_folder.ufile("saved.xml"), m_folder.ufile("package.zip"),
            UnicodeString::fromUTF8("jar:file://" + m_folder.path("package.zip") + "!/word/document.xml"),
            m_folder.path("saved.xml")};
    }

    // Runs the road with the n-th allocation failing; the result, or empty with failed set when
    // the failure reached the caller.
    std::string runFailing(const Road& road, long n, bool& failed, bool& reached) {
        failed = false;
        std::string result;
        // The chunks of node memory that earlier runs left pooled go first, so that this run
        // allocates its own (each such allocation takes its turn to fail), and after it, so that
        // what stays pooled does not count as memory kept.
        NodeArena::emptyPool();
        g_allocations = 0;
        g_failAt = n;
        t_counting = true;
        try {
            result = road.run(m_files);
        } catch (const std::bad_alloc&) {
            failed = true;
        } catch (const LxError&) {
            failed = true;
        } catch (...) {
            t_counting = false;
            g_failAt = 0;
            ADD_FAILURE() << road.name << ": allocation " << n << " failed as something else";
            failed = true;
        }
        t_counting = false;
        reached = g_allocations >= n;
        g_failAt = 0;
        NodeArena::emptyPool();
        return result;
    }

    failuretest::ScratchFolder m_folder;
    Files m_files;
};

}  // namespace

// The library's classes derived from ICU's allocate as the rest of C++ does: ICU's own operator
// new would answer null, and the caller would be handed null or a value without its text.
TEST_F(FailingAllocation, ClassesDerivedFromIcuThrowWhenMemoryRunsOut) {
    const UnicodeString text(u"a text long enough to need a buffer of its own, not the inline one");
    const std::function<void()> makes[] = {
        [&] { LxValue value(text, UNIT_LITERAL); },
        [&] { std::unique_ptr<LxCStr> made(new LxCStr(text)); },
        [&] { std::unique_ptr<LxLang> made(new LxLang()); },
        [&] { std::unique_ptr<LxEmptyString> made(new LxEmptyString()); },
        [&] { std::unique_ptr<LxBogusString> made(new LxBogusString()); },
    };
    for (std::size_t i = 0; i < std::size(makes); ++i) {
        g_allocations = 0;
        g_failAt = 1;
        t_counting = true;
        bool threw = false;
        try {
            makes[i]();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        t_counting = false;
        g_failAt = 0;
        EXPECT_TRUE(threw) << "construction " << i;
    }
}

TEST_F(FailingAllocation, EveryStepOfEveryRoadFailsCleanly) {
    for (const Road& road : ROADS) {
        const std::string whole = road.run(m_files);  // and builds what is built once per process
        ASSERT_EQ(road.run(m_files), whole) << road.name;
        const int descriptors = failuretest::openDescriptors();
        const int files = m_folder.entries();
        long steps = 0;
        for (long n = 1;; ++n) {
            const long live = g_live;
            bool failed = false;
            bool reached = false;
            const std::string result = runFailing(road, n, failed, reached);
            if (!reached) break;
            ++steps;
            if (!failed) {
                EXPECT_EQ(result, whole)
                    << road.name << ": allocation " << n << " failed, and the work ended as if whole";
            }
            if (g_live != live) {
                // A table built once per process on the way, or a leak: the same step again must
                // free all that it allocates.
                const long built = g_live;
                runFailing(road, n, failed, reached);
                EXPECT_EQ(g_live, built) << road.name << ": allocation " << n << " failing leaked memory";
            }
            EXPECT_EQ(failuretest::openDescriptors(), descriptors)
                << road.name << ": allocation " << n << " failing left a file open";
            EXPECT_EQ(m_folder.entries(), files)
                << road.name << ": allocation " << n << " failing left a new version of a file beside it";
#ifdef PAVO_LEAK_CHECK
            EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0)
                << road.name << ": allocation " << n << " failing leaked memory";
#endif
            if (HasFailure()) return;
            ASSERT_LT(n, 1000000) << road.name << " never ends";
        }
        EXPECT_GT(steps, 20) << road.name;
        std::cout << road.name << ": " << steps << " allocations failed in turn\n";
    }

    // Every lock is free again: another thread interns names and loads a document.
    auto other = std::async(std::launch::async, [] {
        LxName name(UnicodeString(u"after-the-failures"));
        LxPtr<LxDocument> document(new LxDocument());
        document->loadXml(u"<r>x</r>", nullptr);
        return document->getDocumentElement() != nullptr;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a lock is held";
    EXPECT_TRUE(other.get());
}
