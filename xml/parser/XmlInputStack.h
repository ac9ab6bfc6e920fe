// XmlInputStack: the pull parser's character source.
//
// The current input and the saved state of the inputs that it interrupts (an entity's text or
// file read in front of the document), the characters pushed back, line and column, the encoding
// of each stream input, and the bounds on entity expansion. Reading normalises line ends to LF and
// reports characters that XML does not allow; an entity's replacement text is read as it stands.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

#include "xml/parser/XmlCharClass.h"
#include "xml/parser/XmlErrorReporter.h"
#include "xml/parser/XmlInput.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace VexoCommon {

/// A string of the units that holds no spare room: what callers keep (document nodes) should
/// carry neither the growth room of the parser's buffers nor a share of them. Throws
/// std::bad_alloc when memory runs out.
inline UnicodeString exactString(const UChar* units, int length) {
    UnicodeString text;
    // The buffer asked for is the string's own (inline when the text is short), so the units are
    // copied once, with none of an append's checks.
    UChar* buffer = text.getBuffer(length);
    if (!buffer) throw std::bad_alloc();
    std::copy(units, units + length, buffer);
    text.releaseBuffer(length);
    return text;
}

class XmlInputStack {
public:
    /// The end mark that read() returns when the input is exhausted; U+FFFF is a character.
    static constexpr UChar32 END = -1;

    /// Expansion may reach this many UTF-16 units before its ratio to the document is checked: a
    /// document may use entities freely, but not to turn kilobytes into gigabytes. Expansion is
    /// every unit read from an entity, each time the entity is used: an internal entity's
    /// replacement text and an external entity's decoded text alike, wherever the latter comes
    /// from (a file, an archive's entry, the network).
    static constexpr long long EXPANSION_FREE_UNITS = 8LL * 1024 * 1024;
    /// Beyond the free amount, expansion may not exceed this multiple of the bytes read from the
    /// document itself.
    static constexpr long long EXPANSION_RATIO = 100;

    /// Reports go to errors; features is the parser's table of features, read as it changes.
    XmlInputStack(XmlErrorSink& errors, const bool* features) : m_errors(errors), m_features(features) {}
    XmlInputStack(const XmlInputStack&) = delete;
    XmlInputStack& operator=(const XmlInputStack&) = delete;
    ~XmlInputStack();

    // Reading

    /// The next character, or END.
    UChar32 read() {
        if (!m_pushback.empty()) {
            const UChar32 c = m_pushback.back();
            m_pushback.pop_back();
            return c;
        }
        XmlInput* in = m_input.get();
        if (in && in->pos < in->end) {
            const UChar u = in->units()[in->pos];
            if (u >= 0x20 && u < 0x7F && !in->isText()) {
                ++in->pos;
                ++m_column;
                return u;
            }
        }
        return readSlow();
    }
    void unread(UChar32 c) { m_pushback.push_back(c); }
    /// The next character of the current input alone: END at its end, where read() would go on
    /// with the input that it interrupts. What is read so and put back stays with this input.
    UChar32 readOwn() { return atInputEnd() ? END : read(); }
    /// The next character without taking it: in place when it is plain ASCII, else read and put
    /// back.
    UChar32 peek() {
        if (m_pushback.empty() && m_input && m_input->pos < m_input->end) {
            const UChar u = m_input->units()[m_input->pos];
            if (u >= 0x20 && u < 0x7F) return u;
        }
        const UChar32 c = read();
        if (c != END) unread(c);
        return c;
    }
    /// Takes the character that peek() returned.
    void skip() { read(); }
    /// Puts text back in front of the input, to be read again from its first character.
    void unreadString(const UnicodeString& text);
    /// Whether a character that text takes without a look (so that the token ahead is text) is
    /// next in the units at hand, with nothing pushed back.
    bool textAhead() const;
    /// Appends to out the run of characters ahead that need no attention under the class mask;
    /// reading stops before the first one that does.
    void scanRun(UnicodeString& out, unsigned char mask);
    /// Reads the first run of a text in content as scanRun(out, CC_TEXT) does. When that run is
    /// the whole text (it stops at "<" or "&" in the units at hand) it goes to whole instead, and
    /// true is returned: as a read-only alias of the units when the look at the token after it
    /// ("<" and one printable ASCII character, or "&") cannot decode more units over them, else
    /// as an exact string. The alias is valid until the parser reads on past that look or closes
    /// the input.
    bool takeText(UnicodeString& whole, UnicodeString& out);
    /// Takes a literal in " or ' whose closing quote is in the units at hand and whose characters
    /// all go into an attribute value as they stand, and sets value to them as an exact string;
    /// false, with nothing taken, for any other literal.
    bool takePlainAttributeValue(UnicodeString& value);

    /// The input whose units come next, for a scan in place; null when characters are pushed
    /// back or there is no input.
    XmlInput* inPlace() { return m_pushback.empty() ? m_input.get() : nullptr; }
    /// Takes the units of in, the input in place, up to p.
    void advanceTo(XmlInput* in, int p) {
        if (!in->isText()) m_column += p - in->pos;
        in->pos = p;
    }

    /// Stops reading: from now on read() gives END.
    void halt() { m_halted = true; }
    bool halted() const { return m_halted; }

    // Where reading is

