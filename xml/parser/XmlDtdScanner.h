// XmlDtdScanner: reads a document type declaration and the declarations of a DTD subset,
// declaring the entities it finds; the other declarations are passed over, into the text.
#pragma once

#include "xml/parser/XmlEntityTables.h"
#include "xml/parser/XmlErrorReporter.h"
#include "xml/parser/XmlLexer.h"

namespace VexoCommon {

/// A relative URI made absolute against the working directory: what a declaration names keeps
/// its place when it is used from another input, and equal relative names read in different
/// working directories stay different.
LxUri absoluteUri(const LxUri& uri);

class XmlDtdScanner {
public:
    static constexpr UChar32 END = XmlLexer::END;

    /// Reads through lex, declares into entities, reports to errors; text is the text of the
    /// DOCDECL event, which receives the declaration as written.
    XmlDtdScanner(XmlLexer& lex, XmlEntityTables& entities, XmlErrorSink& errors, UnicodeString& text)
        : m_lex(lex), m_entities(entities), m_errors(errors), m_text(text) {}

    /// The external identifier of a document type declaration.
    struct Doctype {
        UnicodeString publicId, systemId;
    };
    /// After "<!DOCTYPE": the root name, the external identifier and the internal subset, up to
    /// and including the closing ">".
    Doctype scanDoctype();
    /// The declarations of a subset, up to the ">" that closes the declaration (the internal
    /// subset) or the end of the input (an external one).
    void scanDeclarations(bool external);
    /// After "<![" in an external subset or an external entity: an included section is entered
    /// (includeDepth counts it), an ignored one passed over to its own "]]>".
    void parseConditionalSection(int& includeDepth);
    /// After "]" in an external subset or an external entity: "]]>" closes the innermost included
    /// section, and true is returned; otherwise what follows the "]" stays to be read.
    bool closeIncludedSection(int& includeDepth);

private:
    UChar32 read() { return m_lex.in().read(); }
    void unread(UChar32 c) { m_lex.in().unread(c); }
    void reportError(unsigned short code, const UnicodeString& a = UnicodeString()) {
        m_errors.reportError(code, a);
    }
    /// Where scanDeclarations stands in a subset's text.
    struct SubsetScan {
        int depth = 1;  // the "<" not yet closed, the document type declaration's own among them
        // The included sections that external entities open in the internal subset (the
        // external subset's own loop counts its sections itself).
        int includeDepth = 0;
        UChar32 quote = 0;  // the quote of the literal being passed over, if any
        bool comment = false, pi = false;
    };
    /// What scanDeclarations does with a character after scanMarkup: keep it in the text, go on
    /// without it (it was read with what it starts), or stop at the end of the subset.
    enum class SubsetStep { APPEND, TAKEN, DONE };
    /// A character inside a literal, comment or processing instruction: only its end counts.
    void passQuotedOrComment(UChar32 c, SubsetScan& scan) const;
    /// A character of the subset's markup outside literals, comments and instructions.
    SubsetStep scanMarkup(UChar32 c, bool external, SubsetScan& scan);
    /// The SYSTEM or PUBLIC identifier of a document type declaration after its root name, into
    /// doctype; gives the character after it.
    UChar32 readDoctypeExternalId(const UnicodeString& head, Doctype& doctype);
    /// After "<!ENTITY": the whole declaration.
    void parseEntityDecl();
    /// The SYSTEM or PUBLIC identifier of an entity declaration after its name; gives the system
    /// identifier, made absolute where the declaration is read from an external file.
    UnicodeString readEntityExternalId(const UnicodeString& head);
    /// The optional NDATA part of an external general entity.
    void readNotationPart(const UnicodeString& head, const UnicodeString& systemId);
    bool textEndsWith(const char16_t* tail) const;
    void appendWhitespace();
    /// Reads the whitespace that must follow a part of a declaration (reporting its absence) into
    /// the text, and returns the character after it.
    UChar32 requireWhitespace(const UnicodeString& after);

    XmlLexer& m_lex;
    XmlEntityTables& m_entities;
    XmlErrorSink& m_errors;
    UnicodeString& m_text;
};

}  // namespace VexoCommon
