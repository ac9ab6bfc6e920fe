// A parser that plays back a list of events, so that loader tests control exactly what is read
// and can count how far the loader has read.
#pragma once

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/xml/LxXmlParser.h>

#include <string>
#include <vector>

namespace pavotest {

using namespace VexoCommon;

// Hands a loader a prepared list of events one at a time, with no XML text behind them. Each call
// of next() moves a position forward, and the getters for names, text, attributes and line number
// answer from the event just passed. Giving the parser an input, whatever it holds, only rewinds
// to the start, so one parser can serve several loads. Closing it makes next() throw until the
// next rewind.
struct ScriptEvent {
    LxXmlParser::EventType type;
    std::u16string name;  // local name of a tag, text of TEXT
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::u16string namespaceUri;
};

/// "<a x='1'>" is start("a", {{"x","1"}}); "t" is text("t"); "</a>" is end("a").
inline ScriptEvent start(std::u16string name,
                         std::vector<std::pair<std::u16string, std::u16string>> attributes = {},
                         std::u16string namespaceUri = {}) {
    return {LxXmlParser::START_TAG, std::move(name), std::move(attributes), std::move(namespaceUri)};
}
inline ScriptEvent end(std::u16string name) {
    return {LxXmlParser::END_TAG, std::move(name), {}, {}};
}
inline ScriptEvent text(std::u16string content) {
    return {LxXmlParser::TEXT, std::move(content), {}, {}};
}

class ScriptedParser : public LxXmlParser {
public:
    // failAt is the zero-based index of the event to replace by an error. With 2, two events come
    // out, the third call throws, and a fourth goes on with the event at index 3. The default of
    // -1 never matches, as the position starts at 0 and only grows between rewinds.
    explicit ScriptedParser(std::vector<ScriptEvent> events, int failAt = -1)
        : m_events(std::move(events)), m_failAt(failAt) {}

    /// How many events next() has handed out.
    int eventsRead() const { return m_position; }

    void setFeature(Feature, bool) override {}
    bool getFeature(Feature) override { return false; }
    void setInput(LxUri&, const UnicodeString&, const UnicodeString&) override { restart(); }
    void setInput(std::istream&, const UnicodeString&, const UnicodeString&) override { restart(); }
    void closeStream() override { m_closed = true; }
    UnicodeString getInputEncoding() const override { return UnicodeString(); }
    void defineEntityReplacementText(LxName, const UnicodeString&) override {}
    int getNamespaceCount(int) const override { return 0; }
    LxName getNamespacePrefix(int) const override { return LxName(); }
    LxName getNamespaceUri(int) const override { return LxName(); }
    LxName getNamespace() const override { return LxName(UnicodeString(current().namespaceUri.c_str())); }
    LxName getNamespace(LxName) const override { return LxName(); }
    int getDepth() const override { return m_depth; }
    UnicodeString getPositionDescription() const override { return UnicodeString(); }
    int getLineNumber() const override { return m_position; }
    int getColumnNumber() const override { return 1; }
    bool isWhitespace() const override { return false; }
    UnicodeString getText() override { return UnicodeString(current().name.c_str()); }
    LxName getName() const override { return LxName(UnicodeString(current().name.c_str())); }
    LxName getPrefix() const override { return LxName(); }
    bool isEmptyElementTag() const override { return false; }
    int getAttributeCount() const override { return static_cast<int>(current().attributes.size()); }
    LxName getAttributeNamespace(int) const override { return LxName(); }
    LxName getAttributeName(int i) const override {
        // The index is not checked: i must be from 0 to getAttributeCount() - 1.
        return LxName(UnicodeString(current().attributes[i].first.c_str()));
    }
    LxName getAttributePrefix(int) const override { return LxName(); }
    UnicodeString getAttributeValue(LxName, LxName) const override { return LxBogusString::BOGUS_VALUE; }
    UnicodeString getAttributeValue(int i) const override {
        return UnicodeString(current().attributes[i].second.c_str());
    }
    EventType getEventType() const override { return m_type; }
    EventType next() override {
        if (m_closed)
            throw LxError(0x1006, UnicodeString(u"read after close"), UnicodeString(), -1, -1,
                          UnicodeString());
        if (m_position == m_failAt) {
            // Stepping past the failed event first keeps a further call from failing on it again.
            ++m_position;
            throw LxError(0x1806, UnicodeString(u"scripted failure"), UnicodeString(), -1, -1,
                          UnicodeString());
        }
        // An end tag still reports the depth of its start tag, so the level is left one call late:
        // for a, b, /b, /a the depths are 1, 2, 2, 1, then 0 at the end of the document.
        if (m_type == END_TAG) --m_depth;
        if (m_position >= static_cast<int>(m_events.size())) return m_type = END_DOCUMENT;
        m_type = m_events[m_position++].type;
        if (m_type == START_TAG) ++m_depth;
        return m_type;
    }
    EventType nextToken() override { return next(); }

private:
    void restart() {
        // m_failAt is kept, so a replay fails at the same event again.
        m_position = 0;
        m_depth = 0;
        m_closed = false;
        m_type = START_DOCUMENT;
    }
    const ScriptEvent& current() const {
        static const ScriptEvent none{END_DOCUMENT, {}, {}, {}};
        // Position n means event n - 1 is current. Before the first next() there is none, and an
        // empty event answers instead of an index of -1.
        return m_position > 0 && m_position <= static_cast<int>(m_events.size()) ? m_events[m_position - 1]
                                                                                 : none;
    }

    std::vector<ScriptEvent> m_events;
    int m_failAt;
    int m_position = 0;
    int m_depth = 0;
    bool m_closed = false;
    EventType m_type = START_DOCUMENT;
};

}  // namespace pavotest
