// Many threads at once on the library's process-wide tables: the shared name table while it comes
// and goes, documents that share an external DTD and the MathML entities, number formatting built
// for the first time, temporary files, and HTTP redirects recorded in the redirect map. Meant to
// run under ThreadSanitizer, which then also checks that every shared table is read and written
// under its lock; without it the tests still check that every thread got the right answers.
#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/streams/LxTempFile.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxTextNode.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace VexoCommon;

// The loopback server's library is built without ThreadSanitizer, which then cannot see its own
// synchronisation; what it reports there is not the library under test.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}

namespace {

constexpr int THREADS = 8;

/// Starts count threads on body(thread index) at the same moment and waits for all of them.
template <typename Body>
void together(int count, Body body) {
    std::atomic<int> waiting{count};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting > 0) std::this_thread::yield();
            body(i);
        });
    for (std::thread& thread : threads) thread.join();
}

UnicodeString u(const std::string& text) {
    return UnicodeString::fromUTF8(text);
}

/// The text of a document's root element.
UnicodeString rootText(LxDocument& document) {
    UnicodeString text;
    LxElement* root = document.getDocumentElement();
    for (LxNode* child = root ? root->getFirstChild() : nullptr; child; child = child->getNextSibling())
        if (child->getNodeType() == TEXT_NODE) text.append(child->getNodeValue().getStringValue());
    return text;
}

}  // namespace

TEST(Threads, InternNamesWhileTheSharedTableComesAndGoes) {
    together(THREADS, [](int thread) {
        for (int round = 0; round < 200; ++round) {
            if (thread % 2 == 0) {
                // Documents hold the table while they live; the last one dropped deletes it.
                LxPtr<LxDocument> document(new LxDocument());
                document->loadXml(u("<doc-" + std::to_string(round % 7) + " attr='1'/>"), nullptr);
                EXPECT_EQ(document->getDocumentElement()->getNodeName().toString(),
                          u("doc-" + std::to_string(round % 7)));
                continue;
            }
            LxNameTable::addRefSharedNameTable();
            for (int i = 0; i < 20; ++i) {
                const UnicodeString text = u("name-" + std::to_string(i) + "-" + std::to_string(thread % 3));
                const LxName first(text);
                const LxName again(text);
                EXPECT_EQ(first, again);
                EXPECT_FALSE(first.isBuiltin());
                EXPECT_EQ(first.toString(), text);
                EXPECT_EQ(LxName(UnicodeString(u"auto")), LxName(NAME_auto));
            }
            LxNameTable::releaseSharedNameTable();
        }
    });
}

TEST(Threads, DocumentsShareAnExternalDtdAndTheMathMLEntities) {
    pavotest::TempDir folder;
    std::ofstream(folder.root() / "shared.dtd") << "<!ENTITY greeting 'hello from the subset'>\n"
                                                   "<!ENTITY % p '<!ENTITY second \"two\">'> %p;\n";
    const std::string documentPath = folder.path("doc.xml");
    std::ofstream(documentPath) << "<!DOCTYPE r SYSTEM 'shared.dtd'><r>&greeting;,&second;</r>";
    const UnicodeString mathml =
        u"<!DOCTYPE math PUBLIC \"-//W3C//DTD MathML 2.0//EN\" "
        u"\"http://www.w3.org/Math/DTD/mathml2/mathml2.dtd\"><math>&alpha;&InvisibleTimes;</math>";

    together(THREADS, [&](int thread) {
        for (int round = 0; round < 20; ++round) {
            LxPtr<LxDocument> document(new LxDocument());
            if ((thread + round) % 2 == 0) {
                document->load(u(documentPath), nullptr);
                EXPECT_EQ(rootText(*document), u"hello from the subset,two");
            } else {
                document->loadXml(mathml, nullptr);
                EXPECT_EQ(rootText(*document), UnicodeString(u"\u03B1\u2062"));
            }
        }
    });
}

TEST(Threads, FormatNumbersWhileTheTablesAreBuiltForTheFirstTime) {
    const char* const languages[] = {"en", "el", "ru", "ja", "he", "ar", "th", "hi"};
    const char16_t* const formats[] = {u"A",      u"a",      u"i",      u"\u4E00",
                                       u"\u3042", u"\u0391", u"\u05D0", u"\u0E51"};
    // The expected texts, from one thread; then the tables are freed, and every thread asks at once.
    std::vector<UnicodeString> expected;
    for (int i = 0; i < THREADS; ++i)
        expected.push_back(LxUtil::formatNumber(1234 + i, formats[i], LxLang(languages[i])));
    LxUtil::cleanup();

    together(THREADS, [&](int thread) {
        for (int k = 0; k < THREADS; ++k) {
            const int i = (thread + k) % THREADS;
            EXPECT_EQ(LxUtil::formatNumber(1234 + i, formats[i], LxLang(languages[i])), expected[i]);
        }
    });
}

TEST(Threads, TemporaryFilesGetNamesOfTheirOwn) {
    std::mutex guard;
    std::set<std::string> names;
    together(THREADS, [&](int) {
        std::vector<std::unique_ptr<LxTempFile>> files;
        for (int i = 0; i < 25; ++i)
            files.push_back(std::make_unique<LxTempFile>(nullptr, "pavo-thread", ".tmp"));
        std::lock_guard<std::mutex> lock(guard);
        for (const auto& file : files) {
            std::string name;
            file->getFileName().toUTF8String(name);
            EXPECT_TRUE(std::filesystem::exists(name));
            EXPECT_TRUE(names.insert(name).second) << name << " was made twice";
        }
    });
    EXPECT_EQ(names.size(), static_cast<std::size_t>(THREADS * 25));
    for (const std::string& name : names) EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(Threads, RedirectsAreRecordedAndCheckedAtOnce) {
    httplib::Server web;
    web.Get(R"(/from/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect("/to/" + request.matches[1].str(), 302);
    });
    web.Get(R"(/to/(\d+))", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<r/>", "application/xml");
    });
    const int port = web.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread server([&] { web.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    together(THREADS, [&](int thread) {
        for (int i = 0; i < 10; ++i) {
            // Half the threads share each URL, so that the same entry is recorded twice at once.
            const std::string n = std::to_string((thread / 2) * 100 + i);
            LxUri uri(u(base + "/from/" + n));
            std::unique_ptr<std::istream> body(uri.getStream(nullptr, nullptr, true));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(uri.toString(), u(base + "/to/" + n));
            LxUri check(u(base + "/from/" + n));
            EXPECT_TRUE(check.checkRedirection());
            EXPECT_EQ(check.toString(), u(base + "/to/" + n));
        }
    });
    web.stop();
    server.join();
}
