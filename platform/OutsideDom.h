// The outside DOM: a document tree parsed whole by the system's XML engine, read through plain
// handles. It knows nothing of the library's types.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace VexoCommon {
namespace platform {

/// A node of an OutsideDocument; valid while the document lives. Null stands for no node.
using OutsideNode = const void*;

/// The node types, numbered as in the DOM.
enum OutsideNodeType : int {
    OUTSIDE_ELEMENT = 1,
    OUTSIDE_ATTRIBUTE = 2,
    OUTSIDE_TEXT = 3,
    OUTSIDE_CDATA = 4,
    OUTSIDE_ENTITY_REFERENCE = 5,
    OUTSIDE_ENTITY = 6,
    OUTSIDE_PROCESSING_INSTRUCTION = 7,
    OUTSIDE_COMMENT = 8,
    OUTSIDE_DOCUMENT = 9,
    OUTSIDE_DOCUMENT_TYPE = 10,
    OUTSIDE_FRAGMENT = 11,
    OUTSIDE_NOTATION = 12,
    OUTSIDE_OTHER = 13,  ///< declarations and whatever else the engine keeps
};

/// Why a load failed: the engine's reason, and the line and column (-1 when unknown).
struct OutsideParseError {
    std::string reason;  ///< UTF-8
    int line = -1;
    int column = -1;
};

/// One attribute of an element, in UTF-8. A namespace declaration is an attribute too: "xmlns"
/// (no prefix) or prefix "xmlns" with the declared prefix as base name, in the xmlns namespace.
struct OutsideAttribute {
    std::string baseName;
    std::string prefix;
    std::string namespaceUri;
    std::string value;
};

/// Reads up to size bytes into buffer; returns the count, 0 at the end, -1 on a failure.
using OutsideReader = int (*)(void* context, char* buffer, int size);

/// Reads an external resource that a document names (its external DTD subset, an external
/// entity): url is the reference resolved against the address of the text that names it. Fills
/// text with the resource's content in UTF-8, without a text declaration; false when it cannot be
/// read.
using OutsideFetcher = bool (*)(void* context, const std::string& url, std::string* text);

/// The bound on entity expansion that a parse keeps in place of the engine's own: expansion may
/// reach freeUnits UTF-16 units, and beyond that at most ratio units per byte of the document and
/// its external DTD subset. Every expansion of an entity's replacement text counts each time,
/// parameter entities and external entities (once read) alike.
struct OutsideExpansionBound {
    long long freeUnits;
    long long ratio;
};

/// A parsed document. Whitespace is kept, entities are expanded in place, nothing is validated
/// and no attribute defaults are added; nothing is printed and no process-wide setting of the
/// engine is changed.
///
/// Limits. The engine's fixed limits on the length of one text, name or attribute value
/// (10,000,000 bytes) and on the nesting of elements (256 levels) are lifted, so that memory
/// bounds them as it bounds the library's own parser. The engine's own checks on entity expansion
/// go with them: the expansion bound given to parse stands in their place, and external resources
/// pass through the fetcher, which bounds their size.
///
/// The engine itself reads nothing but the bytes it is given: with a fetcher, the external DTD
/// subset and each external entity that is referenced are read through it (one that it cannot
/// read fails the parse); without one, nothing external is read and external entities are empty.
class OutsideDocument {
public:
    /// Parses the bytes that read delivers; url names the document (for relative references and
    /// messages). With decodedText the bytes are UTF-16 behind a byte-order mark, text that was
    /// decoded already, and an encoding named in the declaration is not applied. fetch (null for
    /// none) is called with fetchContext. Null on a failure, which error then describes. The
    /// engine running out of memory throws std::bad_alloc; an exception that read or fetch throws
    /// ends the parse and is thrown on from here, with everything of the parse freed.
    static std::unique_ptr<OutsideDocument> parse(OutsideReader read, void* context, const std::string& url,
                                                  OutsideFetcher fetch, void* fetchContext, bool decodedText,
                                                  const OutsideExpansionBound& bound,
                                                  OutsideParseError* error);
    ~OutsideDocument();
    OutsideDocument(const OutsideDocument&) = delete;
    OutsideDocument& operator=(const OutsideDocument&) = delete;

    OutsideNode documentElement() const;

    // Navigation; every one answers null at the end. Attributes are not among the children.
    static OutsideNode firstChild(OutsideNode node);
    static OutsideNode nextSibling(OutsideNode node);
    static OutsideNode parent(OutsideNode node);
    static bool hasChildNodes(OutsideNode node);
    static OutsideNodeType nodeType(OutsideNode node);
    /// The value of a text, CDATA section, comment or processing instruction (its data, without
    /// the target), in UTF-8; false for nodes that have no string value.
    static bool nodeValue(OutsideNode node, std::string* value);
    /// Names of an element, in UTF-8; empty when absent.
    static std::string baseName(OutsideNode node);
    static std::string prefix(OutsideNode node);
    static std::string namespaceUri(OutsideNode node);
    /// The attributes of an element: its namespace declarations first, then the others, each
    /// group in document order.
    static void attributes(OutsideNode element, std::vector<OutsideAttribute>* out);

private:
    struct Impl;
    explicit OutsideDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
}  // namespace VexoCommon