    int line() const { return m_line; }
    int column() const { return m_column; }
    /// Counts from the first line of the input.
    void startLines() {
        m_line = 1;
        m_column = 0;
    }
    /// The current input's file or URI (empty for a caller's stream), and the base of its
    /// references.
    const UnicodeString& systemId() const { return m_systemId; }
    const UnicodeString& baseUri() const { return m_baseUri; }
    const UnicodeString& encodingName() const { return m_encodingName; }
    /// XML 1.1 reads NEL and the line separator as line ends too.
    void setXml11(bool xml11) { m_xml11 = xml11; }
    /// How many inputs the current one interrupts.
    size_t depth() const { return m_saved.size(); }
    /// Whether an external entity is being read: the current input, or one that it interrupts.
    bool inExternalEntity() const;
    /// The base of the document's own references, whatever input is being read.
    const UnicodeString& documentBaseUri() const {
        return m_saved.empty() ? m_baseUri : m_saved.front().baseUri;
    }
    bool hasInput() const { return m_input != nullptr; }

    // Opening and closing

    /// Forgets the position and the counts of the previous document; the inputs stay.
    void reset();
    /// Reads stream as the document, which owned (when given) is; systemId is empty for a
    /// caller's stream.
    void open(std::istream* stream, std::unique_ptr<std::istream> owned, const UnicodeString& systemId,
              const UnicodeString& baseUri);
    /// Throws unless the document has a first byte (IO_UNEXPECTED_END, or IO_INPUT_ERROR).
    void checkStream();
    /// Closes every input; a document stream that the parser opened goes, a caller's stays known.
    void close();

    /// What rewinding needs to read the document again from its start.
    struct MainInput {
        std::istream* stream = nullptr;
        std::unique_ptr<std::istream> owned;
        UnicodeString systemId, baseUri, encodingName;
        XmlEncodingKind kind = ENCODING_NONE;
    };
    /// Closes every input and gives the document back at its first byte: the caller's stream, or
    /// the parser's own, opened again from its URI when its end has closed it (throws
    /// IO_CANNOT_OPEN_FILE when that fails). No stream when there was no document.
    MainInput rewindMain();
    /// Reads main again as the document, with the encoding it had.
    void restart(MainInput main);

    // Encodings

    /// Looks at the first bytes for a byte-order mark or the shape of "<?xml".
    void detectEncoding();
    /// Decodes the current input in the named encoding: its own decoders or a conversion stream.
    void setInputEncoding(const UnicodeString& name);
    /// Applies an encoding declared by the document or an external entity.
    void applyDeclaredEncoding(const UnicodeString& name, bool textDeclaration);
    /// The encoding is settled: from now on the input decodes in blocks.
    void settle() {
        if (m_input) m_input->settle();
    }

    // Nested inputs

    /// Reads an entity's replacement text in front of the input. False (after a report that ends
    /// the document) when the entity is being expanded already or the expansion grows too large.
    bool pushText(const UnicodeString& text, LxName entity, bool parameter);
    /// Opens an external entity, relative to the current base, in front of the input and detects
    /// its encoding; false when it was skipped (a remote entity that cannot be fetched, or after
    /// a report as for pushText). Throws IO_CANNOT_OPEN_FILE for a file that cannot be opened.
    bool pushStream(const UnicodeString& systemId, LxName entity, bool parameter);

private:
    UChar32 readSlow();
    /// At the end of the input in: true with c the character to read next (END, or one put back
    /// before the input was entered); false when the reading goes on in the input below it.
    bool leaveEndedInput(XmlInput* in, UChar32& c);
    /// c as read from the document or an external entity: line ends counted and made one line
    /// feed, any other character checked and counted in the column.
    UChar32 countCharacter(XmlInput* in, UChar32 c);
    // Whether nothing is pushed back and the current input has no more units.
    bool atInputEnd();
    // Takes the run of in's units from its position that need no attention under mask, counting
    // lines and columns; gives the run's first position (the run ends at in->pos).
    int takeRun(XmlInput* in, unsigned char mask);
    void popInput();
    void saveInput();
    void startInput(std::istream* stream, std::vector<std::unique_ptr<std::istream>> owned);
    bool checkExpansion(LxName entity, bool parameter, long long units);
    // Decodes more units of in; an external entity's units count as expansion. False at the end
    // of in, and when the expansion grows too large (after a report that ends the document).
    bool refill(XmlInput* in);
    long long documentBytes() const;
    void setDetectedEncoding(XmlEncodingKind kind, bool bom);
    // The three beginnings that tell an encoding: a byte-order mark (after its first byte), a
    // zero byte, and "<" (taken) followed by zero bytes or not.
    void detectFromByteOrderMark(int b0);
    void detectFromLeadingZero();
    void detectFromLessThan();
    bool feature(LxXmlParser::Feature f) const { return m_features[f]; }

    XmlErrorSink& m_errors;
    const bool* m_features;

    // The state of an input that another one interrupts.
    struct SavedInput {
        std::unique_ptr<XmlInput> input;
        int line, column;
        UnicodeString systemId, baseUri, encodingName;
        std::vector<UChar32> pushback;
        bool bomSeen;
    };
    std::unique_ptr<XmlInput> m_input;
    std::vector<SavedInput> m_saved;
    std::istream* m_mainStream = nullptr;
    std::unique_ptr<std::istream> m_ownedMainStream;
    std::vector<UChar32> m_pushback;  // read last pushed first
    int m_line = -1;
    int m_column = -1;
    bool m_halted = false;
    bool m_xml11 = false;
    bool m_bomSeen = false;
    UnicodeString m_systemId;
    UnicodeString m_baseUri;
    UnicodeString m_encodingName;
    long long m_expandedUnits = 0;
};

}  // namespace VexoCommon
