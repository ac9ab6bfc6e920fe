// LxError, the one exception type of the library, and the names of its codes.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <exception>
#include <new>

namespace VexoCommon {

/// The category of an error code: the code masked with 0xF800.
enum LxErrorCategory : unsigned short {
    LX_ERROR_CATEGORY_NONE = 0x0000,
    LX_ERROR_CATEGORY_LIBRARY = 0x0800,  ///< general library errors
    LX_ERROR_CATEGORY_IO = 0x1000,       ///< input and output errors
    LX_ERROR_CATEGORY_XML = 0x1800,      ///< XML parser errors
};

/// Error codes of the general and the input and output categories. The XML parsers' codes are
/// declared with the parser interface.
enum LxErrorCode : unsigned short {
    LX_NO_ERROR = 0,
    LX_ERROR_WARNING_BIT = 0x0400,  ///< set in a warning, which throwFatalError() does not throw
    LX_ERROR_CATEGORY_MASK = 0xF800,

    LIB_OUT_OF_MEMORY = 0x0801,
    LIB_CPP_EXCEPTION = 0x0802,
    LIB_NULL_ARGUMENT = 0x0803,
    LIB_OUT_OF_RANGE = 0x0804,
    LIB_ERROR_805 = 0x0805,  ///< reserved: no check raises it; its message is "LxErrorCodeVEXOLIB"
    LIB_WRONG_DOCUMENT = 0x0806,
    LIB_NOT_AN_ATTR = 0x0807,
    LIB_ATTR_IN_USE = 0x0808,
    LIB_NOT_A_CHILD = 0x0809,
    LIB_ERROR_80A = 0x080A,         ///< reserved, as LIB_ERROR_805
    LIB_CANNOT_SET_VALUE = 0x080B,  ///< a value set on a node that holds none
    /// A call that the object's state does not allow: a parser asked whether its text is white
    /// space or its tag empty at another event, or read before it has an input, a load at an event
    /// it cannot place. It is the code of LIB_CANNOT_SET_VALUE, with its message, as hosts receive
    /// it for these calls.
    LIB_WRONG_STATE = LIB_CANNOT_SET_VALUE,
    LIB_START_DOCUMENT_ORDER = 0x080C,
    LIB_ATTRIBUTE_ORDER = 0x080D,
    LIB_UNEXPECTED_END_TAG = 0x080E,
    LIB_END_TAG_MISMATCH = 0x080F,
    LIB_UNEXPECTED_DOCDECL = 0x0810,
    LIB_ERROR_811 = 0x0811,  ///< reserved, as LIB_ERROR_805
    LIB_UNSUPPORTED_NODE_TYPE = 0x0812,

    IO_CANNOT_OPEN_FILE = 0x1003,
    IO_UNEXPECTED_END = 0x1004,
    IO_OUTPUT_NOT_SET = 0x1005,
    IO_INPUT_ERROR = 0x1006,
    IO_OUTPUT_ERROR = 0x1007,
    IO_CANNOT_REMOVE_TEMP_FILE = 0x100D,
    IO_CANNOT_CREATE_TEMP_FILE = 0x100E,
};

/// The one exception type of the library, thrown by value and caught by reference; only allocation
/// failure arrives as std::bad_alloc instead. It carries a 16-bit code (bits 11-15 the category,
/// 8-10 the level, 0-7 the number), a message, the failing function ("VexoCommon::Class::method",
/// or empty) and an optional position (line and column, -1 when absent, and the document's URI).
/// A plain value: copies share nothing, and any thread may use its own.
class PAVO_EXPORT LxError {
public:
    /// No error: code 0, empty texts, line and column -1.
    LxError();
    /// Stores each argument as given; message is the raw message, without the position.
    LxError(unsigned short code, const UnicodeString& message, const UnicodeString& source, int line,
            int column, const UnicodeString& uri);
    /// Out of memory (LIB_OUT_OF_MEMORY, "Out of memory.") raised in source.
    LxError(std::bad_alloc& error, const UnicodeString& source);
    /// A standard-library exception (LIB_CPP_EXCEPTION, "C++ exception: " and its what() text, read in ICU's
    /// default code page) raised in source.
    LxError(std::exception& error, const UnicodeString& source);

    /// The code; 0 means no error.
    unsigned short getErrorCode() const { return m_code; }
    void setErrorCode(unsigned short code) { m_code = code; }
    LxErrorCategory getErrorCategory() const {
        return static_cast<LxErrorCategory>(m_code & LX_ERROR_CATEGORY_MASK);
    }

    /// The message without the position; setRawMessage() replaces it and leaves the position alone.
    const UnicodeString& getRawMessage() const { return m_message; }
    void setRawMessage(const UnicodeString& message) { m_message = message; }

    /// Plain field access. The references are valid while this error lives and is not changed.
    const UnicodeString& getSource() const { return m_source; }
    void setSource(const UnicodeString& source) { m_source = source; }
    int getLineNumber() const { return m_line; }
    void setLineNumber(int line) { m_line = line; }
    int getColumnNumber() const { return m_column; }
    void setColumnNumber(int column) { m_column = column; }
    const UnicodeString& getUri() const { return m_uri; }
    void setUri(const UnicodeString& uri) { m_uri = uri; }

    /// "Line n, " when there is a line, "Col n, " when there is a column, then the URI.
    UnicodeString getPositionDescription() const;
    /// The raw message, and when there is a position, a line feed and its description.
    UnicodeString getMessage() const;
    /// Stores message as the raw message, cutting off a trailing line feed and position description,
    /// so that setMessage(getMessage()) changes nothing.
    void setMessage(const UnicodeString& message);
    /// Appends text on a new line; an empty text changes nothing.
    void appendMessage(const UnicodeString& text);
    /// Throws a copy of this error unless the code is 0 or a warning (LX_ERROR_WARNING_BIT set); returns
    /// otherwise.
    void throwFatalError() const;

private:
    unsigned short m_code;
    UnicodeString m_message;
    UnicodeString m_source;
    int m_line;
    int m_column;
    UnicodeString m_uri;
};

}  // namespace VexoCommon
