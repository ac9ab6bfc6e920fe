// XmlSerializerImpl, the library's writer of XML.
#pragma once

#include <PavoCommon/xml/LxXmlSerializer.h>

#include "xml/namespaces/NamespaceManager.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VexoCommon {

/// The bytes that a serializer holds for its stream. Unlike a std::string it makes room without
/// filling it, so that the loops that encode text write straight into it.
class PendingBytes {
public:
    /// Room for at least n bytes after the ones held; commit() then keeps those written there.
    char* room(size_t n) {
        if (m_capacity - m_size < n) grow(n);
        return m_data.get() + m_size;
    }
    void commit(size_t n) { m_size += n; }
    void append(const char* bytes, size_t n) {
        if (n == 0) return;  // before the first room there is no block to copy to
        std::memcpy(room(n), bytes, n);
        m_size += n;
    }
    void push_back(char c) {
        *room(1) = c;
        ++m_size;
    }
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    /// Forgets the bytes and keeps the room.
    void clear() { m_size = 0; }

private:
    void grow(size_t n);

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

/// Writes XML in UTF-8, US-ASCII (other characters as references) or Shift_JIS. Bytes collect in
/// a buffer of its own and go to the stream in blocks, at flush() and when the output closes; a
/// stream that fails is reported by the next call that checks it, and at the latest by
/// endDocument(). From then on the serializer no longer refers to that stream: every later call
/// that writes reports the failure again, up to the next setOutput().
///
/// A file named to setOutput() is written as a new file beside it, which endDocument() puts in its
/// place once complete; an output given up before (a failure, the next setOutput(), destruction)
/// leaves the file as it was and removes the new one. What cannot be replaced so (a device, a
/// pipe) is written in place.
class XmlSerializerImpl final : public LxXmlSerializer {
    LX_DECLARE_TYPE(LxXmlSerializer, 0x5695E1FB, u"XmlSerializerImpl")

public:
    XmlSerializerImpl();
    ~XmlSerializerImpl() override;

    void setOutput(const UnicodeString& fileName, const UnicodeString& encoding) override;
    void setOutput(std::ostream& out, const UnicodeString& encoding) override;
    void startDocument(const UnicodeString& encoding, const UnicodeString& standalone) override;
    void endDocument() override;
    void setPrefix(LxName prefix, LxName namespaceUri) override;
    LxName getPrefix(LxName namespaceUri, bool generatePrefix) override;
    int getDepth() override;
    LxName getNamespace() override;
    LxName getName() override;
    LxXmlSerializer* startTag(LxName namespaceUri, LxName prefix, LxName name) override;
    LxXmlSerializer* startTag(LxName namespaceUri, LxName name) override;
    LxXmlSerializer* attribute(LxName namespaceUri, LxName prefix, LxName name,
                               const UnicodeString& value) override;
    LxXmlSerializer* attribute(LxName namespaceUri, LxName name, const UnicodeString& value) override;
    LxXmlSerializer* endTag(LxName namespaceUri, LxName name) override;
    LxXmlSerializer* text(const UChar* buffer, int start, int length) override;
    LxXmlSerializer* text(const UnicodeString& text) override;
    void cdsect(const UnicodeString& text) override;
    void entityRef(const UnicodeString& name) override;
    void processingInstruction(const UnicodeString& text) override;
    void comment(const UnicodeString& text) override;
    void docdecl(const UnicodeString& text) override;
    void ignorableWhitespace(const UnicodeString& text) override;
    void flush() override;
    void setGenerator(const UnicodeString& text) override;

    /// The generator text of a new serializer.
    static const char16_t DEFAULT_GENERATOR[];

    /// Where writeEscaped() writes, which fixes what each ASCII unit becomes; public for the
    /// table of replacements that is built from it. In every context the control characters
    /// other than TAB, LF and CR are dropped, since XML 1.0 cannot hold them.
    enum Context {
        CONTEXT_VERBATIM,   ///< the text of a comment, instruction or declaration: units as they are
        CONTEXT_TEXT,       ///< character data: &, <, > and CR as references
        CONTEXT_ATTRIBUTE,  ///< a quoted attribute value: also ", TAB and LF as references
        CONTEXTS            ///< the number of contexts
    };

private:
    /// Positions in the call sequence.
    enum State {
        STATE_NO_OUTPUT = 0,
        STATE_OUTPUT_SET = 1,
        STATE_DECLARED = 2,
        STATE_ENDED = 3,
        STATE_CLOSED = 4,
        STATE_PREFIXES = 5,
        STATE_TAG_OPEN = 6,
        STATE_TAG_ATTRIBUTES = 7,
        STATE_TAG_CLOSED = 8,
        STATE_END_TAG = 9,
        STATE_EMPTY_TAG = 10,
        STATE_TEXT = 11,
    };
    enum OutputEncoding { OUTPUT_UTF8, OUTPUT_ASCII, OUTPUT_SHIFT_JIS };

