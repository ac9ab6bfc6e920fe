// LxParser::parseColor: keywords, #hex, rgb(), rgb-icc() with the pseudo-profiles, icc-color().
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>

#include <unicode/locid.h>

#include <algorithm>
#include <array>

namespace VexoCommon {
namespace {

// The result codes of parseColorProfileArguments; 0 is failure.
constexpr unsigned int PROFILE_PARSED = 1;
// These are separate bits, joined with PROFILE_PARSED to tell which parts of a separation were
// present.
constexpr unsigned int PROFILE_SEPARATION = 2;
constexpr unsigned int PROFILE_TINT = 4;
constexpr unsigned int PROFILE_CMYK = 8;

// The longest list is that of #SEPARATION: a name, a tint and four CMYK values.
constexpr int MAX_PROFILE_VALUES = 6;

bool isNumeric(const LxValue& value) {
    return value.isNumeric();
}
float fraction(const LxValue& value) {
    return value.getRealValue(UNIT_NUMBER);
}

/// A channel of rgb(): a percentage of 255, rounded half up, clamped to 0..255.
int channel(const LxValue& value) {
    LxValue number =
        value.isPercentage() ? LxValue(static_cast<float>(double{fraction(value)} * 255)) : value;
    return std::clamp(number.getIntegerValue(), 0, 255);
}

/// Reads the three channel values of rgb() or rgb-icc(), each but the last (or, with
/// separatorAfterLast, each) followed by an optional comma. Returns the word when all three are
/// numbers, else -1.
long readChannels(LxTokenizer& tokenizer, bool separatorAfterLast) {
    std::array<LxValue, 3> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // All three are read before any is judged, so the tokenizer stops at the same place
        // whether or not they are numbers.
        values[i] = tokenizer.nextTokenValueSigned();
        if (i + 1 < values.size() || separatorAfterLast) tokenizer.skipSeparator(u',');
    }
    if (!std::all_of(values.begin(), values.end(), isNumeric)) return -1;
    // The word has 24 bits and is never negative, so -1 stays free for failure.
    return long{channel(values[0])} << 16 | channel(values[1]) << 8 | channel(values[2]);
}

// A single-character token has the character's own code as its type.
bool isCharacter(int tokenType, UChar c) {
    return tokenType == c;
}

/// Reads an optional "#", a profile name, up to six values and the closing ")" that must end the
/// text, and refines color by the profile; the result code tells what was read.
unsigned int parseColorProfileArguments(LxColor& color, LxTokenizer& tokenizer) {
    // The "#" is read apart: followed by A to F it would begin a hexadecimal colour.
    bool hash = tokenizer.skipSeparator(u'#');
    UnicodeString profile = hash ? UnicodeString(u"#") : UnicodeString();
    profile.append(tokenizer.nextTokenValue().toString());

    std::array<LxValue, MAX_PROFILE_VALUES> values;
    for (LxValue& value : values) {
        tokenizer.skipSeparator(u',');
        // Looks one token ahead and pushes it back, so a closing bracket ends the list early but
        // is left for the check below. With a seventh value the loop simply runs out, and that
        // check fails.
        int next = tokenizer.nextToken();
        tokenizer.pushBack();
        if (isCharacter(next, u')')) break;
        value = tokenizer.nextTokenValueSigned();
    }
    // The order matters: the first call must take the bracket before the second can find the end
    // of the text.
    if (!isCharacter(tokenizer.nextToken(), u')') || tokenizer.nextToken() != LxTokenizer::TOKEN_END)
        return 0;

    // Upper-casing lets "#cmyk" match as well; the name matches only with its "#".
    LxNameEnum profileName = LxNameTable::getBuiltinNameEnum(profile.toUpper(icu::Locale::getRoot()));
    UnicodeString name;
    const LxValue* tint;
    switch (profileName) {
        case NAME_hash_CMYK:
            // Values after the fourth are not looked at.
            if (!std::all_of(values.begin(), values.begin() + 4, isNumeric)) return 0;
            color = LxColor(color, fraction(values[0]), fraction(values[1]), fraction(values[2]),
                            fraction(values[3]));
            return PROFILE_PARSED;
        case NAME_hash_GRAYSCALE:
            if (!values[0].isNumeric()) return 0;
            color = LxColor(color, fraction(values[0]));
            return PROFILE_PARSED;
        case NAME_hash_SEPARATION:
            // For a separation the values are shifted by one: the name is at 0, the tint at 1 and
            // CMYK at 2 to 5. For a registration colour the tint is at 0 and CMYK at 1 to 4.
            name = values[0].toString();
            tint = &values[1];
            break;
        case NAME_hash_REGISTRATION: tint = &values[0]; break;
        default: return 0;
    }
    const LxValue* cmyk = tint + 1;
    // A missing or non-numeric tint counts as full ink, and PROFILE_TINT is left out of the code
    // so that the flag can be cleared afterwards.
    if (!tint->isNumeric()) {
        color = LxColor(color, name, 1);
        return PROFILE_PARSED | PROFILE_SEPARATION;
    }
    // CMYK counts only as a complete set: with three numbers given, they are dropped and the tint
    // alone is kept.
    if (!std::all_of(cmyk, cmyk + 4, isNumeric)) {
        color = LxColor(color, name, fraction(*tint));
        return PROFILE_PARSED | PROFILE_SEPARATION | PROFILE_TINT;
    }
    color = LxColor(color, name, fraction(*tint), fraction(cmyk[0]), fraction(cmyk[1]), fraction(cmyk[2]),
                    fraction(cmyk[3]));
    return PROFILE_PARSED | PROFILE_SEPARATION | PROFILE_TINT | PROFILE_CMYK;
}

// The constructors used above set the rgb and tint flags whatever the text contained, so a
// separation's flags are set again here from what was read.
void adjustSeparation(LxColor& color, unsigned int code, bool rgb) {
    if (code & PROFILE_SEPARATION) color.adjustSeparationFlags(rgb, code & PROFILE_TINT, code & PROFILE_CMYK);
}

/// The base colour refined by an icc-color(...) call that follows it, or the base when what
/// follows is not a complete, valid call.
LxColor parseICCColorSuffix(const LxColor& base, LxTokenizer& tokenizer) {
    LxValue value = tokenizer.nextTokenValueSigned();
    if (tokenizer.getTokenType() != LxTokenizer::TOKEN_NAME || value.getNameValue() != NAME_icc_color ||
        !isCharacter(tokenizer.nextToken(), u'('))
        return base;
    LxColor refined(base);
    unsigned int code = parseColorProfileArguments(refined, tokenizer);
    if (code == 0) return base;
    // The base colour was written out in the text, so its rgb word counts as given.
    adjustSeparation(refined, code, true);
    return refined;
}

}  // namespace

