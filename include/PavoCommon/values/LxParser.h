// LxParser: values, colours and link targets read from short texts.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

class LxTokenizer;

/// Static readers of short texts into values. None of them throws (allocation failure apart) or
/// reports errors: text that does not fit gives a null value, a string value of the text, or a
/// default. Compound results are named by built-in names ("uri", "page", "zoom", ...).
class PAVO_EXPORT LxParser {
public:
    LxParser() = delete;

    /// One signed value (a colour, string, name or number) when it is the whole text; else the
    /// text as a string of unit none.
    static LxValue parse(const UnicodeString& text);
    /// One string or name when it is the whole text; else the text as a string of unit none.
    static LxValue parseNonNumeric(const UnicodeString& text);

    /// A colour property's text: a keyword or other single value comes back as it is (a name, a
    /// number, a quoted string); #hex, rgb(...) and rgb-icc(...) give colours; in extended mode a
    /// colour may be followed by an icc-color(...) refinement and icc-color(...) may stand alone.
    /// Text that fits nothing gives an unknown string of the text.
    static LxValue parseColor(const UnicodeString& text, bool extended);

    /// A URI with PDF open parameters after "#": {uri, page, last-page, nameddest, zoom, view,
    /// left, top, ...}; page 1 and view xyz by default unless a named destination is given. A null
    /// value when the text begins with "#", or with pageRequired when no page is given.
    static LxValue parsePDFOpenParameters(const UnicodeString& text, bool pageRequired);
    /// A destination inside the document: a name, a page number, or "#" and open parameters.
    static LxValue parseInternalDestination(const UnicodeString& text, int defaultPage);
    /// An xlink:href value: {uri} with a named destination or open parameters after "#".
    static LxValue parseXlinkHref(const UnicodeString& text);
    /// A destination type word (xyz, fit, fith, fitr, ...) with its zoom and coordinates; the name
    /// xyz-top for anything else.
    static LxValue parseDestinationType(const UnicodeString& text);
    /// Spreadsheet open parameters after "#": {sheet, chart}; a null value without "#".
    static LxValue parseExcelOpenParameters(const UnicodeString& text);
    /// A URI with key=value pairs after "#", percent-decoded and trimmed; keys lower-cased when
    /// lowerKeys. The unnamed item holds the text before "#". Without "#", the text as a string.
    static LxValue parseUriFragmentParameters(const UnicodeString& text, bool lowerKeys);

private:
    /// Reads the key=value items of fragment, separated by "&", into a copy of value.
    static LxValue parsePDFOpenParameterList(const UnicodeString& fragment, const LxValue& value,
                                             int defaultPage);
};

}  // namespace VexoCommon