    void reset();
    /// Takes out as the output of a new document, with the encoding given for it.
    void takeOutput(std::ostream* out, const UnicodeString& encoding);
    /// Raises the failure of the output, or IO_OUTPUT_NOT_SET without one, and hands the stream a
    /// block once that many bytes are pending.
    void checkStream() {
        // Inline, what nearly every call finds: an output that has not failed, and room.
        if (m_output && m_pending.size() < OUTPUT_BLOCK && !m_output->fail()) return;
        checkStreamFully();
    }
    void checkStreamFully();
    /// Bytes are handed to the stream in blocks of about this size.
    static constexpr size_t OUTPUT_BLOCK = 16384;
    /// Writes what is pending, flushes and lets go of the output, closing a file of its own, which
    /// then takes the place of the file it replaces when complete, and is removed otherwise.
    /// Raises IO_OUTPUT_ERROR when a write, the flush, the close or the replacement fails.
    void closeOutput(bool complete);
    /// Lets go of an output that has failed, and raises IO_OUTPUT_ERROR.
    [[noreturn]] void outputFailed();
    bool closeStartTag(bool empty);
    void writeStartTag(LxName namespaceUri, LxName prefix, LxName name, bool choosePrefix);
    void attributeSub(LxName namespaceUri, LxName prefix, LxName name, const UnicodeString& value,
                      bool choosePrefix);

    /// A prefix for namespaceUri that is in force for the whole open tag: wanted when it can be
    /// bound so, else one bound already, else a new one; declared when needed.
    LxName usablePrefix(LxName namespaceUri, LxName wanted, bool allowDefault);
    /// Whether prefix may be bound to namespaceUri on the open tag without changing what the tag
    /// has used so far.
    bool canBind(LxName prefix, LxName namespaceUri) const;
    /// Whether a declaration may be written at all: xml and xmlns keep their own namespaces, those
    /// namespaces take no other prefix, and XML 1.0 cannot undeclare a prefix.
    static bool isDeclarable(LxName prefix, LxName namespaceUri);
    /// A new prefix, "ns" and a number, that is bound nowhere yet.
    LxName generatePrefix();

    void writeRaw(const char* bytes, size_t length) { m_pending.append(bytes, length); }
    void writeRaw(const char* bytes) { m_pending.append(bytes, std::strlen(bytes)); }
    void writeByte(char c) { m_pending.push_back(c); }
    void writeCharRef(unsigned int codePoint);
    /// Writes the code point in the output encoding; false when the encoding lacks it.
    bool writeEncoded(UChar32 c);
    /// The bytes of c (not ASCII) in the output encoding, put in bytes (room for 8); 0 when the
    /// encoding lacks it.
    int encode(UChar32 c, char* bytes);
    /// Raises 0x1007 unless the output encoding holds every character of text as it would be
    /// written: markup's own text (an instruction, the document type) can hold no reference.
    void requireEncodable(const UnicodeString& text);
    /// Writes text with the context's replacements; a character that the encoding lacks goes out
    /// as a reference, one that XML cannot hold as U+FFFD.
    void writeEscaped(const UChar* text, int length, Context context);
    /// Writes text from index i on for as long as its units go out as they stand: ASCII that the
    /// context keeps plain and, in UTF-8, every character that XML can hold. Returns the index of
    /// the first unit that needs more, or length.
    int writePlainRun(const UChar* text, int i, int length, Context context);
    void writeEscaped(const UnicodeString& text, Context context) {
        writeEscaped(text.getBuffer(), text.length(), context);
    }
    /// A name or prefix, which cannot hold a character reference: IO_OUTPUT_ERROR when the encoding lacks
    /// one of its characters.
    void writeName(const UnicodeString& name);
    /// The same for an interned name, whose bytes are kept for its next use.
    void writeName(LxName name) {
        if (name.isEmpty()) return;
        const NameBytes& slot = m_nameBytes[size_t(LxNameEnum(name)) & (NAME_SLOTS - 1)];
        if (slot.id != name) {
            writeNewName(name);
        } else if (slot.bytes.size() <= sizeof slot.head) {
            // A copy of fixed size, which needs no call; only the name's own bytes are kept.
            std::memcpy(m_pending.room(sizeof slot.head), slot.head, sizeof slot.head);
            m_pending.commit(slot.bytes.size());
        } else {
            m_pending.append(slot.bytes.data(), slot.bytes.size());
        }
    }
    /// Writes a name whose bytes are not kept, and keeps them.
    void writeNewName(LxName name);
    /// Raises IO_OUTPUT_ERROR unless name is an XML name, one without a colon for a prefix: called before
    /// anything of the markup that holds it is written, so that no call writes a malformed tag.
    void requireName(LxName name, bool prefix) {
        const NameBytes& slot = m_nameBytes[size_t(LxNameEnum(name)) & (NAME_SLOTS - 1)];
        // A name whose bytes are kept was written, and so checked, before.
        if (slot.id == name && !name.isEmpty() && !(prefix && slot.colon)) return;
        requireNewName(name, prefix);
    }
    void requireNewName(LxName name, bool prefix);
    void writePendingBytes();
    void forgetNameBytes();

