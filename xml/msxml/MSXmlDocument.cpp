// LxMSXmlDocument: loading through LxUri into the outside DOM.
#include "platform/OutsideDom.h"
#include "xml/msxml/MSXmlClasses.h"
#include "xml/msxml/MSXmlTree.h"
#include "xml/parser/XmlEntityTables.h"
#include "xml/parser/XmlInputStack.h"

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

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

// An external resource is held whole while it is parsed: this bounds what a hostile server or a
// device file can make the parser hold.
constexpr size_t MAX_EXTERNAL_BYTES = size_t(64) << 20;

// The encoding that a text declaration names, empty when there is none.
std::string declaredEncoding(const std::string& bytes) {
    if (bytes.compare(0, 5, "<?xml") != 0) return std::string();
    size_t end = bytes.find("?>");
    size_t at = bytes.find("encoding", 5);
    if (end == std::string::npos || at == std::string::npos || at > end) return std::string();
    size_t quote = bytes.find_first_of("\"'", at);
    if (quote == std::string::npos || quote > end) return std::string();
    size_t close = bytes.find(bytes[quote], quote + 1);
    if (close == std::string::npos || close > end) return std::string();
    return bytes.substr(quote + 1, close - quote - 1);
}

// The text of an external resource in UTF-8, without its byte-order mark and text declaration:
// decoded by the mark, else by the encoding that the declaration names, else as UTF-8.
bool decodeExternal(const std::string& bytes, std::string* text) {
    std::string codepage = "UTF-8";
    std::string_view start(bytes.data(), std::min<size_t>(bytes.size(), UTF16LE_MARK.size()));
    if (start == UTF16LE_MARK)
        codepage = "UTF-16LE";
    else if (start == UTF16BE_MARK)
        codepage = "UTF-16BE";
    else if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0')
        codepage = "UTF-16LE";
    else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<')
        codepage = "UTF-16BE";
    else if (std::string named = declaredEncoding(bytes); !named.empty())
        codepage = named;
    UnicodeString decoded(bytes.data(), static_cast<int32_t>(bytes.size()), codepage.c_str());
    if (decoded.isBogus()) return false;
    if (decoded.startsWith(UnicodeString(u"\uFEFF"))) decoded.remove(0, 1);
    if (decoded.startsWith(UnicodeString(u"<?xml")) && decoded.length() > 5 &&
        (decoded[5] == u' ' || decoded[5] == u'\t' || decoded[5] == u'\r' || decoded[5] == u'\n')) {
        int32_t end = decoded.indexOf(UnicodeString(u"?>"));
        if (end != -1) decoded.remove(0, end + 2);
    }
    text->clear();
    decoded.toUTF8String(*text);
    return true;
}

// The MathML 2.0 DTD as declarations of the built-in table's entities, made once. A '<' or '&'
// of a replacement text is declared as a character reference, so that the text reads back as
// that character.
const std::string& mathMLDtd() {
    static const std::string dtd = [] {
        std::string out;
        std::string name;
        forEachMathMLEntity([&](const UnicodeString& entity, const UnicodeString& text) {
            name.clear();
            out += "<!ENTITY ";
            out += entity.toUTF8String(name);
            out += " \"";
            for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
                UChar32 c = text.char32At(i);
                char reference[24];
                if (c == '<' || c == '&')
                    std::snprintf(reference, sizeof reference, "&#38;#%d;", static_cast<int>(c));
                else if (c >= 0x20 && c < 0x7F && c != '"' && c != '%')
                    std::snprintf(reference, sizeof reference, "%c", static_cast<char>(c));
                else
                    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
                out += reference;
            }
            out += "\">\n";
        });
        return out;
    }();
    return dtd;
}

// External DTD subsets and entities open as the document does, through LxUri; the MathML 2.0 DTD
// is built in and opens nothing.
bool fetchExternal(void*, const std::string& url, std::string* text) {
    if (isMathML2DtdLocation(UnicodeString::fromUTF8(url))) {
        *text = mathMLDtd();
        return true;
    }
    LxUri uri(UnicodeString::fromUTF8(url), LxUri::URISTR_PLAIN);
    std::unique_ptr<std::istream> in(uri.getStream(nullptr, nullptr, false));
    if (!in) return false;
    std::string bytes;
    char block[8192];
    while (in->read(block, sizeof block), in->gcount() > 0) {
        bytes.append(block, static_cast<size_t>(in->gcount()));
        if (bytes.size() > MAX_EXTERNAL_BYTES) return false;
    }
    if (in->bad()) return false;
    return decodeExternal(bytes, text);
}

}  // namespace

bool LxMSXmlDocument::parse(int (*read)(void*, char*, int), void* context, const std::string& url,
                            bool decodedText) {
    m_tree.reset();
    platform::OutsideParseError error;
    // The same bound on entity expansion as the library's own parser keeps.
    const platform::OutsideExpansionBound bound{XmlInputStack::EXPANSION_FREE_UNITS,
                                                XmlInputStack::EXPANSION_RATIO};
    std::unique_ptr<platform::OutsideDocument> dom =
        platform::OutsideDocument::parse(read, context, url, m_resolveExternals ? fetchExternal : nullptr,
                                         nullptr, decodedText, bound, &error);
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

bool LxMSXmlDocument::cannotOpen(const std::u16string& what, const std::u16string& message) {
    m_tree.reset();
    m_errorReason = u"The system cannot locate the object specified: " + what;
    if (!message.empty()) m_errorReason += u"\n" + message;
    m_errorLine = m_errorColumn = -1;
    return false;
}

bool LxMSXmlDocument::load(const std::u16string& uri) {
    LxUri target(LxCStr(uri), LxUri::URISTR_PLAIN);
    LxUri::ContentInfo info;
    UnicodeString message;
    std::unique_ptr<std::istream> in(target.getStream(&info, &message, true));
    if (!in) return cannotOpen(LxCStr(target.toString()).toVariant(), LxCStr(message).toVariant());
    std::string url;
    target.toString().toUTF8String(url);
    return parse(readStream, in.get(), url, m_decodedText);
}

bool LxMSXmlDocument::loadFile(const std::u16string& path, const std::u16string& uri) {
    LxIFileStream in(path.c_str(), std::ios_base::in | std::ios_base::binary);
    if (!in.is_open()) return cannotOpen(uri, std::u16string());
    std::string url;
    UnicodeString(uri.data(), static_cast<int32_t>(uri.size())).toUTF8String(url);
    return parse(readStream, &in, url, m_decodedText);
}

bool LxMSXmlDocument::loadXML(const std::u16string& text) {
    // The text is already decoded: it goes in as UTF-16 with its byte-order mark, so that an
    // encoding named in its declaration is not applied again.
    std::string bytes(UTF16LE_MARK);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    Bytes input{bytes.data(), bytes.size(), 0};
    return parse(readBytes, &input, std::string(), true);
}

}  // namespace VexoCommon
