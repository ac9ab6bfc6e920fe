// The DTD scanner: the document type declaration's root name and external identifier, the
// declarations of a subset (entity declarations parsed, the others passed over), and conditional
// sections.
#include "xml/parser/XmlDtdScanner.h"

#include <PavoCommon/xml/LxXmlUtil.h>

#include "xml/parser/XmlCharClass.h"

#include <unicode/uchar.h>

#include <filesystem>

namespace VexoCommon {

namespace {

bool isQuote(UChar32 c) {
    return c == '"' || c == '\'';
}

}  // namespace

LxUri absoluteUri(const LxUri& uri) {
    if (uri.isAbsolute()) return uri;
    // The error_code overload reports failure without throwing; the URI is then returned relative,
    // as it came.
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return uri;
    UnicodeString folder = UnicodeString::fromUTF8(cwd.string());
    // URI resolution replaces whatever follows the base's last slash: "a.dtd" against "/work/docs"
    // would give "/work/a.dtd", while "/work/docs/" gives "/work/docs/a.dtd".
    if (!folder.endsWith(u"/")) folder.append(u'/');
    return LxUri(LxUri(folder, LxUri::URISTR_CSS), uri.toString(), LxUri::URISTR_CSS);
}

bool XmlDtdScanner::textEndsWith(const char16_t* tail) const {
    return m_text.endsWith(UnicodeString(tail));
}

// The character returned has been read but is not in m_text yet, so the caller still has to test
// it and then hand it back or append it. END is no character, which is why it is tested for before
// an append or an unread.
UChar32 XmlDtdScanner::requireWhitespace(const UnicodeString& after) {
    const UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, after);
    if (c != END) m_text.append(c);
    appendWhitespace();
    return read();
}

void XmlDtdScanner::appendWhitespace() {
    for (;;) {
        const UChar32 c = read();
        if (!isXmlWhitespace(c)) {
            if (c != END) unread(c);
            return;
        }
        m_text.append(c);
    }
}

// The document type declaration

XmlDtdScanner::Doctype XmlDtdScanner::scanDoctype() {
    UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!DOCTYPE");
    if (c != END) m_text.append(c);
    appendWhitespace();
    LxName prefix, local;
    if (!m_lex.readQName(prefix, local)) reportError(XML_INVALID_DOCTYPE_ROOT);
    const UnicodeString head = UnicodeString(u"<!DOCTYPE ").append(LxXmlUtil::makeQNameStr(prefix, local));
    Doctype doctype;
    c = read();
    if (c != '[' && c != '>' && c != END) {
        if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, head);
        m_text.append(c);
        appendWhitespace();
        c = read();
        if (c != '[' && c != '>' && c != END) {
            unread(c);
            c = readDoctypeExternalId(head, doctype);
        }
    }
    // The "[" or ">" goes back so that scanDeclarations meets it. For "<!DOCTYPE a>" that scan
    // reads ">" at once, its depth falls from 1 to 0 and it ends; a "[" is plain text to it, since
    // depth counts angle brackets alone.
    if (c != END) unread(c);
    scanDeclarations(false);
    return doctype;
}

