/*
 * Checks how an LxError builds its texts and what the internal functions throwLibError and
 * throwIOError put into the errors they throw. The first tests construct errors directly and read
 * back position, message, code and source. The last one raises errors through caught, which turns
 * a throw into a value, so that tables of codes can be compared row by row. Messages are compared
 * as whole strings, so a change to wording, punctuation or a trailing separator in the library
 * shows up here.
 */
#include <PavoCommon/foundation/LxString.h>

#include <gtest/gtest.h>

#include "foundation/ErrorRaise.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// Returns the error by value, because the thrown object ends with its handler. An exception of
// another type is not caught here and fails the test in the framework. When nothing is thrown, the
// failure is recorded without stopping, and the default error lets the caller's comparisons go on.
LxError caught(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const LxError& error) {
        return error;
    }
    ADD_FAILURE() << "nothing was thrown";
    return LxError();
}

}  // namespace

TEST(Error, PositionAndMessage) {
    LxError none;
    EXPECT_EQ(none.getPositionDescription(), u"");
    EXPECT_EQ(none.getMessage(), u"");

    // Column -1 and the empty URI count as unknown and are left out, but the separator after the
    // line number stays, hence the trailing comma and space. Once both are set, the same error
    // gives all three parts.
    LxError error(0x1801, u"x", u"", 3, -1, u"");
    EXPECT_EQ(error.getPositionDescription(), u"Line 3, ");
    EXPECT_EQ(error.getMessage(), u"x\nLine 3, ");
    error.setColumnNumber(5);
    error.setUri(u"file:///a.xml");
    EXPECT_EQ(error.getMessage(), u"x\nLine 3, Col 5, file:///a.xml");
    EXPECT_EQ(error.getErrorCategory(), LX_ERROR_CATEGORY_XML);

    // setMessage(getMessage()) is the identity; any other ending is kept.
    error.setMessage(error.getMessage());
    EXPECT_EQ(error.getRawMessage(), u"x");
    error.setMessage(u"y\nLine 4, ");
    EXPECT_EQ(error.getRawMessage(), u"y\nLine 4, ");

    // The newline goes only between two non-empty parts: "b" added to an empty message gets none,
    // the empty text changes nothing, and "c" then gives "b\nc".
    LxError appended;
    appended.appendMessage(u"b");
    EXPECT_EQ(appended.getRawMessage(), u"b");
    appended.appendMessage(u"");
    appended.appendMessage(u"c");
    EXPECT_EQ(appended.getRawMessage(), u"b\nc");
}

TEST(Error, ThrowFatalErrorSparesWarnings) {
    // 0x1E1D here and 0x181D below differ only in the bits 0x600, so it is these bits, not the low
    // byte, that separate a code that throws from one that does not. Code 0 must not throw either.
    for (unsigned short code : {0x0, 0x400, 0x1E1D})
        EXPECT_NO_THROW(LxError(code, u"", u"", -1, -1, u"").throwFatalError());
    for (unsigned short code : {0x803, 0x181D})
        EXPECT_THROW(LxError(code, u"", u"", -1, -1, u"").throwFatalError(), LxError);
}

// An out-of-memory exception gets a code and a fixed message of its own, whereas a general one
// keeps its what() text behind a prefix. The second constructor argument becomes the source of the
// error.
TEST(Error, ConvertingConstructors) {
    std::bad_alloc oom;
    LxError memory(oom, u"here");
    EXPECT_EQ(memory.getErrorCode(), LIB_OUT_OF_MEMORY);
    EXPECT_EQ(memory.getRawMessage(), u"Out of memory.");
    std::runtime_error failure("disk on fire");
    LxError other(failure, u"there");
    EXPECT_EQ(other.getErrorCode(), LIB_CPP_EXCEPTION);
    EXPECT_EQ(other.getRawMessage(), u"C++ exception: disk on fire");
    EXPECT_EQ(other.getSource(), u"there");
}

