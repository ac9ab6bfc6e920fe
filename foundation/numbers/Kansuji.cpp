#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxUtil.h>

#include <algorithm>
#include <iterator>

namespace VexoCommon {

namespace {

// Digits 0-9, the unit letters of 10, 100 and 1000, the myriad letters of 10^4 to 10^48, then the
// point and the comma.
constexpr UChar32 KANSUJI_LETTERS[] = {U'〇', U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八',
                                       U'九', U'十', U'百', U'千', U'万', U'億', U'兆', U'京', U'垓',
                                       U'𥝱', U'穣', U'溝', U'澗', U'正', U'載', U'極', U'・', U'、'};
constexpr int TEN = 10;
constexpr int FIRST_MYRIAD = 13;
constexpr int LAST_MYRIAD_GROUP = 12;  // 極, the myriad letter of 10^48
constexpr int GROUPING_LETTERS_MAX = 15;

struct KansujiLetters {
    UChar32 letters[std::size(KANSUJI_LETTERS)];

    UChar32 digit(char16_t asciiDigit) const { return letters[asciiDigit - u'0']; }
    UChar32 unit(int place) const { return letters[TEN + place - 1]; }             // place 1 to 3
    UChar32 myriad(int group) const { return letters[FIRST_MYRIAD + group - 1]; }  // group 1 to 12
};

// Up to max code points of text, in order, over letters from first on.
void replaceLetters(UChar32* letters, const UnicodeString& text, int max) {
    int count = 0;
    for (int32_t i = 0; i < text.length() && count < max; i = text.moveIndex32(i, 1))
        letters[count++] = text.char32At(i);
}

KansujiLetters makeLetters(const LxName& letter, const UnicodeString& groupingLetters) {
    KansujiLetters result;
    std::copy(std::begin(KANSUJI_LETTERS), std::end(KANSUJI_LETTERS), result.letters);
    if (letter == NAME_latin) {
        for (int d = 0; d < 10; ++d) result.letters[d] = 0xFF10 + d;
    } else if (letter != NAME_kanji) {
        replaceLetters(result.letters, letter.toString(), 10);
    }
    replaceLetters(result.letters + TEN, groupingLetters, GROUPING_LETTERS_MAX);
    return result;
}

// Digit by digit, with the myriad letter after each group of four but the last; trailing zeros
// after the last myriad letter are dropped.
void appendGrouping(UnicodeString& out, const char16_t* digits, int length, const KansujiLetters& letters) {
    int lastNonZero = -1;
    for (int i = 0; i < length; ++i)
        if (digits[i] != u'0') lastNonZero = i;
    for (int i = 0; i < length; ++i) {
        out.append(letters.digit(digits[i]));
        const int place = length - 1 - i;
        if (place == 0 || place % 4 != 0 || place / 4 > LAST_MYRIAD_GROUP) continue;
        out.append(letters.myriad(place / 4));
        if (lastNonZero >= 0 && i >= lastNonZero) return;
    }
}

// Read as a number: 千, 百 and 十 within each group of four, the myriad letter after each group.
void appendReadable(UnicodeString& out, const char16_t* digits, int length, const KansujiLetters& letters) {
    int start = 0;
    while (start < length && digits[start] == u'0') ++start;
    if (start == length) {
        out.append(letters.digit(u'0'));
        return;
    }
    digits += start;
    length -= start;
    // Digits above the group of 10^48 have no myriad letter of their own: from 10^48 up, a number
    // longer than that group is written digit by digit before 極.
    const int topLength = length - 4 * LAST_MYRIAD_GROUP;
    if (topLength > 4) {
        for (int i = 0; i < topLength; ++i) out.append(letters.digit(digits[i]));
        out.append(letters.myriad(LAST_MYRIAD_GROUP));
        digits += topLength;
        length -= topLength;
    }
    const int readableLength = length;
    bool groupWrote = false;
    for (int i = 0; i < readableLength; ++i) {
        const int place = readableLength - 1 - i;
        const int inGroup = place % 4;
        const char16_t d = digits[i];
        if (d != u'0') {
            if (inGroup == 0) {
                out.append(letters.digit(d));
            } else {
                if (d != u'1') out.append(letters.digit(d));
                out.append(letters.unit(inGroup));
            }
            groupWrote = true;
        }
        if (inGroup == 0) {
            if (place > 0 && groupWrote) out.append(letters.myriad(place / 4));
            groupWrote = false;
        }
    }
}

}  // namespace

UnicodeString LxUtil::convertKansuji(const UnicodeString& text, const LxName& style, const LxName& letter,
                                     const UnicodeString& groupingLetters,
                                     const UnicodeString& /*separator*/) {
    const KansujiLetters letters = makeLetters(letter, groupingLetters);
    UnicodeString result;
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    for (int32_t i = 0; i < length;) {
        if (!LxChar::isAsciiDigit(units[i])) {
            result.append(units[i++]);
            continue;
        }
        int32_t runEnd = i;
        while (runEnd < length && LxChar::isAsciiDigit(units[runEnd])) ++runEnd;
        if (style == NAME_grouping)
            appendGrouping(result, units + i, runEnd - i, letters);
        else if (style == NAME_readable)
            appendReadable(result, units + i, runEnd - i, letters);
        else
            for (int32_t k = i; k < runEnd; ++k) result.append(letters.digit(units[k]));
        i = runEnd;
    }
    return result;
}

UnicodeString LxUtil::convertKansuji(int number, const LxName& style, const LxName& letter,
                                     const UnicodeString& groupingLetters, const UnicodeString& separator) {
    return convertKansuji(formatNumber(number, u"1", UnicodeString(), 0, LxLang(), NAME_auto), style, letter,
                          groupingLetters, separator);
}

}  // namespace VexoCommon