    /// Raises IO_OUTPUT_ERROR where markup would stand at the top of a document begun by startDocument
    /// that may not stand there: a second element, or text other than blanks. Outside a document
    /// (a node written alone) any number of nodes may stand side by side.
    void requireTopLevelElement();
    /// Refuses text other than blanks at the top of a document; true when the text stands there.
    bool requireTopLevelText(const UChar* text, int length);
    bool atTopOfDocument() const;

    State m_state = STATE_NO_OUTPUT;
    bool m_inDocument = false;   // startDocument began what is written
    bool m_rootStarted = false;  // the document's element has been begun
    LxPtr<NamespaceManager> m_namespaces;
    std::ostream* m_output = nullptr;
    std::unique_ptr<std::ostream> m_ownedOutput;
    bool m_outputFailed = false;  // the output went bad and was let go
    // The new file that m_ownedOutput writes, and the file it is to replace; empty for a file
    // written in place.
    std::string m_replacement;
    std::string m_replaced;
    UnicodeString m_encoding;
    UnicodeString m_generator;
    OutputEncoding m_outputEncoding = OUTPUT_UTF8;
    icu::LocalUConverterPointer m_shiftJis;  // opened on first need
    PendingBytes m_pending;
    std::vector<std::pair<LxName, LxName>> m_tagBindings;  // (prefix, URI) used by the open tag
    /// Raises 0x1007 when the open tag already has an attribute written with this prefix and
    /// local name (a name without a namespace may hold the colon itself), and notes it otherwise;
    /// with m_expandedNames, which the attribute's namespace and local name go into first, a tag
    /// holds each attribute once.
    void requireNewWrittenName(LxName namespaceUri, LxName writtenPrefix, LxName name);
    void forgetTagAttributes();
    /// Pairs of names met on the open tag: a list while they are few, a table once they are
    /// many, so that a tag of many attributes is checked in linear time.
    class NamePairs {
    public:
        /// False when the pair was there already.
        bool add(LxName first, LxName second) {
            const std::uint64_t key =
                std::uint64_t(std::uint32_t(LxNameEnum(first))) << 32 | std::uint32_t(LxNameEnum(second));
            // Inline, what nearly every tag needs: a look along a short list.
            if (!m_many.empty() || m_few.size() >= LISTED) return addToMany(key);
            for (const std::uint64_t listed : m_few)
                if (listed == key) return false;
            m_few.push_back(key);
            return true;
        }
        void clear();

    private:
        /// Past this many, a table replaces the list.
        static constexpr std::size_t LISTED = 16;
        bool addToMany(std::uint64_t key);

        std::vector<std::uint64_t> m_few;
        std::unordered_set<std::uint64_t> m_many;
    };
    NamePairs m_expandedNames;  // (namespace, local name)
    NamePairs m_writtenNames;   // (prefix, local name) as they stand in the tag
    /// Names in the output encoding, each in the slot that its id picks; a name that comes to a
    /// taken slot replaces the one there.
    struct NameBytes {
        LxNameEnum id = NAME_EMPTY;
        bool colon = false;  // the name holds one
        std::string bytes;
        char head[16] = {};  // the first bytes, the rest of the array zero
    };
    static constexpr size_t NAME_SLOTS = 512;  // a power of two
    std::vector<NameBytes> m_nameBytes = std::vector<NameBytes>(NAME_SLOTS);
    int m_prefixCounter = 0;
};

}  // namespace VexoCommon
