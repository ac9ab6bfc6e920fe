// LxMSXmlDocument: a document of the outside DOM, which LxMSXmlParser walks; hosts may load one
// themselves and hand it to the parser.
#pragma once

#include <PavoCommon/foundation/LxObjectBase.h>

#include <cstdint>
#include <memory>
#include <string>

namespace VexoCommon {

/// A COM class id.
struct PAVO_EXPORT LxGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    bool operator==(const LxGuid& other) const;
};

/// A whole document parsed by the outside DOM, with the load settings of the MSXML document
/// object. Whitespace is kept, entities are expanded in place, nothing is validated, and nothing is
/// printed; the limits are those that LxMSXmlParser states. The URI is opened as LxUri::getStream
/// opens it (the host's resolver, local files, jar: entries, http and https); the MathML 2.0 DTD
/// at its published locations is served from the library's built-in table and never fetched.
/// Plain UTF-16 strings stand for the BSTR and VARIANT arguments of the COM interface. A document
/// is used by one thread at a time.
class PAVO_EXPORT LxMSXmlDocument : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x3B1C6E52, u"LxMSXmlDocument")

public:
    /// A new document object of the class with that id, whose only reference the result holds:
    /// the DOM documents of MSXML 4.0 and 3.0 are served here; any other class gives null.
    static LxPtr<LxMSXmlDocument> createInstance(const LxGuid& documentClass);

    /// An empty document with the default settings; nothing is loaded.
    LxMSXmlDocument();
    ~LxMSXmlDocument() override;
    LxMSXmlDocument(const LxMSXmlDocument&) = delete;
    LxMSXmlDocument& operator=(const LxMSXmlDocument&) = delete;

    // The load settings. Loading is always synchronous and never validates, whatever is set;
    // whitespace is always preserved.
    void put_async(bool) {}
    void put_preserveWhiteSpace(bool) {}
    void put_validateOnParse(bool) {}
    /// With true (the default) the external DTD subset and each external entity that is referred
    /// to open as the document does, through LxUri; one that cannot be read fails the load.
    /// With false nothing external is read, and external entities expand to nothing.
    void put_resolveExternals(bool resolve) { m_resolveExternals = resolve; }
    /// Accepts "ServerHTTPRequest"; the URI is opened as LxUri opens it in every case.
    void setProperty(const std::u16string& name, bool value);

    /// Loads the document that the URI names, replacing what was loaded before; false when it
    /// cannot be read or parsed, and the parse error then says why and where.
    bool load(const std::u16string& uri);
    /// Loads a document held as text, which counts as decoded already; false as load() is.
    bool loadXML(const std::u16string& text);
    /// A document is held.
    bool isLoaded() const;

    /// The reason, line and column (from 1; -1 when unknown) of the last failed load; empty
    /// reason and -1 after a successful one.
    const std::u16string& getParseErrorReason() const { return m_errorReason; }
    int getParseErrorLine() const { return m_errorLine; }
    int getParseErrorColumn() const { return m_errorColumn; }

private:
    friend class LxMSXmlParser;
    struct Tree;
    bool parse(int (*read)(void*, char*, int), void* context, const std::string& url, bool decodedText);
    // Loads a file of the library's own, opened directly by its path and known to the parse by
    // uri; false as load() is.
    bool loadFile(const std::u16string& path, const std::u16string& uri);
    // Forgets what was loaded and records that what could not be opened; false.
    bool cannotOpen(const std::u16string& what, const std::u16string& message);

    std::unique_ptr<Tree> m_tree;
    std::u16string m_errorReason;
    int m_errorLine = -1;
    int m_errorColumn = -1;
    bool m_resolveExternals = true;
    bool m_decodedText = false;  // load() reads UTF-16 text that was decoded already
};

}  // namespace VexoCommon
