// Failures that come from the host's side of the calls: a source stream that ends or throws
// halfway, an error callback that throws, and a node factory that throws. Each ends in an error
// that the caller sees, with the document lock free and the objects usable again.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "failure/FailureSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

using namespace VexoCommon;
using failuretest::errorCodeOf;

namespace {

std::string longDocument() {
    std::string xml = "<r>";
    for (int i = 0; i < 2000; ++i) xml += "<item n=\"" + std::to_string(i) + "\">text</item>";
    return xml + "</r>";
}

/// Serves a text in small pieces and then, at limit, either ends (as a failing read does) or
/// throws from inside the stream buffer.
class BreakingSource : public std::streambuf {
public:
    enum class Break { END, THROW };
    BreakingSource(std::string text, std::size_t limit, Break how)
        : m_text(std::move(text)), m_limit(limit), m_how(how) {}

protected:
    int_type underflow() override {
        if (m_position >= m_limit) {
            if (m_how == Break::THROW) throw std::runtime_error("source broke");
            return traits_type::eof();
        }
        const std::size_t n = std::min<std::size_t>(100, m_limit - m_position);
        char* start = m_text.data() + m_position;
        setg(start, start, start + n);
        m_position += n;
        return traits_type::to_int_type(*start);
    }

private:
    std::string m_text;
    std::size_t m_limit;
    Break m_how;
    std::size_t m_position = 0;
};

/// The document lock is free: a loading step from another thread ends in time (after a failed
/// load the step may meet the failure again).
void expectLockFree(LxDocument& document) {
    auto step = std::async(std::launch::async, [&] {
        try {
            document.loadNextNode();
        } catch (const LxError&) {
        } catch (const std::exception&) {
        }
    });
    ASSERT_EQ(step.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the document lock is held";
    step.get();
}

// Halfway, and between two elements, so that what is missing is the end of the root.
std::size_t halfway(const std::string& xml) {
    return xml.find("</item>", xml.size() / 2) + 7;
}

struct CallbackThrew {};
void throwingCallback(const LxError&, void*) {
    throw CallbackThrew{};
}

/// Refuses to build its third element by throwing.
class ThrowingDocument : public LxDocument {
public:
    int elements = 0;
    int throwAt = 3;
    LxPtr<LxElement> createElementNS(LxName namespaceUri, LxName prefix, LxName localName) override {
        if (++elements == throwAt) throw std::runtime_error("factory refused");
        return LxDocument::createElementNS(namespaceUri, prefix, localName);
    }
    using LxDocument::createElementNS;
};

}  // namespace

TEST(FailingSource, AnInputThatEndsHalfwayIsAnErrorOfTheLoad) {
    const std::string xml = longDocument();
    for (bool pull : {false, true}) {
        BreakingSource source(xml, halfway(xml), BreakingSource::Break::END);
        std::istream in(&source);
        LxPtr<LxDocument> document(new LxDocument());
        document->setPullMode(pull);
        const unsigned short code = errorCodeOf([&] {
            document->load(in, nullptr);
            document->saveXml(nullptr);  // in pull mode, this pulls the rest
        });
        EXPECT_TRUE(code == XML_MISSING_END_TAG || code == IO_INPUT_ERROR) << std::hex << code;
        ASSERT_NE(document->getDocumentElement(), nullptr);  // what was read stays
        expectLockFree(*document);
    }
}

TEST(FailingSource, AnInputThatThrowsHalfwayIsAnErrorOfTheLoad) {
    const std::string xml = longDocument();
    BreakingSource source(xml, halfway(xml), BreakingSource::Break::THROW);
    std::istream in(&source);
    LxPtr<LxDocument> document(new LxDocument());
    // The stream catches what its buffer throws and goes bad; the parser sees a failed input.
    const unsigned short code = errorCodeOf([&] { document->load(in, nullptr); });
    EXPECT_TRUE(code == XML_MISSING_END_TAG || code == IO_INPUT_ERROR) << std::hex << code;
    expectLockFree(*document);

    // A stream that lets its buffer's exceptions through hands them to the caller unchanged.
    BreakingSource rethrowing(xml, halfway(xml), BreakingSource::Break::THROW);
    std::istream strict(&rethrowing);
    strict.exceptions(std::ios::badbit);
    LxPtr<LxDocument> second(new LxDocument());
    EXPECT_THROW(second->load(strict, nullptr), std::exception);
    expectLockFree(*second);
}

TEST(FailingHook, AThrowingCallbackStopsTheParserUntilItStartsOver) {
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    parser->setCallbackError(throwingCallback, nullptr);
    std::istringstream in("<r><a x='1' x='2'/><b/></r>");
    parser->setInput(in, UnicodeString(), UnicodeString());
    EXPECT_EQ(parser->next(), LxXmlParser::START_TAG);
    EXPECT_THROW(parser->next(), CallbackThrew);
    // Stopped: the next step goes to the end, where the open root is reported (and thrown again).
    EXPECT_THROW(parser->next(), CallbackThrew);

    parser->setCallbackError(nullptr, nullptr);
    std::istringstream good("<r><b/></r>");
    parser->setInput(good, UnicodeString(), UnicodeString());
    int events = 0;
    while (parser->next() != LxXmlParser::END_DOCUMENT) ++events;
    EXPECT_EQ(events, 4);
}

TEST(FailingHook, AThrowingCallbackPassesOutOfTheDocumentLoad) {
    LxPtr<LxDocument> document(new LxDocument());
    document->getParser()->setCallbackError(throwingCallback, nullptr);
    EXPECT_THROW(document->loadXml(u"<r><a></b></r>", nullptr), CallbackThrew);
    expectLockFree(*document);

    LxPtr<LxDocument> fresh(new LxDocument());
    fresh->setParser(document->getParser());
    fresh->getParser()->setCallbackError(nullptr, nullptr);
    fresh->loadXml(u"<r><a/></r>", nullptr);
    ASSERT_NE(fresh->getDocumentElement(), nullptr);
    EXPECT_NE(fresh->getDocumentElement()->getFirstChild(), nullptr);
}

TEST(FailingHook, AThrowingFactoryPassesOutAndLeavesTheTreeAndLockUsable) {
    for (bool pull : {false, true}) {
        LxPtr<ThrowingDocument> document(new ThrowingDocument());
        document->setPullMode(pull);
        std::istringstream in("<r><a/><b/><c/></r>");
        EXPECT_THROW(
            {
                document->load(in, nullptr);
                document->saveXml(nullptr);
            },
            std::runtime_error);
        LxElement* root = document->getDocumentElement();
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->getFirstChildFast(), nullptr);  // <a> was built before the refusal
        expectLockFree(*document);

        document->throwAt = -1;
        LxPtr<ThrowingDocument> next(new ThrowingDocument());
        next->throwAt = -1;
        next->setParser(document->getParser());
        next->loadXml(u"<r><a/><b/><c/></r>", nullptr);
        EXPECT_EQ(next->elements, 4);
    }
}