UChar32 XmlDtdScanner::readDoctypeExternalId(const UnicodeString& head, Doctype& doctype) {
    const UnicodeString keyword = m_lex.readName().toString();
    // Case is ignored here but not in the check below: "public" is reported and, if reading goes
    // on, its public literal is still read as one.
    const bool isPublic = keyword.caseCompare(u"PUBLIC", -1, U_FOLD_CASE_DEFAULT) == 0;
    if (keyword != u"SYSTEM" && keyword != u"PUBLIC") reportError(XML_EXTERNAL_ID_EXPECTED, head);
    UChar32 c = requireWhitespace(UnicodeString(head).append(u' ').append(keyword));
    if (!isPublic) {
        if (!isQuote(c)) {
            reportError(XML_SYSTEM_LITERAL_EXPECTED, UnicodeString(head).append(u" SYSTEM|PUBLIC"));
            return c;
        }
        unread(c);
        doctype.systemId = m_lex.readLiteral(LITERAL_PLAIN);
        return read();
    }
    if (!isQuote(c)) reportError(XML_PUBID_LITERAL_EXPECTED, UnicodeString(head).append(u" PUBLIC"));
    if (c != END) unread(c);
    doctype.publicId = m_lex.readLiteral(LITERAL_PLAIN);
    c = read();
    // A public identifier may stand alone here, while an entity declaration must have a system
    // literal too. systemId then stays empty, and parseDocdecl loads no external subset.
    if (c == '>' || c == END) return c;
    if (!isXmlWhitespace(c))
        reportError(XML_MISSING_WHITESPACE,
                    UnicodeString(head).append(u" PUBLIC \"").append(doctype.publicId).append(u'"'));
    m_text.append(c);
    appendWhitespace();
    c = read();
    // Anything but a quote, such as the "[" of an internal subset, is left to the caller with
    // systemId empty.
    if (isQuote(c)) {
        unread(c);
        doctype.systemId = m_lex.readLiteral(LITERAL_PLAIN);
        c = read();
    }
    return c;
}

// The scan begins inside an open "<", so depth starts at 1. In "<!DOCTYPE a [<!ELEMENT b ANY>]>"
// it goes 1, 2, 1, 0, and the last ">" ends the scan. For an external subset, parseExternalSubset
// has consumed "<!" and put it in m_text, so a call covers one declaration and the loop there
// calls again for the next. Openings and endings are recognised by the tail of m_text, so a kept
// character must be appended before the next one is looked at.
void XmlDtdScanner::scanDeclarations(bool external) {
    SubsetScan scan;
    for (;;) {
        const UChar32 c = read();
        if (c == END) {
            if (!external && !m_lex.in().halted()) reportError(XML_UNTERMINATED_DECLARATION, u"DOCTYPE");
            return;
        }
        if (scan.quote || scan.comment || scan.pi) {
            passQuotedOrComment(c, scan);
        } else {
            const SubsetStep step = scanMarkup(c, external, scan);
            if (step == SubsetStep::DONE) return;
            if (step == SubsetStep::TAKEN) continue;
        }
        // Both branches can bring depth to 0: in an external subset "<!--x-->" is a whole
        // declaration, and passQuotedOrComment closes it. The ">" that ends the scan is not
        // appended.
        if (scan.depth == 0) return;
        m_text.append(c);
    }
}

// At most one of quote, comment and pi is set, because scanMarkup alone sets them and is not
// called while one is. So an apostrophe in a comment opens no literal, and a ">" in a literal
// closes nothing.
void XmlDtdScanner::passQuotedOrComment(UChar32 c, SubsetScan& scan) const {
    if (scan.quote) {
        if (c == scan.quote) scan.quote = 0;
        return;
    }
    if (c != '>') return;
    // c is not in m_text yet, so the text must already end in "--" when ">" comes; the first ">"
    // of "<!-- a > b -->" fails this test and the comment goes on. Its "<" was counted on opening,
    // hence the step down in depth.
    if (scan.comment && textEndsWith(u"--")) {
        scan.comment = false;
        --scan.depth;
    } else if (scan.pi && textEndsWith(u"?")) {
        scan.pi = false;
        --scan.depth;
    }
}

