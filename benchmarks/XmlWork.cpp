/*
 * Reads a document to its end with the library's pull parser or with expat and returns a sum that
 * depends on what was fetched. The pull functions differ only in how they set the input and share
 * one event loop; the expat ones share a parser object whose callbacks add to its sum. The two
 * sums are built differently, so they are not meant to be equal.
 */
#include "XmlWork.h"

#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {

size_t pullEvents(LxXmlParser& parser) {
    size_t sum = 0;
    for (;;) {
        switch (parser.next()) {
            case LxXmlParser::START_TAG: {
                sum += parser.getName() + parser.getNamespace();
                const int count = parser.getAttributeCount();
                // Values and text add their lengths, names the numbers that the parser returns for
                // them.
                for (int i = 0; i < count; ++i)
                    sum += parser.getAttributeName(i) + parser.getAttributeValue(i).length();
                break;
            }
            case LxXmlParser::TEXT: sum += parser.getText().length(); break;
            case LxXmlParser::END_DOCUMENT: return sum;
            default: break;
        }
    }
}

size_t pullFile(const std::string& path) {
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    parser->setInput(UnicodeString::fromUTF8(path), UnicodeString(), UnicodeString());
    return pullEvents(*parser);
}

size_t pullMemory(const std::string& bytes) {
    // Declared before the parser, so it is destroyed after the parser that reads from it.
    LxArrayIStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    parser->setInput(in, UnicodeString(), UnicodeString());
    return pullEvents(*parser);
}

namespace {

constexpr size_t EXPAT_BLOCK = 64 * 1024;

// Owns one expat parser for one document. expat keeps the address of sum, so the object must not
// be copied or moved.
struct ExpatParser {
    ExpatParser() : parser(XML_ParserCreateNS(nullptr, '\x01')) {
        if (!parser) throw std::bad_alloc();
        XML_SetUserData(parser, &sum);
        XML_SetElementHandler(parser, onStart, nullptr);
        XML_SetCharacterDataHandler(parser, onText);
    }
    ~ExpatParser() { XML_ParserFree(parser); }
    void fail() const {
        throw std::runtime_error(std::string("expat: ") + XML_ErrorString(XML_GetErrorCode(parser)));
    }

    static void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        size_t& sum = *static_cast<size_t*>(data);
        sum += std::strlen(name);
        // The array alternates names and values and ends with a null name, hence the step of two.
        for (; *attributes; attributes += 2) sum += std::strlen(attributes[0]) + std::strlen(attributes[1]);
    }
    static void onText(void* data, const XML_Char*, int length) { *static_cast<size_t*>(data) += length; }

    XML_Parser parser;
    size_t sum = 0;
};

}  // namespace

size_t expatFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path);
    ExpatParser expat;
    for (;;) {
        void* buffer = XML_GetBuffer(expat.parser, EXPAT_BLOCK);
        const size_t read = std::fread(buffer, 1, EXPAT_BLOCK, file.get());
        // Only an empty read marks the end: 100000 bytes arrive as 65536, 34464 and 0, and the
        // last call lets expat report unclosed elements.
        if (XML_ParseBuffer(expat.parser, static_cast<int>(read), read == 0) != XML_STATUS_OK) expat.fail();
        if (read == 0) return expat.sum;
    }
}

size_t expatMemory(const std::string& bytes) {
    ExpatParser expat;
    if (XML_Parse(expat.parser, bytes.data(), static_cast<int>(bytes.size()), true) != XML_STATUS_OK)
        expat.fail();
    return expat.sum;
}

}  // namespace pavobench
