// LxMSXmlDocument: loading through LxUri into the outside DOM.
#include "platform/OutsideDom.h"
#include "xml/msxml/MSXmlClasses.h"
#include "xml/msxml/MSXmlTree.h"

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxUri.h>

#include <cstring>
#include <memory>

namespace VexoCommon {

bool LxGuid::operator==(const LxGuid& other) const {
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp(data4, other.data4, sizeof data4) == 0;
}

LxPtr<LxMSXmlDocument> LxMSXmlDocument::createInstance(const LxGuid& documentClass) {
    if (documentClass == DOCUMENT_CLASS_40 || documentClass == DOCUMENT_CLASS_30)
        return LxPtr<LxMSXmlDocument>(new LxMSXmlDocument);
    return nullptr;
}

LxMSXmlDocument::LxMSXmlDocument() = default;
LxMSXmlDocument::~LxMSXmlDocument() = default;

void LxMSXmlDocument::setProperty(const std::u16string&, bool) {}

bool LxMSXmlDocument::isLoaded() const {
    return m_tree && m_tree->dom;
}

namespace {

int readStream(void* context, char* buffer, int size) {
    auto* in = static_cast<std::istream*>(context);
    in->read(buffer, size);
    auto count = static_cast<int>(in->gcount());
    return count == 0 && in->bad() ? -1 : count;
}

struct Bytes {
    const char* data;
    size_t size;
    size_t position;
};

int readBytes(void* context, char* buffer, int size) {
    auto* bytes = static_cast<Bytes*>(context);
    size_t count = std::min<size_t>(static_cast<size_t>(size), bytes->size - bytes->position);
    std::memcpy(buffer, bytes->data + bytes->position, count);
    bytes->position += count;
    return static_cast<int>(count);
}

}  // namespace

bool LxMSXmlDocument::parse(int (*read)(void*, char*, int), void* context, const std::string& url,
                            bool decodedText) {
    m_tree.reset();
    platform::OutsideParseError error;
    std::unique_ptr<platform::OutsideDocument> dom =
        platform::OutsideDocument::parse(read, context, url, m_resolveExternals, decodedText, &error);
    if (!dom) {
        UnicodeString reason = UnicodeString::fromUTF8(error.reason);
        m_errorReason = LxCStr(reason).toVariant();
        m_errorLine = error.line;
        m_errorColumn = error.column;
        return false;
    }
    m_tree = std::make_unique<Tree>();
    m_tree->dom = std::move(dom);
    m_errorReason.clear();
    m_errorLine = m_errorColumn = -1;
    return true;
}

bool LxMSXmlDocument::load(const std::u16string& uri) {
    LxUri target(LxCStr(uri), LxUri::URISTR_PLAIN);
    LxUri::ContentInfo info;
    UnicodeString message;
    std::unique_ptr<std::istream> in(target.getStream(&info, &message, true));
    if (!in) {
        m_tree.reset();
        UnicodeString reason(u"The system cannot locate the object specified: ");
        reason += target.toString();
        if (message.length() != 0) reason += UnicodeString(u"\n") + message;
        m_errorReason = LxCStr(reason).toVariant();
        m_errorLine = m_errorColumn = -1;
        return false;
    }
    std::string url;
    target.toString().toUTF8String(url);
    return parse(readStream, in.get(), url, m_decodedText);
}

bool LxMSXmlDocument::loadXML(const std::u16string& text) {
    // The text is already decoded: it goes in as UTF-16 with its byte-order mark, so that an
    // encoding named in its declaration is not applied again.
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    Bytes input{bytes.data(), bytes.size(), 0};
    return parse(readBytes, &input, std::string(), true);
}

}  // namespace VexoCommon