XmlDtdScanner::SubsetStep XmlDtdScanner::scanMarkup(UChar32 c, bool external, SubsetScan& scan) {
    switch (c) {
        case '<': ++scan.depth; break;
        case '>': --scan.depth; break;
        case '"':
        case '\'': scan.quote = c; break;
        case '-':
            // The text holds what came before c: "<!-" and this "-" make "<!--".
            if (textEndsWith(u"<!-")) scan.comment = true;
            break;
        case '?':
            if (textEndsWith(u"<")) scan.pi = true;
            break;
        // The "%" of "<!ENTITY % n" does not come here, since parseEntityDecl reads it; one met
        // here starts a reference.
        case '%': m_lex.readParameterReference(external); return SubsetStep::TAKEN;
        case '[':
            // Conditional sections belong to the external subset and its entities. One that an
            // external entity brings into the internal subset is read as the external subset
            // reads its own: its markup and an ignored section's content are left out of the
            // text, and the "<" counted before no longer counts.
            if (!external && textEndsWith(u"<!")) {
                if (!m_lex.in().inExternalEntity()) {
                    reportError(XML_UNEXPECTED_MARKED_SECTION);
                    break;
                }
                m_text.truncate(m_text.length() - 2);
                --scan.depth;
                parseConditionalSection(scan.includeDepth);
                return SubsetStep::TAKEN;
            }
            break;
        case ']':
            // With no included section open this reads nothing, and the "]" is ordinary text, such
            // as the end of the internal subset.
            if (closeIncludedSection(scan.includeDepth)) return SubsetStep::TAKEN;
            break;
        case 'Y':
            if (textEndsWith(u"<!ENTIT")) {
                // TAKEN skips the append in scanDeclarations, so the last letter of "<!ENTITY" is
                // added here.
                m_text.append(c);
                parseEntityDecl();
                // parseEntityDecl has read and appended the ">", so depth is lowered here and not
                // in the '>' case. In the internal subset it goes from 2 to 1 and the scan
                // continues; in an external one it goes from 1 to 0, and the ">" is cut off again
                // so that the text ends as after other declarations.
                if (textEndsWith(u">") && --scan.depth == 0) {
                    m_text.truncate(m_text.length() - 1);
                    return SubsetStep::DONE;
                }
                return SubsetStep::TAKEN;
            }
            break;
        default: break;
    }
    return SubsetStep::APPEND;
}

void XmlDtdScanner::parseEntityDecl() {
    UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!ENTITY");
    if (c != END) m_text.append(c);
    appendWhitespace();
    bool parameter = false;
    c = read();
    if (c == '%') {
        parameter = true;
        m_text.append(c);
        c = read();
        if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!ENTITY %");
        if (c != END) m_text.append(c);
        appendWhitespace();
    } else if (c != END) {
        unread(c);
    }
    const LxName name = m_lex.readName();
    if (name.isEmpty()) reportError(XML_ENTITY_NAME_EXPECTED, u"!ENTITY ");
    m_text.append(name.toString());
    // Used for error messages only; m_text receives the parts as they are read.
    const UnicodeString head = UnicodeString(u"<!ENTITY ").append(name.toString());
    c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, head);
    if (c != END) m_text.append(c);
    appendWhitespace();
    c = read();
    UnicodeString value;
    const bool external = !isQuote(c);
    if (external) {
        if (c != END) unread(c);
        value = readEntityExternalId(head);
    } else {
        unread(c);
        value = m_lex.readLiteral(LITERAL_ENTITY_VALUE, &m_text);
    }
    // A declaration without a name is still read to its end but declares nothing. An entity with
    // an NDATA part is declared like any other external one; the notation's name only goes into
    // m_text.
    if (!name.isEmpty()) m_entities.declare(name, parameter, external, value);
    if (external && !parameter) readNotationPart(head, value);
    appendWhitespace();
    c = read();
    if (c != '>') reportError(XML_UNEXPECTED_CHARACTER, c == END ? UnicodeString() : UnicodeString(c));
    if (c != END) m_text.append(c);
}

UnicodeString XmlDtdScanner::readEntityExternalId(const UnicodeString& head) {
    const UnicodeString keyword = m_lex.readName().toString();
    m_text.append(keyword);
    if (keyword != u"SYSTEM" && keyword != u"PUBLIC") reportError(XML_EXTERNAL_ID_EXPECTED, head);
    UChar32 c = requireWhitespace(UnicodeString(head).append(u' ').append(keyword));
    if (keyword == u"PUBLIC") {
        if (!isQuote(c)) reportError(XML_PUBID_LITERAL_EXPECTED, UnicodeString(head).append(u" PUBLIC"));
        if (c != END) unread(c);
        const UnicodeString publicId = m_lex.readLiteral(LITERAL_ENTITY, &m_text);
        c = read();
        if (!isXmlWhitespace(c))
            reportError(
                XML_MISSING_WHITESPACE,
                UnicodeString(head).append(u' ').append(keyword).append(u'"').append(publicId).append(u'"'));
        if (c != END) m_text.append(c);
        appendWhitespace();
        c = read();
    }
    if (!isQuote(c)) reportError(XML_SYSTEM_LITERAL_EXPECTED, UnicodeString(head).append(u" SYSTEM|PUBLIC"));
    if (c != END) unread(c);
    UnicodeString systemId = m_lex.readLiteral(LITERAL_PLAIN, &m_text);
    // A declaration in an external subset or entity names its file relative to its own folder,
    // wherever the entity is used later.
    if (m_lex.externalSubset() || m_lex.in().depth() > 0)
        return absoluteUri(LxUri(LxUri(m_lex.in().baseUri(), LxUri::URISTR_CSS), systemId, LxUri::URISTR_CSS))
            .toString();
    // In the document's own internal subset the identifier stays as written; loadExternalSubset
    // resolves it against the document's base when it hands parameter entities to a subset's
    // parser.
    return systemId;
}