LxValue LxParser::parseColor(const UnicodeString& textArgument, bool extended) {
    const UnicodeString text = textArgument.isBogus() ? UnicodeString() : textArgument;
    LxTokenizer tokenizer(text);
    // Failure is not null: it hands the whole text back as a value with UNIT_NONE.
    const auto failure = [&text] { return LxValue(text, UNIT_NONE); };

    LxValue value = tokenizer.nextTokenValueSigned();
    // The type belongs to the latest token, so it is taken before another one is read.
    int kind = tokenizer.getTokenType();
    if (value.isNull()) return failure();
    switch (kind) {
        case LxTokenizer::TOKEN_STRING:
        case LxTokenizer::TOKEN_NUMBER:
            return tokenizer.nextToken() == LxTokenizer::TOKEN_END ? value : failure();
        case LxTokenizer::TOKEN_COLOR:
            if (tokenizer.nextToken() == LxTokenizer::TOKEN_END) return value;
            if (!extended) return failure();
            // The token just read may be the start of icc-color, so it goes back for the suffix
            // reader.
            tokenizer.pushBack();
            return LxValue(parseICCColorSuffix(value.getColorValue(), tokenizer));
        case LxTokenizer::TOKEN_NAME: break;
        default: return failure();
    }

    int next = tokenizer.nextToken();
    // A lone name is returned as a name value, without checking that it is a colour.
    if (next == LxTokenizer::TOKEN_END) return value;
    if (!isCharacter(next, u'(')) {
        if (!extended) return failure();
        tokenizer.pushBack();
        // With something after it, the name has to become a colour first, since the suffix refines
        // an rgb word.
        LxColor keyword(value.getNameValue());
        if (keyword.isInvalid()) return failure();
        return LxValue(parseICCColorSuffix(keyword, tokenizer));
    }

    switch (value.getNameValue()) {
        case NAME_rgb: {
            long rgb = readChannels(tokenizer, false);
            if (!isCharacter(tokenizer.nextToken(), u')')) return failure();
            // Only the plain form insists that the text ends here; the extended one leaves the
            // rest to the suffix reader. "rgb(100%, 0, 0)" gives 0xFF0000 in both.
            if (!extended && tokenizer.nextToken() != LxTokenizer::TOKEN_END) return failure();
            if (rgb < 0) return failure();
            LxColor color(static_cast<unsigned int>(rgb));
            return LxValue(extended ? parseICCColorSuffix(color, tokenizer) : color);
        }
        case NAME_rgb_icc: {
            // The u selects the constructor from an rgb word; a bare 0 would be ambiguous with the
            // gray one.
            LxColor color(0u);
            bool rgbPresent = false;
            // A "#" straight after the bracket means that no channels were given. It has to stay
            // unread, because the profile reader takes it as part of the name.
            if (!tokenizer.scanSeparator(u'#')) {
                long rgb = readChannels(tokenizer, true);
                // If the channels are not all numbers, the colour stays black and counts as having
                // no rgb of its own, while the profile is still read.
                if (rgb >= 0) {
                    color = LxColor(static_cast<unsigned int>(rgb));
                    rgbPresent = true;
                }
            }
            unsigned int code = parseColorProfileArguments(color, tokenizer);
            if (code == 0) return failure();
            adjustSeparation(color, code, rgbPresent);
            return LxValue(color);
        }
        case NAME_icc_color: {
            if (!extended) return failure();
            LxColor color(0u);
            unsigned int code = parseColorProfileArguments(color, tokenizer);
            if (code == 0) return failure();
            // No base colour precedes this form, so the black word is marked as not given.
            adjustSeparation(color, code, false);
            return LxValue(color);
        }
        default: return failure();
    }
}

}  // namespace VexoCommon
