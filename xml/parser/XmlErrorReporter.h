// XmlErrorReporter: how the pull parser's errors reach the host, and the sink through which the
// parser's collaborators report them.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

namespace VexoCommon {

/// A character as a message shows it: nothing for END or a value past U+10FFFF.
inline UnicodeString xmlCharText(UChar32 c) {
    UnicodeString text;
    if (c >= 0 && c <= 0x10FFFF) text.append(c);
    return text;
}

/// Where the parser's collaborators send what they find wrong. A report returns when the host's
/// callback took it; otherwise it throws, and the parser stops where it is.
class XmlErrorSink {
public:
    virtual void reportError(unsigned short code, const UnicodeString& a = UnicodeString(),
                             const UnicodeString& b = UnicodeString()) = 0;

protected:
    ~XmlErrorSink() = default;
};

/// Turns an XML error code and its arguments into the message of the error, and hands it to the
/// host's callback or throws it with the position where it was found.
class XmlErrorReporter {
public:
    void setCallback(LxXmlParser::ErrorCallback callback, void* data) {
        m_callback = callback;
        m_data = data;
    }

    /// Hands the error to the callback, level and all; false when there is none.
    bool deliver(unsigned short code, const UnicodeString& a, const UnicodeString& b) const;
    /// Throws the error at its error level, position (when not empty) on a line of its own.
    [[noreturn]] void raise(unsigned short code, const UnicodeString& a, const UnicodeString& b,
                            const UnicodeString& position) const;

    /// "EVENT, 'where', Line n, Col m." with the parts that are known.
    static UnicodeString describePosition(LxXmlParser::EventType event, const UnicodeString& systemId,
                                          const UnicodeString& baseUri, int line, int column);

private:
    friend class XmlCallbackGuard;

    LxXmlParser::ErrorCallback m_callback = nullptr;
    void* m_data = nullptr;
};

/// Sets a reporter's callback aside for as long as it lives, so that errors are thrown.
class XmlCallbackGuard {
public:
    explicit XmlCallbackGuard(XmlErrorReporter& reporter) : m_reporter(reporter), m_saved(reporter) {
        reporter.m_callback = nullptr;
    }
    ~XmlCallbackGuard() { m_reporter = m_saved; }
    XmlCallbackGuard(const XmlCallbackGuard&) = delete;
    XmlCallbackGuard& operator=(const XmlCallbackGuard&) = delete;

private:
    XmlErrorReporter& m_reporter;
    XmlErrorReporter m_saved;
};

}  // namespace VexoCommon