void XmlDtdScanner::readNotationPart(const UnicodeString& head, const UnicodeString& systemId) {
    UChar32 c = read();
    // Without white space no NDATA can follow; the character goes back for parseEntityDecl, which
    // checks for the ">".
    if (!isXmlWhitespace(c)) {
        if (c != END) unread(c);
        return;
    }
    m_text.append(c);
    appendWhitespace();
    c = read();
    if (c != END) unread(c);
    if (c == '>') return;
    const UnicodeString quoted = UnicodeString(head).append(u" ... \"").append(systemId).append(u'"');
    const UnicodeString keyword = m_lex.readName().toString();
    if (keyword != u"NDATA") reportError(XML_NDATA_EXPECTED, quoted);
    m_text.append(keyword);
    c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, UnicodeString(quoted).append(u" NDATA"));
    if (c != END) m_text.append(c);
    appendWhitespace();
    m_text.append(m_lex.readName().toString());
}

// Conditional sections

void XmlDtdScanner::parseConditionalSection(int& includeDepth) {
    // "<![" read: the keyword, with white space and parameter-entity references around it.
    auto skipSeparators = [this] {
        // White space and references may alternate, so the loop ends only at another character or
        // at END. In "<![%draft;[" the reference is handled here, before the keyword is read.
        for (;;) {
            m_lex.skipWhitespace();
            const UChar32 c = read();
            if (c != '%') {
                if (c != END) unread(c);
                return;
            }
            m_lex.readParameterReference(true);
        }
    };
    skipSeparators();
    const UnicodeString keyword = m_lex.readName().toString();
    skipSeparators();
    const UChar32 open = read();
    // An included section is only counted: the caller's loop reads its declarations, and
    // closeIncludedSection later takes its "]]>". Whatever is not INCLUDE followed by "[" is
    // passed over below.
    if (keyword == u"INCLUDE" && open == '[') {
        ++includeDepth;
        return;
    }
    // An ignored section ends at its own "]]>": nested sections count, quotes do not.
    int nesting = 1;
    // These are the two characters ahead of c. For the content "a<![b]]>c]]>" nesting goes 1, 2,
    // 1, 0, and the second "]]>" returns. Clearing them after a match keeps one delimiter's
    // characters from counting towards the next.
    UChar32 before = 0, last = 0;
    for (;;) {
        const UChar32 c = read();
        if (c == END) return;
        if (before == '<' && last == '!' && c == '[') {
            ++nesting;
            before = last = 0;
            continue;
        }
        if (before == ']' && last == ']' && c == '>') {
            if (--nesting == 0) return;
            before = last = 0;
            continue;
        }
        before = last;
        last = c;
    }
}

bool XmlDtdScanner::closeIncludedSection(int& includeDepth) {
    if (includeDepth == 0) return false;
    // "]]>" closes the innermost included section.
    const UChar32 c2 = read();
    if (c2 == ']') {
        const UChar32 c3 = read();
        if (c3 == '>') {
            --includeDepth;
            return true;
        }
        // The characters go back last first: after "]]x" the "x" is unread before the second "]",
        // so both are read again in their order.
        if (c3 != END) unread(c3);
    }
    if (c2 != END) unread(c2);
    return false;
}

}  // namespace VexoCommon
