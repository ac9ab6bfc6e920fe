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

/// The items of a list separated by separator, up to the first empty one.
template <class Visit>
void forEachItem(const UnicodeString& text, UChar separator, Visit visit) {
    LxTokenizer tokenizer(text);
    for (UnicodeString item = tokenizer.nextSeparatedValue(separator); !item.isEmpty();
         item = tokenizer.nextSeparatedValue(separator))
        if (!visit(item)) return;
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
    bool endedEarly = false;
    forEachItem(fragment, u'&', [&](const UnicodeString& item) {
        int equals = item.indexOf(u'=');
        if (equals <= 0) return true;
        LxName key = intern(lower(item.tempSubString(0, equals)));
        UnicodeString text = item.tempSubString(equals + 1);
        switch (key) {
            case NAME_page: {
                int dash = text.indexOf(u'-');
                if (dash >= 0) {
                    int first = parse(text.tempSubString(0, dash)).getIntegerValue();
                    int last = parse(text.tempSubString(dash + 1)).getIntegerValue();
                    if (first > 0) w.setNamedItem(NAME_page, first);
                    if (last > 0) w.setNamedItem(NAME_last_page, std::max(first, last));
                } else {
                    int page = parse(text).getIntegerValue();
                    if (page > 0) {
                        w.setNamedItem(NAME_page, page);
                        w.setNamedItem(NAME_last_page, page);
                    }
                }
                return true;
            }
            case NAME_nameddest: {
                LxName name = intern(parse(text).toString());
                if (name.isEmpty()) return true;
                w.setNamedItem(NAME_nameddest, LxValue(name));
                endedEarly = true;
                return false;
            }
            case NAME_javascript:
                w.setNamedItem(NAME_javascript, LxValue(UnicodeString(text).trim(), UNIT_NONE));
                endedEarly = true;
                return false;
            case NAME_zoom: {
                Parts parts(text);
                float zoom = parse(parts.next()).getRealValue(UNIT_NUMBER);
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
                return true;
            }
            case NAME_view: {
                Parts parts(text);
                LxName view = intern(lower(parts.next()));
                switch (view) {
                    case NAME_fit:
                    case NAME_fitb:
                    case NAME_fitbh:
                    case NAME_fitbv:
                    case NAME_fith:
                    case NAME_fitv: break;
                    default: return true;
                }
                w.setNamedItem(NAME_view, LxValue(view));
                float c = coordinateOrZero(parts.next());
                if (isAnyOf(view, {NAME_fith, NAME_fitbh})) w.setNamedItem(NAME_top, points(c));
                if (isAnyOf(view, {NAME_fitv, NAME_fitbv})) w.setNamedItem(NAME_left, points(c));
                return true;
            }
            case NAME_viewrect: {
                Parts parts(text);
                float left = coordinateOrZero(parts.next());
                float top = coordinateOrZero(parts.next());
                UnicodeString widthPart = parts.next(), heightPart = parts.next();
                float width = widthPart.isEmpty() ? 0.0f : coordinate(widthPart);
                float height = heightPart.isEmpty() ? 0.0f : coordinate(heightPart);
                if (!(width > 0 && height > 0)) return true;
                w.setNamedItem(NAME_view, LxValue(NAME_viewrect));
                w.setNamedItem(NAME_left, points(left));
                w.setNamedItem(NAME_top, points(top));
                w.setNamedItem(NAME_width, points(width));
                w.setNamedItem(NAME_height, points(height));
                return true;
            }
            default: {
                UnicodeString first = Parts(text).next();
                if (first.isEmpty()) return true;
                w.setNamedItem(key, LxValue(first, UNIT_NONE));
                endedEarly = true;
                return false;
            }
        }
    });
    if (!endedEarly && !has(w, NAME_page)) w.setNamedItem(NAME_page, defaultPage);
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
    forEachItem(text.tempSubString(hash + 1), u'&', [&](const UnicodeString& item) {
        int equals = item.indexOf(u'=');
        if (equals <= 0) return true;
        LxName key = intern(lower(item.tempSubString(0, equals)));
        if (!isAnyOf(key, {NAME_sheet, NAME_chart})) return true;
        int number = parse(item.tempSubString(equals + 1)).getIntegerValue();
        if (number >= 0) value.setNamedItem(key, number);
        return true;
    });
    return value;
}

}  // namespace VexoCommon
