// Output onto a full disk: a small file system of 64 KiB mounted for the test where the process
// may mount one (else those tests are skipped), and /dev/full everywhere, on which every write
// fails with ENOSPC, the error that a full disk gives.
#include <PavoCommon/streams/LxGzipOStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxTempFile.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>

#include "failure/FailureSupport.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

using namespace VexoCommon;
using failuretest::errorCodeOf;
using failuretest::openDescriptors;

namespace {

const UnicodeString FULL_DISK = u"/dev/full";

// A document small enough to sit in an output buffer until the file is closed, and one that
// fills many buffers.
UnicodeString smallDocument() {
    return u"<r a=\"1\">text</r>";
}
UnicodeString largeDocument() {
    UnicodeString xml(u"<r>");
    for (int i = 0; i < 20000; ++i) xml.append(u"<item n=\"some value\">some text</item>");
    return xml.append(u"</r>");
}

}  // namespace

TEST(FullDisk, GzipOutputGoesBadAndReleasesItsFile) {
    ASSERT_TRUE(std::ifstream("/dev/full").good()) << "this system has no /dev/full";
    const int descriptors = openDescriptors();
    {
        LxGzipOStream out(FULL_DISK);
        const std::string chunk(100000, 'x');
        for (int i = 0; i < 10 && out; ++i)
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.flush();
        EXPECT_TRUE(out.bad()) << "a write onto a full disk was reported as done";
    }
    {
        LxGzipOStream out(FULL_DISK);
        out << "a few bytes that fit into the buffer";
        out.flush();  // ends the member: only now do bytes reach the disk
        EXPECT_TRUE(out.bad());
    }
    EXPECT_EQ(openDescriptors(), descriptors);

    // The same stream class still writes where there is room.
    failuretest::ScratchFolder folder;
    {
        LxGzipOStream out(folder.ufile("ok.gz"));
        out << "still works";
    }
    std::ifstream packed(folder.path("ok.gz"), std::ios::binary);
    LxGzipStream in(packed);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "still works");
}

TEST(FullDisk, SaveReportsTheOutputErrorAndTheNextSaveWorks) {
    for (const UnicodeString& xml : {smallDocument(), largeDocument()}) {
        LxPtr<LxDocument> document(new LxDocument());
        document->loadXml(xml, nullptr);
        const int descriptors = openDescriptors();
        EXPECT_EQ(errorCodeOf([&] { document->save(FULL_DISK, nullptr); }), IO_OUTPUT_ERROR)
            << "for a document of " << xml.length() << " characters";
        EXPECT_EQ(openDescriptors(), descriptors);

        // The document dropped the failed serializer: the next save starts afresh.
        failuretest::ScratchFolder folder;
        document->save(folder.ufile("saved.xml"), nullptr);
        LxPtr<LxDocument> again(new LxDocument());
        again->load(folder.ufile("saved.xml"), nullptr);
        EXPECT_EQ(again->saveXml(nullptr), document->saveXml(nullptr));
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

TEST(FullDisk, ATemporaryFileThatCannotBeMadeThrowsAndFreesTheLock) {
    failuretest::ScratchFolder folder;
    const std::string missing = folder.path("no/such/folder/");
    const int descriptors = openDescriptors();
    EXPECT_EQ(errorCodeOf([&] { LxTempFile file(missing.c_str(), "pre", ".tmp"); }),
              IO_CANNOT_CREATE_TEMP_FILE);
    EXPECT_EQ(openDescriptors(), descriptors);

    // The name lock is recursive for its own thread: only another thread shows that it is free.
    const std::string folderPath = folder.root().string() + "/";
    auto other = std::async(std::launch::async, [&] {
        LxTempFile file(folderPath.c_str(), "pre", ".tmp");
        return file.isTempFile();
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the lock is held";
    EXPECT_TRUE(other.get());
    EXPECT_EQ(folder.entries(), 0);  // and the file it made went with it
}

namespace {

/// A tmpfs of 64 KiB mounted on a scratch folder for one test; skipped without the privilege.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (mount("tmpfs", m_folder.root().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            GTEST_SKIP() << "this process may not mount a file system";
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) umount2(m_folder.root().c_str(), MNT_DETACH);
    }
    UnicodeString file(const std::string& name) const { return m_folder.ufile(name); }
    std::string path(const std::string& name) const { return m_folder.path(name); }
    int entries() const { return m_folder.entries(); }

private:
    failuretest::ScratchFolder m_folder;
    bool m_mounted = false;
};

}  // namespace

TEST_F(SmallDisk, SaveThatFillsTheDiskReportsTheOutputErrorAndLeavesTheFileItReplaces) {
    // The document's source, saved over on a disk that has no room for the new version.
    const std::string source = "<r a=\"1\">text</r>";
    std::ofstream(path("large.xml"), std::ios::binary) << source;
    LxPtr<LxDocument> document(new LxDocument());
    document->load(file("large.xml"), nullptr);
    document->getDocumentElement()->appendChild(document->createTextNode(largeDocument()));
    const int descriptors = openDescriptors();
    EXPECT_EQ(errorCodeOf([&] { document->save(file("large.xml"), nullptr); }), IO_OUTPUT_ERROR);
    EXPECT_EQ(openDescriptors(), descriptors);
    std::ifstream kept(path("large.xml"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), source);
    EXPECT_EQ(entries(), 1);  // and the new version left nothing behind

    // Room again: the document saves with a fresh serializer.
    std::filesystem::remove(path("large.xml"));
    LxPtr<LxDocument> small(new LxDocument());
    small->loadXml(smallDocument(), nullptr);
    small->save(file("small.xml"), nullptr);
    LxPtr<LxDocument> again(new LxDocument());
    again->load(file("small.xml"), nullptr);
    EXPECT_EQ(again->saveXml(nullptr), small->saveXml(nullptr));
}

TEST_F(SmallDisk, GzipOutputThatFillsTheDiskGoesBad) {
    const int descriptors = openDescriptors();
    {
        LxGzipOStream out(file("big.gz"));
        std::string noise(200000, '\0');
        unsigned state = 12345;
        for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
        out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
        out.flush();
        EXPECT_TRUE(out.bad());
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}
