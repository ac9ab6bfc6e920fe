// LxParser: single values, and the link targets of hyperlinks (PDF open parameters, internal
// destinations, xlink:href, destination types, spreadsheet parameters, URI fragment parameters).
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>

#include <unicode/locid.h>

#include <algorithm>
#include <cmath>

namespace VexoCommon {
namespace {

bool isWholeValueToken(int kind) {
    return kind == LxTokenizer::TOKEN_COLOR || kind == LxTokenizer::TOKEN_STRING ||
           kind == LxTokenizer::TOKEN_NAME || kind == LxTokenizer::TOKEN_NUMBER;
}

bool isAnyOf(LxName name, std::initializer_list<LxNameEnum> names) {
    return std::find(names.begin(), names.end(), LxNameEnum(name)) != names.end();
}

const UnicodeString& orEmpty(const UnicodeString& text) {
    return text.isBogus() ? LxEmptyString::EMPTY_VALUE : text;
}

UnicodeString lower(const UnicodeString& text) {
    return UnicodeString(text).toLower(icu::Locale::getRoot());
}

LxName intern(const UnicodeString& text) {
    return LxName(LxNameTable::getSharedNameEnum(text));
}

bool has(const LxValue& value, LxNameEnum name) {
    return !value.getNamedItem(name).isNull();
}

/// Whether a parameter lets its list go on to the next item or ends it there.
enum class Then { readOn, endList };

/// Visits the key=value items of a list separated by "&", up to the first empty item, with the key
/// lower-cased and interned; an item whose "=" is missing or first is skipped. True when the list
/// was read to its end, false when a visit ended it.
template <class Visit>
bool forEachParameter(const UnicodeString& text, Visit visit) {
    LxTokenizer tokenizer(text);
    for (UnicodeString item = tokenizer.nextSeparatedValue(u'&'); !item.isEmpty();
         item = tokenizer.nextSeparatedValue(u'&')) {
        int equals = item.indexOf(u'=');
        if (equals <= 0) continue;
        LxName key = intern(lower(item.tempSubString(0, equals)));
        if (visit(key, item.tempSubString(equals + 1)) == Then::endList) return false;
    }
    return true;
}

/// The comma-separated parts of a parameter value; missing parts are empty.
struct Parts {
    explicit Parts(const UnicodeString& text) : m_tokenizer(text) {}
    UnicodeString next() { return m_tokenizer.nextSeparatedValue(u','); }
    LxTokenizer m_tokenizer;
};

/// A coordinate of an open parameter: a length in points, or a plain number taken as points; NaN
/// when the part gives neither.
float coordinate(const UnicodeString& part) {
    LxValue value = LxParser::parse(part);
    float points = value.getLengthValue().getRealValue(UNIT_PT);
    return std::isnan(points) ? value.getRealValue(UNIT_NUMBER) : points;
}

float coordinateOrZero(const UnicodeString& part) {
    float c = part.isEmpty() ? 0.0f : coordinate(part);
    return std::isnan(c) ? 0.0f : c;
}

LxValue points(float value) {
    return LxValue(LxLength(value));
}

/// Sets the PDF-style defaults, page 1 and view xyz, unless a named destination is given.
void setPageDefaults(LxValue& value) {
    if (!value.getNamedItem(NAME_nameddest).getNameValue().isEmpty()) return;
    if (!has(value, NAME_page)) value.setNamedItem(NAME_page, 1);
    if (!has(value, NAME_view)) value.setNamedItem(NAME_view, LxValue(NAME_xyz));
}

/// A zoom word of a destination type: a positive number or percentage as written.
bool isZoom(const LxValue& value) {
    return (value.isNumber() || value.isPercentage()) && value.getRealValue(value.getUnitType()) > 0;
}

LxValue uriValue(const UnicodeString& text) {
    LxValue value;
    value.setNamedItem(NAME_uri, LxValue(text, UNIT_NONE));
    return value;
}

// The open parameters of a link target, one reader for each key. Each sets on the destination w
// what the text after "=" gives, and tells whether the list goes on past it.
using OpenParameterReader = Then (*)(LxValue& w, LxName key, const UnicodeString& text);

/// "page=N" sets the first and last page to N; "page=A-B" the first page to A and the last to the
/// larger of A and B.
Then readPages(LxValue& w, LxName, const UnicodeString& text) {
    int dash = text.indexOf(u'-');
    if (dash >= 0) {
        int first = LxParser::parse(text.tempSubString(0, dash)).getIntegerValue();
        int last = LxParser::parse(text.tempSubString(dash + 1)).getIntegerValue();
        if (first > 0) w.setNamedItem(NAME_page, first);
        if (last > 0) w.setNamedItem(NAME_last_page, std::max(first, last));
    } else {
        int page = LxParser::parse(text).getIntegerValue();
        if (page > 0) {
            w.setNamedItem(NAME_page, page);
            w.setNamedItem(NAME_last_page, page);
        }
    }
    return Then::readOn;
}

/// "nameddest=NAME" sets the named destination, which ends the list.
Then readNamedDestination(LxValue& w, LxName, const UnicodeString& text) {
    LxName name = intern(LxParser::parse(text).toString());
    if (name.isEmpty()) return Then::readOn;
    w.setNamedItem(NAME_nameddest, LxValue(name));
    return Then::endList;
}

/// "javascript=CODE" sets the code, trimmed, which ends the list.
Then readJavaScript(LxValue& w, LxName, const UnicodeString& text) {
    w.setNamedItem(NAME_javascript, LxValue(UnicodeString(text).trim(), UNIT_NONE));
    return Then::endList;
}

/// "zoom=Z,LEFT,TOP" sets view xyz with the zoom (0 when none is given) and the corner it gives.
Then readZoom(LxValue& w, LxName, const UnicodeString& text) {
    Parts parts(text);
    float zoom = LxParser::parse(parts.next()).getRealValue(UNIT_NUMBER);
    if (zoom > 0) w.setNamedItem(NAME_zoom, zoom);
    const LxNameEnum sides[] = {NAME_left, NAME_top};
    for (LxNameEnum side : sides) {
        UnicodeString part = parts.next();
        if (part.isEmpty()) continue;
        float c = coordinate(part);
        if (!std::isnan(c)) w.setNamedItem(side, points(c));
    }
    if (!has(w, NAME_zoom)) w.setNamedItem(NAME_zoom, 0);
    w.setNamedItem(NAME_view, LxValue(NAME_xyz));
    return Then::readOn;
}

/// "view=FIT,C" sets one of the fit views, with C as the top of fith and fitbh and as the left of
/// fitv and fitbv; any other view word sets nothing.
Then readFitView(LxValue& w, LxName, const UnicodeString& text) {
    Parts parts(text);
    LxName view = intern(lower(parts.next()));
    if (!isAnyOf(view, {NAME_fit, NAME_fitb, NAME_fitbh, NAME_fitbv, NAME_fith, NAME_fitv}))
        return Then::readOn;
    w.setNamedItem(NAME_view, LxValue(view));
    float c = coordinateOrZero(parts.next());
    if (isAnyOf(view, {NAME_fith, NAME_fitbh})) w.setNamedItem(NAME_top, points(c));
    if (isAnyOf(view, {NAME_fitv, NAME_fitbv})) w.setNamedItem(NAME_left, points(c));
    return Then::readOn;
}

/// "viewrect=LEFT,TOP,WIDTH,HEIGHT" sets view viewrect and the rectangle, when it has a width and
/// a height.
Then readViewRectangle(LxValue& w, LxName, const UnicodeString& text) {
    Parts parts(text);
    float left = coordinateOrZero(parts.next());
    float top = coordinateOrZero(parts.next());
    UnicodeString widthPart = parts.next(), heightPart = parts.next();
    float width = widthPart.isEmpty() ? 0.0f : coordinate(widthPart);
    float height = heightPart.isEmpty() ? 0.0f : coordinate(heightPart);
    if (!(width > 0 && height > 0)) return Then::readOn;
    w.setNamedItem(NAME_view, LxValue(NAME_viewrect));
    w.setNamedItem(NAME_left, points(left));
    w.setNamedItem(NAME_top, points(top));
    w.setNamedItem(NAME_width, points(width));
    w.setNamedItem(NAME_height, points(height));
    return Then::readOn;
}

/// Any other key sets the first comma part of its text as a string under the key's name, which
/// ends the list.
Then readOtherParameter(LxValue& w, LxName key, const UnicodeString& text) {
    UnicodeString first = Parts(text).next();
    if (first.isEmpty()) return Then::readOn;
    w.setNamedItem(key, LxValue(first, UNIT_NONE));
    return Then::endList;
}

/// The reader of key: its own from the table, readOtherParameter for a key not in it.
OpenParameterReader openParameterReader(LxName key) {
    struct OpenParameter {
        LxNameEnum key;
        OpenParameterReader read;
    };
    static constexpr OpenParameter OPEN_PARAMETERS[] = {
        {NAME_page, readPages},
        {NAME_nameddest, readNamedDestination},
        {NAME_javascript, readJavaScript},
        {NAME_zoom, readZoom},
        {NAME_view, readFitView},
        {NAME_viewrect, readViewRectangle},
    };
    for (const OpenParameter& parameter : OPEN_PARAMETERS)
        if (key == parameter.key) return parameter.read;
    return readOtherParameter;
}

}  // namespace

LxValue LxParser::parse(const UnicodeString& text) {
    LxTokenizer tokenizer(orEmpty(text));
    LxValue value = tokenizer.nextTokenValueSigned();
    if (!value.isNull() && isWholeValueToken(tokenizer.getTokenType()) &&
        tokenizer.nextToken() == LxTokenizer::TOKEN_END)
        return value;
    return LxValue(orEmpty(text), UNIT_NONE);
}

LxValue LxParser::parseNonNumeric(const UnicodeString& text) {
    LxTokenizer tokenizer(orEmpty(text));
    LxValue value = tokenizer.nextTokenValue();
    int kind = tokenizer.getTokenType();
    if ((kind == LxTokenizer::TOKEN_STRING || kind == LxTokenizer::TOKEN_NAME) &&
        tokenizer.nextToken() == LxTokenizer::TOKEN_END)
        return value;
    return LxValue(orEmpty(text), UNIT_NONE);
}

LxValue LxParser::parsePDFOpenParameterList(const UnicodeString& fragment, const LxValue& value,
                                            int defaultPage) {
    LxValue w(value);
    bool readToEnd = forEachParameter(fragment, [&w](LxName key, const UnicodeString& text) {
        return openParameterReader(key)(w, key, text);
    });
    if (readToEnd && !has(w, NAME_page)) w.setNamedItem(NAME_page, defaultPage);
    return w;
}

LxValue LxParser::parsePDFOpenParameters(const UnicodeString& textArgument, bool pageRequired) {
    const UnicodeString& text = orEmpty(textArgument);
    int hash = text.indexOf(u'#');
    if (hash == 0) return LxValue::NULL_VALUE;
    LxValue value;
    if (hash < 0) {
        if (pageRequired) return LxValue::NULL_VALUE;
        value = uriValue(text);
    } else {
        value =
            parsePDFOpenParameterList(text.tempSubString(hash + 1), uriValue(text.tempSubString(0, hash)), 1);
        if (pageRequired && !has(value, NAME_page)) return LxValue::NULL_VALUE;
    }
    setPageDefaults(value);
    return value;
}

LxValue LxParser::parseInternalDestination(const UnicodeString& textArgument, int defaultPage) {
    const UnicodeString& text = orEmpty(textArgument);
    LxTokenizer tokenizer(text);
    LxValue first = tokenizer.nextTokenValue();
    int kind = tokenizer.getTokenType();
    if (kind == LxTokenizer::TOKEN_END) return LxValue::NULL_VALUE;
    if (kind == LxTokenizer::TOKEN_NAME || kind == LxTokenizer::TOKEN_NUMBER) {
        LxValue value(first);
        if (kind == LxTokenizer::TOKEN_NAME)
            value.setNamedItem(NAME_nameddest, first);
        else
            value.setNamedItem(NAME_page, first.getIntegerValue());
        if (tokenizer.skipSeparator(u'#'))
            value = parsePDFOpenParameterList(text.tempSubString(tokenizer.getOffset()), value, 1);
        return value;
    }
    UnicodeString trimmed = UnicodeString(text).trim();
    if (trimmed.startsWith(u"#"))
        return parsePDFOpenParameterList(trimmed.tempSubString(1), LxValue(), defaultPage);
    LxValue value;
    value.setNamedItem(NAME_nameddest, LxValue(intern(trimmed)));
    return value;
}

LxValue LxParser::parseXlinkHref(const UnicodeString& textArgument) {
    const UnicodeString& text = orEmpty(textArgument);
    if (text.isEmpty()) return LxValue::NULL_VALUE;
    int hash = text.indexOf(u'#');
    LxValue value;
    if (hash < 0) {
        value = uriValue(text);
    } else {
        if (hash > 0) value = uriValue(text.tempSubString(0, hash));
        UnicodeString fragment = text.tempSubString(hash + 1);
        LxTokenizer tokenizer(fragment);
        LxValue first = tokenizer.nextTokenValue();
        if (tokenizer.getTokenType() == LxTokenizer::TOKEN_NAME) {
            if (tokenizer.scanSeparator(u'='))
                value = parsePDFOpenParameterList(fragment, value, 1);
            else
                value.setNamedItem(NAME_nameddest, first);
        }
    }
    setPageDefaults(value);
    return value;
}

LxValue LxParser::parseDestinationType(const UnicodeString& textArgument) {
    LxTokenizer tokenizer(orEmpty(textArgument));
    UnicodeString word = tokenizer.nextSeparatedValue(u' ');
    LxValue xyzTop(NAME_xyz_top);
    if (word.isEmpty()) return xyzTop;
    LxValue first = parse(lower(word));
    if (first.isNumeric()) {
        if (!isZoom(first)) return xyzTop;
        LxValue value(xyzTop);
        value.setNamedItem(NAME_zoom, first.getRealValue(first.getUnitType()));
        return value;
    }
    if (!first.isName()) return xyzTop;

    // The tokens after each word, in order.
    static constexpr LxNameEnum NONE = NAME_EMPTY;
    struct Layout {
        LxNameEnum word;
        LxNameEnum items[4];
    };
    static constexpr Layout LAYOUTS[] = {
        {NAME_xyz, {NAME_zoom, NONE, NONE, NONE}},
        {NAME_xyz_left, {NAME_zoom, NAME_left, NONE, NONE}},
        {NAME_xyz_top, {NAME_zoom, NAME_top, NONE, NONE}},
        {NAME_xyz_left_top, {NAME_zoom, NAME_left, NAME_top, NONE}},
        {NAME_fit, {NONE, NONE, NONE, NONE}},
        {NAME_fitb, {NONE, NONE, NONE, NONE}},
        {NAME_fith, {NAME_top, NONE, NONE, NONE}},
        {NAME_fitbh, {NAME_top, NONE, NONE, NONE}},
        {NAME_fitv, {NAME_left, NONE, NONE, NONE}},
        {NAME_fitbv, {NAME_left, NONE, NONE, NONE}},
        {NAME_fitr, {NAME_left, NAME_bottom, NAME_right, NAME_top}},
    };
    LxName name = first.getNameValue();
    const Layout* layout = std::find_if(std::begin(LAYOUTS), std::end(LAYOUTS),
                                        [name](const Layout& l) { return name == l.word; });
    if (layout == std::end(LAYOUTS)) return xyzTop;
    LxValue value(first);
    for (LxNameEnum item : layout->items) {
        if (item == NONE) break;
        LxValue token = tokenizer.nextTokenValue();
        if (item == NAME_zoom) {
            if (isZoom(token)) value.setNamedItem(NAME_zoom, token.getRealValue(token.getUnitType()));
        } else if (token.isAbsoluteLength()) {
            value.setNamedItem(item, token);
        }
    }
    return value;
}

LxValue LxParser::parseExcelOpenParameters(const UnicodeString& textArgument) {
    const UnicodeString& text = orEmpty(textArgument);
    int hash = text.indexOf(u'#');
    if (hash < 0) return LxValue::NULL_VALUE;
    LxValue value;
    forEachParameter(text.tempSubString(hash + 1), [&value](LxName key, const UnicodeString& number) {
        if (isAnyOf(key, {NAME_sheet, NAME_chart})) {
            int n = parse(number).getIntegerValue();
            if (n >= 0) value.setNamedItem(key, n);
        }
        return Then::readOn;
    });
    return value;
}

}  // namespace VexoCommon
