// The library's own raising of general and input/output errors, with the names of failing functions.
#pragma once

#include <PavoCommon/foundation/LxError.h>

namespace VexoCommon {

/// The failing functions that errors name; getErrorSourceName() gives "VexoCommon::" + the name.
enum LxErrorSource : int {
    SOURCE_LOAD_NEXT_NODE = 0,
    SOURCE_DO_SAVE = 1,
    SOURCE_SET_NAMED_ITEM = 2,
    SOURCE_SET_NAMED_ITEM_NS = 3,
    SOURCE_REMOVE_ATTRIBUTE_NODE = 4,
    SOURCE_SET_NODE_VALUE = 5,
    SOURCE_INSERT_BEFORE = 6,
    SOURCE_REPLACE_CHILD = 7,
    SOURCE_REMOVE_CHILD = 8,
    SOURCE_APPEND_CHILD = 9,
    SOURCE_PARSER_CHECK_STREAM = 10,
    SOURCE_PARSER_PUSH_STREAM = 11,
    SOURCE_PARSER_SET_INPUT = 12,
    SOURCE_PARSER_IS_WHITESPACE = 13,
    SOURCE_PARSER_IS_EMPTY_ELEMENT_TAG = 14,
    SOURCE_PARSER_GET_ATTRIBUTE_NAMESPACE = 15,
    SOURCE_PARSER_GET_ATTRIBUTE_NAME = 16,
    SOURCE_PARSER_GET_ATTRIBUTE_PREFIX = 17,
    SOURCE_PARSER_GET_ATTRIBUTE_VALUE = 18,
    SOURCE_SERIALIZER_SET_OUTPUT = 19,
    SOURCE_SERIALIZER_START_DOCUMENT = 20,
    SOURCE_SERIALIZER_ATTRIBUTE = 21,
    SOURCE_SERIALIZER_END_TAG = 22,
    SOURCE_SERIALIZER_DOCDECL = 23,  ///< has no name: the source is empty
    SOURCE_SERIALIZER_CHECK_STREAM = 24,
    SOURCE_MSXML_PARSER = 25,
    SOURCE_TEMP_FILE = 26,
    SOURCE_COUNT,
};

/// "VexoCommon::" and the function's name; empty for SOURCE_SERIALIZER_DOCDECL and unknown ids.
UnicodeString getErrorSourceName(LxErrorSource source);

/// Throws a general library error (LX_ERROR_CATEGORY_LIBRARY) whose message begins "SYSTEM ERROR: ".
/// a names the offending argument ("newChild"; empty gives "arg" where the message names it);
/// b is the second text of LIB_END_TAG_MISMATCH.
[[noreturn]] void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a,
                                const UnicodeString& b);
[[noreturn]] void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a);
[[noreturn]] void throwLibError(unsigned short code, LxErrorSource source);

/// Throws an input or output error (LX_ERROR_CATEGORY_IO); a completes the message where it takes one.
[[noreturn]] void throwIOError(unsigned short code, LxErrorSource source, const UnicodeString& a);
[[noreturn]] void throwIOError(unsigned short code, LxErrorSource source);

}  // namespace VexoCommon