TEST(Error, LibraryAndIoMessages) {
    // One call of throwLibError with its two message arguments, and the raw message and source
    // name that must come out of it.
    struct Case {
        unsigned short code;
        LxErrorSource source;
        const char16_t* a;
        const char16_t* b;
        const char16_t* message;
        const char16_t* sourceName;
    };
    // An empty first argument is replaced by "arg" in messages such as that of 0x803, but 0x80b
    // drops its colon instead and 0x80f keeps the empty quotes. Codes 0x801, 0x805 and 0x80a give
    // only the general text, even when arguments are passed. SOURCE_SERIALIZER_DOCDECL has an
    // empty source name.
    const Case cases[] = {
        {0x803, SOURCE_INSERT_BEFORE, u"", u"", u"SYSTEM ERROR: arg is null.",
         u"VexoCommon::LxNode::insertBefore"},
        {0x806, SOURCE_APPEND_CHILD, u"newChild", u"",
         u"SYSTEM ERROR: newChild is created from a different document.", u"VexoCommon::LxNode::appendChild"},
        {0x80b, SOURCE_SET_NODE_VALUE, u"", u"", u"SYSTEM ERROR: Cannot set a value on node type.",
         u"VexoCommon::LxNode::setNodeValue"},
        {0x80b, SOURCE_SET_NODE_VALUE, u"LxDocument", u"",
         u"SYSTEM ERROR: Cannot set a value on node type: LxDocument", u"VexoCommon::LxNode::setNodeValue"},
        {0x80f, SOURCE_SERIALIZER_END_TAG, u"a", u"b",
         u"SYSTEM ERROR: End tag 'a' does not match the start tag 'b'.",
         u"VexoCommon::XmlSerializerImpl::endTag"},
        {0x805, SOURCE_SERIALIZER_DOCDECL, u"", u"", u"SYSTEM ERROR: LxErrorCodeVEXOLIB", u""},
        {0x804, SOURCE_MSXML_PARSER, u"x", u"", u"SYSTEM ERROR: Argument is out of range.",
         u"VexoCommon::LxMSXmlParser"},
        {0x807, SOURCE_SET_NAMED_ITEM, u"", u"", u"SYSTEM ERROR: arg is not an LxAttr object.",
         u"VexoCommon::AttrNodeMap::setNamedItem"},
        {0x808, SOURCE_SET_NAMED_ITEM_NS, u"newAttr", u"",
         u"SYSTEM ERROR: newAttr is an LxAttr that is already an attribute of another LxElement object.",
         u"VexoCommon::AttrNodeMap::setNamedItemNS"},
        {0x809, SOURCE_REMOVE_CHILD, u"oldChild", u"", u"SYSTEM ERROR: oldChild is not a child of this node.",
         u"VexoCommon::LxNode::removeChild"},
        {0x80c, SOURCE_SERIALIZER_START_DOCUMENT, u"", u"",
         u"SYSTEM ERROR: startDocument() must be called just after setOutput().",
         u"VexoCommon::XmlSerializerImpl::startDocument"},
        {0x80d, SOURCE_SERIALIZER_ATTRIBUTE, u"", u"",
         u"SYSTEM ERROR: attribute() must be called just after startTag().",
         u"VexoCommon::XmlSerializerImpl::attributeSub"},
        {0x80e, SOURCE_SERIALIZER_END_TAG, u"", u"", u"SYSTEM ERROR: Unexpected endTag().",
         u"VexoCommon::XmlSerializerImpl::endTag"},
        {0x80f, SOURCE_SERIALIZER_END_TAG, u"", u"",
         u"SYSTEM ERROR: End tag '' does not match the start tag ''.",
         u"VexoCommon::XmlSerializerImpl::endTag"},
        {0x810, SOURCE_SERIALIZER_DOCDECL, u"", u"", u"SYSTEM ERROR: Unexpected docdecl().", u""},
        {0x812, SOURCE_DO_SAVE, u"", u"", u"SYSTEM ERROR: Unsupported node type.",
         u"VexoCommon::LxDocument::doSave"},
        {0x80a, SOURCE_LOAD_NEXT_NODE, u"a", u"b", u"SYSTEM ERROR: LxErrorCodeVEXOLIB",
         u"VexoCommon::LxDocument::loadNextNode"},
        {0x801, SOURCE_TEMP_FILE, u"", u"", u"SYSTEM ERROR: LxErrorCodeVEXOLIB", u"VexoCommon::LxTempFile"},
    };
    for (const Case& c : cases) {
        LxError error = caught([&] { throwLibError(c.code, c.source, c.a, c.b); });
        EXPECT_EQ(error.getErrorCode(), c.code);
        EXPECT_EQ(error.getRawMessage(), c.message) << utf8(c.message);
        EXPECT_EQ(error.getSource(), c.sourceName);
        // Errors raised this way carry no position: both numbers keep the unknown value -1 and the
        // URI is empty.
        EXPECT_EQ(error.getLineNumber(), -1);
        EXPECT_EQ(error.getColumnNumber(), -1);
        EXPECT_TRUE(error.getUri().isEmpty());
    }
    LxError open = caught([] { throwIOError(0x1003, SOURCE_SERIALIZER_SET_OUTPUT, u"f"); });
    EXPECT_EQ(open.getRawMessage(), u"Cannot open file: f");
    EXPECT_EQ(open.getSource(), u"VexoCommon::XmlSerializerImpl::setOutput");
    // A code without a text of its own falls back to the general one, which for this family has no
    // "SYSTEM ERROR: " prefix.
    EXPECT_EQ(caught([] { throwIOError(0x1008, SOURCE_TEMP_FILE); }).getRawMessage(), u"LxErrorCodeIO");
    const std::pair<unsigned short, const char16_t*> ioCases[] = {
        {0x1003, u"Cannot open file: "},
        {0x1004, u"Unexpected end of input stream."},
        {0x1005, u"Output stream is not set."},
        {0x1006, u"Input stream error."},
        {0x1007, u"Output stream error."},
        {0x100d, u"Cannot remove temporary file: t"},
        {0x100e, u"Cannot create temporary file: t"},
    };
    for (const auto& ioCase : ioCases) {
        const unsigned short code = ioCase.first;
        // 0x1003 is tried without a file name here, which leaves its message ending after the
        // colon. The others get "t", which must appear for the two temporary file codes and must
        // not leak into the messages that take no argument.
        const UnicodeString argument = code == 0x1003 ? u"" : u"t";
        const LxError error = caught([&] { throwIOError(code, SOURCE_PARSER_CHECK_STREAM, argument); });
        EXPECT_EQ(error.getRawMessage(), ioCase.second);
        EXPECT_EQ(error.getErrorCategory(), LX_ERROR_CATEGORY_IO);
    }
    // Ids without a name, a negative one included, give an empty string.
    for (int id : {23, 27, -1})
        EXPECT_TRUE(getErrorSourceName(static_cast<LxErrorSource>(id)).isEmpty()) << id;
}
