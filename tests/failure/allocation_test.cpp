// A failing allocation at each point of loading and saving a small document: the n-th allocation
// throws std::bad_alloc, for every n until the work needs fewer. Each failure must reach the caller
// as std::bad_alloc, free everything allocated on the way, leave no descriptor open and no lock
// held. This file replaces the global allocator, so it is a program of its own.
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>

#include "failure/FailureSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <sstream>

using namespace VexoCommon;

namespace {

std::atomic<long> g_allocations{0};  // made since the count was last reset
std::atomic<long> g_failAt{0};       // the allocation that fails; 0 for none
std::atomic<long> g_live{0};         // allocated and not yet freed

// A place for a debugger's breakpoint: the allocation that is made to fail.
__attribute__((noinline)) void failAllocation(long n) {
    asm volatile("" ::"r"(n));
    throw std::bad_alloc();
}

void* allocate(std::size_t size) {
    if (g_failAt != 0 && ++g_allocations == g_failAt) failAllocation(g_failAt);
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++g_live;
    return block;
}

void release(void* block) {
    if (!block) return;
    --g_live;
    std::free(block);
}

}  // namespace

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

const UnicodeString DOCUMENT =
    u"<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"entity text\">]>"
    u"<r xmlns=\"urn:r\" xmlns:p=\"urn:p\" a=\"1\" p:b=\"two\"><p:c>text &e; &amp; more</p:c>"
    u"<![CDATA[<raw>]]><d/><?pi data?><!-- note --></r>";

// An output stream over a fixed buffer, which never allocates: a string stream would turn a
// failed allocation of its own into a failed stream.
class FixedOutput : public std::streambuf {
public:
    FixedOutput() { setp(m_bytes, m_bytes + sizeof m_bytes); }
    std::string text() const { return std::string(pbase(), pptr()); }

private:
    char m_bytes[1 << 16];
};

// Loads and saves the document every way the small document allows.
void loadAndSave(const std::string& path) {
    LxPtr<LxDocument> document(new LxDocument());
    document->loadXml(DOCUMENT, nullptr);
    FixedOutput buffer;
    std::ostream out(&buffer);
    document->save(out, nullptr, u"UTF-8");
    document->saveXml(nullptr);
    document->save(UnicodeString::fromUTF8(path), nullptr);

    std::istringstream in(buffer.text());
    LxPtr<LxDocument> pulled(new LxDocument());
    pulled->setPullMode(true);
    pulled->load(in, nullptr);
    pulled->saveXml(nullptr);
}

}  // namespace

TEST(FailingAllocation, EveryPointOfLoadingAndSavingFailsCleanly) {
    failuretest::ScratchFolder folder;
    const std::string path = folder.path("saved.xml");
    loadAndSave(path);  // builds what is built once per process
    const int descriptors = failuretest::openDescriptors();

    int failures = 0;
    for (long n = 1;; ++n) {
        const long live = g_live;
        g_allocations = 0;
        g_failAt = n;
        bool failed = false;
        try {
            loadAndSave(path);
        } catch (const std::bad_alloc&) {
            failed = true;
        } catch (...) {
            g_failAt = 0;
            FAIL() << "allocation " << n << " failed as something else than std::bad_alloc";
        }
        g_failAt = 0;
        EXPECT_EQ(g_live, live) << "allocation " << n << " failing leaked memory";
        EXPECT_EQ(failuretest::openDescriptors(), descriptors)
            << "allocation " << n << " failing left a file open";
        EXPECT_EQ(folder.entries(), 1) << "allocation " << n << " failing left a new version of the file";
        if (!failed) break;
        ++failures;
        ASSERT_LT(n, 1000000) << "never ends";
    }
    EXPECT_GT(failures, 50);

    // Every lock is free again: another thread interns names and loads a document.
    auto other = std::async(std::launch::async, [] {
        LxName name(UnicodeString(u"after-the-failures"));
        LxPtr<LxDocument> document(new LxDocument());
        document->loadXml(DOCUMENT, nullptr);
        return document->getDocumentElement() != nullptr;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a lock is held";
    EXPECT_TRUE(other.get());
}
