// XmlLexer: the pieces of XML that markup and declarations are made of (names, white space,
// quoted literals, character and entity references), read from the input stack it owns.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

#include "xml/parser/XmlEntityTables.h"
#include "xml/parser/XmlErrorReporter.h"
#include "xml/parser/XmlInputStack.h"
#include "xml/parser/XmlNameCache.h"

namespace VexoCommon {

/// How a quoted literal is read.
enum XmlLiteralMode {
    LITERAL_PLAIN = 0,      ///< as written
    LITERAL_ATTRIBUTE = 1,  ///< an attribute value: references expanded, white space normalised
    /// An entity's public identifier, where "%" is an ordinary character: character references
    /// expanded, entity references kept.
    LITERAL_ENTITY = 2,
    LITERAL_ENTITY_VALUE = 3,  ///< an entity's value: as LITERAL_ENTITY, and "%" refers
    LITERAL_RECOVERY = 4,      ///< after a bad name: quoted or not, quotes kept, no report
};

class XmlLexer {
public:
    static constexpr UChar32 END = XmlInputStack::END;

    /// Expands entities from entities and reports to errors; features is the parser's table of
    /// features, read as it changes.
    XmlLexer(XmlEntityTables& entities, XmlErrorSink& errors, const bool* features)
        : m_in(errors, features), m_entities(entities), m_errors(errors), m_features(features) {}

    XmlInputStack& in() { return m_in; }
    const XmlInputStack& in() const { return m_in; }

    /// Whether the input is an external DTD subset, whose entity values may hold parameter
    /// references.
    bool externalSubset() const { return m_externalSubset; }
    void setExternalSubset(bool external) { m_externalSubset = external; }

    LxName intern(const UChar* text, int length) { return m_names.intern(text, length); }
    LxName intern(const UnicodeString& text) { return m_names.intern(text); }

    /// A name; the empty name, with nothing taken, when no name starts here.
    LxName readName();
    /// A name with an optional prefix; false when there is no (local) name.
    bool readQName(LxName& prefix, LxName& local);
    /// Takes the name prefix:local (local alone for no prefix) when it is next in the units at
    /// hand and ends there, as readQName would read it: an end tag most often names the element
    /// that it closes, and this costs a comparison instead of a read and a lookup. False, with
    /// nothing taken, otherwise.
    bool takeQName(LxName prefix, LxName local);
    /// Passes over white space; whether there was any.
    bool skipWhitespace();
    /// Reads a quoted literal; raw, when given, receives the characters as written.
    UnicodeString readLiteral(XmlLiteralMode mode, UnicodeString* raw = nullptr) {
        UnicodeString value;
        readLiteralInto(value, mode, raw);
        return value;
    }
    /// The same, appending the value to value.
    void readLiteralInto(UnicodeString& value, XmlLiteralMode mode, UnicodeString* raw = nullptr);
    /// Reads an attribute's quoted value into value, replacing what it held, as an exact string:
    /// the parser can hand it out as it stands, without a copy of its own.
    void readAttributeValue(UnicodeString& value) {
        if (m_in.takePlainAttributeValue(value)) return;
        m_literal.remove();
        readLiteralInto(m_literal, LITERAL_ATTRIBUTE);
        value = exactString(m_literal.getBuffer(), m_literal.length());
    }
    /// After "&": a character reference appends its character to out and gives the empty name;
    /// a named one gives its name and, when text is given, its text in text.
    LxName parseReference(UnicodeString& out, UnicodeString* text, bool* isCharRef);

    /// An entity's text or system identifier; bogus for an undeclared one unless undeclared
    /// entities are ignored, when it is empty.
    UnicodeString lookupEntity(LxName name, bool parameter) const;
    /// After "%": reads the parameter entity's text or file in front of the input. In an external
    /// subset a broken or undeclared reference is dropped without a report.
    void readParameterReference(bool external);
    /// Opens an external entity in front of the input and reads its text declaration; false when
    /// it was skipped.
    bool pushStream(const UnicodeString& systemId, LxName entity, bool parameter);
    bool pushText(const UnicodeString& text, LxName entity, bool parameter) {
        return m_in.pushText(text, entity, parameter);
    }

private:
    void reportError(unsigned short code, const UnicodeString& a = UnicodeString(),
                     const UnicodeString& b = UnicodeString()) {
        m_errors.reportError(code, a, b);
    }
    UChar32 read() { return m_in.read(); }
    void unread(UChar32 c) { m_in.unread(c); }
    /// After "&" in an entity value: a character reference is expanded, an entity reference kept
    /// as written; raw, when given, receives the reference with the character in decimal.
    void copyEntityValueReference(UnicodeString& value, UnicodeString* raw);
    /// After "&" in an attribute value: the entity's text is read in front of the input.
    void expandInAttribute(UnicodeString& value);
    /// Reads a literal's opening quote, which raw receives; without one, the character stays to be
    /// read and the quote's absence is reported (except in recovery). Gives what was read.
    UChar32 openLiteral(XmlLiteralMode mode, UnicodeString* raw);
    /// At the end of the input inside a literal opened by q: reports it unless in recovery, and
    /// gives whether the end came before the closing quote of a recovered literal.
    bool endUnterminatedLiteral(XmlLiteralMode mode, UChar32 q);
    /// After "&" or "%" (c) in a literal: reads the reference as the mode wants it and gives true,
    /// or gives false when c stands for itself.
    bool readLiteralReference(UChar32 c, UnicodeString& value, XmlLiteralMode mode, UnicodeString* raw);
    /// After "&#": appends the referenced character to out, reporting a malformed reference or a
    /// character that XML does not allow.
    void parseCharacterReference(UnicodeString& out);
    /// After "&" and a character other than "#": reads the name and its ";", and gives the name
    /// and, when text is given, the entity's text in text.
    LxName parseEntityReference(UnicodeString* text);
    void readTextDeclaration();

    XmlInputStack m_in;
    XmlNameCache m_names;
    XmlEntityTables& m_entities;
    XmlErrorSink& m_errors;
    const bool* m_features;
    bool m_externalSubset = false;
    UnicodeString m_scratch;
    UnicodeString m_literal;  // an attribute value that needs the reader: references, line ends
};

}  // namespace VexoCommon
