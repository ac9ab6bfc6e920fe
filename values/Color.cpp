// LxColor: construction, conversions between RGB, CMYK and gray, keywords and the text form.
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/values/LxColor.h>

#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "values/ColorKeywords.h"

namespace VexoCommon {
namespace {

/// Below 0 or NaN gives 0, above 1 gives 1.
float zeroone(float x) {
    // Every comparison with NaN is false, so testing x > 0 first sends NaN to 0. Callers convert
    // the result to an integer, which would be undefined for NaN.
    return x > 0 ? (x > 1 ? 1.0f : x) : 0.0f;
}

int clampChannel(int x) {
    return std::clamp(x, 0, 255);
}

/// The rgb word of a gray fraction in all three channels.
unsigned int grayLevel(float gray) {
    // Adding a half before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, so the word is
    // 0x808080. A gray of 1 gives 255.5, which truncates to 255.
    double v = double{zeroone(gray)} * 255 + 0.5;
    unsigned int level = static_cast<unsigned int>(clampChannel(static_cast<int>(v)));
    return level << 16 | level << 8 | level;
}

/// The keyword's rgb word by name id (-1 for names that are no keyword), and the preferred
/// keyword of each rgb word; both built from the one keyword list on first use.
struct KeywordIndex {
    // Sixty-four bits wide, so that -1 stays distinct from every 32-bit rgb word.
    std::array<std::int64_t, NAME_BUILTIN_COUNT> rgbOfName;
    struct Entry {
        std::uint32_t rgb;
        LxNameEnum name;
    };
    // Sized for the whole keyword list, but aliases are left out, so just the first preferredCount
    // entries are filled. Sorting and searching must stop there, as the rest hold no value.
    std::array<Entry, std::size(COLOR_KEYWORDS)> nameOfRgb;
    std::size_t preferredCount = 0;

    KeywordIndex() {
        rgbOfName.fill(-1);
        for (const ColorKeyword& keyword : COLOR_KEYWORDS) {
            // An alias resolves to its word like any other keyword but gets no entry in the
            // reverse table, so a word shared by two names leads back to the preferred one.
            rgbOfName[keyword.name] = keyword.rgb;
            if (!keyword.alias) nameOfRgb[preferredCount++] = {keyword.rgb, keyword.name};
        }
        // nameOf searches by halving, which needs the entries in rising order of rgb.
        std::sort(nameOfRgb.begin(), nameOfRgb.begin() + preferredCount,
                  [](const Entry& a, const Entry& b) { return a.rgb < b.rgb; });
    }

    LxNameEnum nameOf(std::uint32_t rgb) const {
        auto end = nameOfRgb.begin() + preferredCount;
        // lower_bound gives the first entry not below rgb, which may be a different colour or the
        // end, so the match is checked before its name is used.
        auto it = std::lower_bound(nameOfRgb.begin(), end, rgb,
                                   [](const Entry& e, std::uint32_t v) { return e.rgb < v; });
        return it != end && it->rgb == rgb ? it->name : NAME_EMPTY;
    }
};

const KeywordIndex& keywordIndex() {
    // Built on the first call, once even with several threads, so colours made during static
    // initialisation elsewhere find it ready.
    static const KeywordIndex index;
    return index;
}

void appendHexRGB(UnicodeString& text, unsigned int rgb) {
    static const char16_t DIGITS[] = u"0123456789ABCDEF";
    char16_t buffer[8];
    int count = 0;
    // Digits come out lowest first and are then appended in reverse. At least six are made, so
    // 0xFF becomes #0000FF; a word with its top byte set takes up to eight, which is the size of
    // the buffer.
    for (unsigned int rest = rgb; rest != 0 || count < 6; rest >>= 4) buffer[count++] = DIGITS[rest & 15];
    text.append(u'#');
    while (count > 0) text.append(buffer[--count]);
}

// Each value brings its own leading comma, so the list can directly follow a profile name or an
// earlier list.
void appendComponents(UnicodeString& text, std::initializer_list<float> values) {
    for (float value : values) {
        text.append(u',');
        text.append(LxUtil::toString(double{value}));
    }
}

// Ends with a comma because a profile name follows: 0xFF8000 gives "255,128,0,".
void appendChannels(UnicodeString& text, unsigned int rgb) {
    text.append(LxUtil::toString(static_cast<int>(LxColor::getR(rgb))));
    text.append(u',');
    text.append(LxUtil::toString(static_cast<int>(LxColor::getG(rgb))));
    text.append(u',');
    text.append(LxUtil::toString(static_cast<int>(LxColor::getB(rgb))));
    text.append(u',');
}

}  // namespace

LxColor::LxColor() = default;

// The word is kept whole, top byte included, so the special words pass through here and isInvalid
// can still recognise the others.
LxColor::LxColor(unsigned int rgb) : m_rgb(rgb) {}

// Each channel is clamped before the shift, or it would spill into its neighbours: (300, -5, 16)
// gives 0xFF0010.
LxColor::LxColor(int r, int g, int b)
    : m_rgb(static_cast<unsigned int>(clampChannel(r) << 16 | clampChannel(g) << 8 | clampChannel(b))) {}

LxColor::LxColor(LxName keyword) {
    if (keyword.isBuiltin()) {
        // The name serves as an index here, so the isBuiltin test must come first: the table has
        // entries for builtin ids alone.
        std::int64_t rgb = keywordIndex().rgbOfName[keyword];
        if (rgb >= 0) {
            m_rgb = static_cast<unsigned int>(rgb);
            return;
        }
    }
    if (keyword == NAME_transparent) {
        m_rgb = TRANSPARENT_RGB;
        return;
    }
    if (keyword == NAME_currentColor) {
        m_rgb = CURRENT_COLOR_RGB;
        return;
    }
    m_rgb = INVALID_RGB;
    // Keywords match in any case; the lower-cased text is itself one or names no colour.
    UnicodeString text = LxNameTable::getSharedNameString(keyword);
    // toLower changes its string in place, so it works on a copy and the original stays for the
    // comparison. The root locale keeps the result independent of the user's language, such as the
    // Turkish dotless i.
    UnicodeString lower = UnicodeString(text).toLower(icu::Locale::getRoot());
    // This return also ends the recursion below: the nested constructor gets a name already in
    // lower case, so it goes no deeper.
    if (lower == text) return;
    LxNameEnum lowerName = LxNameTable::getBuiltinNameEnum(lower);
    if (lowerName != NAME_EMPTY) m_rgb = LxColor(LxName(lowerName)).m_rgb;
    // The keyword has a capital inside, so its lower-cased form is not the builtin name tested
    // above and needs its own comparison.
    if (m_rgb == INVALID_RGB && lower == u"currentcolor") m_rgb = CURRENT_COLOR_RGB;
}

LxColor::LxColor(const LxValue& value) : LxColor(value.getColorValue()) {}

// Derives the rgb word and then takes the same path as a gray with a given rgb colour, so both
// ways give equal objects when the word and the gray agree.
LxColor::LxColor(float gray) : LxColor(LxColor(grayLevel(gray)), gray) {}

LxColor::LxColor(const LxColor& rgbColor, float gray)
    : m_rgb(rgbColor.m_rgb), m_profile(NAME_hash_GRAYSCALE) {
    setSlot(0, zeroone(gray));
    setFlag(GRAYSCALE_FLAGS, true);
}

LxColor::LxColor(float c, float m, float y, float k) : LxColor(LxColor(cmyk2rgb(c, m, y, k)), c, m, y, k) {}

LxColor::LxColor(const LxColor& rgbColor, float c, float m, float y, float k)
    : m_rgb(rgbColor.m_rgb), m_profile(NAME_hash_CMYK) {
    setCMYKSlots(0, c, m, y, k);
    setFlag(CMYK_FLAGS, true);
}

// Slot 0 holds the tint and slots 1 to 4 the CMYK values. In the slot call the first 1 is the slot
// index and the other four are full ink; the cleared CMYK flag marks them as not given by the
// caller. The word is a gray that darkens with the tint: 0.25 gives a gray of 0.75, hence
// 0xBFBFBF.
LxColor::LxColor(const UnicodeString& name, float tint) : m_rgb(grayLevel(1 - zeroone(tint))) {
    setSeparation(name, tint);
    setCMYKSlots(1, 1, 1, 1, 1);
    adjustSeparationFlags(false, true, false);
}

// The rgb word is that of the full ink, without the tint; getSeparationRGB applies the tint later.
LxColor::LxColor(const UnicodeString& name, float tint, float c, float m, float y, float k)
    : m_rgb(cmyk2rgb(c, m, y, k)) {
    setSeparation(name, tint);
    setCMYKSlots(1, c, m, y, k);
    adjustSeparationFlags(false, true, true);
}

// The CMYK slots are filled from the rgb word, but their flag stays off, so toString does not
// write them as if the caller had given them.
LxColor::LxColor(const LxColor& rgbColor, const UnicodeString& name, float tint) : m_rgb(rgbColor.m_rgb) {
    setSeparation(name, tint);
    LxColor cmyk = rgb2cmyk(m_rgb);
    setCMYKSlots(1, cmyk.getC(), cmyk.getM(), cmyk.getY(), cmyk.getK());
    adjustSeparationFlags(true, true, false);
}

LxColor::LxColor(const LxColor& rgbColor, const UnicodeString& name, float tint, float c, float m, float y,
                 float k)
    : m_rgb(rgbColor.m_rgb) {
    setSeparation(name, tint);
    setCMYKSlots(1, c, m, y, k);
    adjustSeparationFlags(true, true, true);
}

// The four values are stored as given, without the clamping to 0..1 that the other profiles'
// components get.
LxColor::LxColor(const LxColor& rgbColor, const UnicodeString& profileName, float v0, float v1, float v2,
                 float v3)
    : m_rgb(rgbColor.m_rgb), m_profile(NAME_icc_color), m_name(profileName) {
    setSlot(0, v0);
    setSlot(1, v1);
    setSlot(2, v2);
    setSlot(3, v3);
}

float LxColor::slot(int i) const {
    float value;
    // The floats live in raw bytes, and copying them avoids any demand on alignment or aliasing.
    std::memcpy(&value, m_area + i * sizeof(float), sizeof value);
    return value;
}

void LxColor::setSlot(int i, float value) {
    std::memcpy(m_area + i * sizeof(float), &value, sizeof value);
}

void LxColor::setSeparation(const UnicodeString& name, float tint) {
    m_profile = NAME_hash_SEPARATION;
    // An empty name becomes "All", the name that isRegistrationName looks for. The parser relies
    // on this for #REGISTRATION, where it passes no name.
    m_name = name.isEmpty() ? UnicodeString(u"All") : name;
    setSlot(0, zeroone(tint));
}

void LxColor::setCMYKSlots(int first, float c, float m, float y, float k) {
    setSlot(first, zeroone(c));
    setSlot(first + 1, zeroone(m));
    setSlot(first + 2, zeroone(y));
    setSlot(first + 3, zeroone(k));
}

// The three flags sit next to each other in the order rgb, tint, CMYK. They tell which parts were
// given explicitly, and toString, getSeparationRGB and equality depend on them.
void LxColor::adjustSeparationFlags(bool rgb, bool tint, bool cmyk) {
    setFlag(SEPARATION_FLAGS, rgb);
    setFlag(SEPARATION_FLAGS + 1, tint);
    setFlag(SEPARATION_FLAGS + 2, cmyk);
}

unsigned int LxColor::cmyk2rgb(float c, float m, float y, float k) {
    // Clamped first: a component outside [0, 1] would carry a channel into its neighbour.
    k = zeroone(k);
    float t = 1 - k;
    const auto channel = [t, k](float x) {
        // Black is mixed into each ink: c = 0.2 with k = 0.5 gives 0.5 * 0.2 + 0.5 = 0.6, a red
        // channel of 102. The upper bound of 1 keeps a rounding excess from making the value below
        // negative before its cast to unsigned.
        float mixed = std::min(1.0f, t * zeroone(x) + k);
        return static_cast<unsigned int>(std::floor((1 - mixed) * 255.0f + 0.5));
    };
    return channel(c) << 16 | channel(m) << 8 | channel(y);
}

LxColor LxColor::rgb2cmyk(unsigned int rgb) {
    constexpr float ONE_255TH = 1.0f / 255;
    float c = 1 - getR(rgb) * ONE_255TH;
    float m = 1 - getG(rgb) * ONE_255TH;
    float y = 1 - getB(rgb) * ONE_255TH;
    // Black is the smallest of the three complements, and the rest is scaled to what black leaves.
    // For 0x804000 the complements are 127, 191 and 255 out of 255, so k is 127/255, c is 0, m is
    // 64/128 = 0.5 and y is 1.
    float k = c;
    if (m < k) k = m;
    if (y < k) k = y;
    if (k != 1) {
        c = (c - k) / (1 - k);
        m = (m - k) / (1 - k);
        y = (y - k) / (1 - k);
    } else {
        // Pure black has k = 1, where the scaling would divide zero by zero.
        c = m = y = 0;
    }
    return LxColor(c, m, y, k);
}

LxColor LxColor::rgb2gray(unsigned int rgb) {
    // The weights add up to 1 and include the division by 255, so channels of 0..255 give a gray
    // of 0..1. Pure green gives 0.59 and the word 0x969696.
    constexpr float GREEN = static_cast<float>(0.59 / 255);
    constexpr float RED = static_cast<float>(0.30 / 255);
    constexpr float BLUE = static_cast<float>(0.11 / 255);
    return LxColor(getG(rgb) * GREEN + getR(rgb) * RED + getB(rgb) * BLUE);
}

unsigned int LxColor::reverseRGB(unsigned int rgb) {
    // Swaps the outer channels and drops the top byte: 0x123456 becomes 0x563412, and a second
    // call restores it.
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

LxColor LxColor::fromBGR(unsigned int bgr) {
    return LxColor(reverseRGB(bgr));
}

bool LxColor::isRegistrationName() const {
    return UnicodeString(m_name).toLower(icu::Locale::getRoot()) == u"all";
}

LxName LxColor::getICCColorProfileName() const {
    return LxName(LxNameTable::getSharedNameEnum(m_name));
}

unsigned int LxColor::getSeparationRGB() const {
    float tint = getSeparationTint();
    // At full tint the stored word is returned untouched, which spares it a rounding trip through
    // CMYK.
    if (tint >= 1) return m_rgb;
    // With a given rgb and no given CMYK the inks are taken from the word; otherwise the stored
    // slots are scaled. Red 0xFF0000 at tint 0.5 has inks 0, 1, 1, 0, halved to 0, 0.5, 0.5, 0,
    // which gives 0xFF8080.
    if (hasSeparationRGB() && !hasSeparationCMYK()) {
        LxColor cmyk = rgb2cmyk(m_rgb);
        return cmyk2rgb(cmyk.getC() * tint, cmyk.getM() * tint, cmyk.getY() * tint, cmyk.getK() * tint);
    }
    return cmyk2rgb(getSeparationC() * tint, getSeparationM() * tint, getSeparationY() * tint,
                    getSeparationK() * tint);
}

LxName LxColor::getColorName() const {
    if (isTransparent()) return NAME_transparent;
    if (isCurrentColor()) return NAME_currentColor;
    // Looks at the rgb word alone, so a colour with a profile also gets a name if its word is a
    // keyword's.
    return keywordIndex().nameOf(m_rgb);
}

bool LxColor::isInvalid() const {
    // Any word with bits in the top byte, where 0x00RRGGBB has none, is special.
    constexpr unsigned int TOP_BYTE = 0xFF000000;
    if ((m_rgb & TOP_BYTE) != 0 && !isTransparent() && !isCurrentColor()) return true;
    // Among ICC colours, a profile name beginning with "#" must be one of the pseudo-profiles;
    // names without it are accepted as they are.
    if (!isICCColorProfile() || !m_name.startsWith(u"#")) return false;
    static const char16_t* const PSEUDO_PROFILES[] = {u"#CMYK", u"#GRAYSCALE", u"#REGISTRATION",
                                                      u"#SEPARATION", u"#SPOTCOLOR"};
    for (const char16_t* profile : PSEUDO_PROFILES)
        if (m_name == profile) return false;
    return true;
}

LxColor LxColor::getDark() const {
    // Multiplying before dividing keeps the precision of integer arithmetic: 255 gives 170. The
    // result is a plain rgb colour, without the profile.
    return LxColor(getR() * 2 / 3 << 16 | getG() * 2 / 3 << 8 | getB() * 2 / 3);
}

LxColor LxColor::getLight() const {
    // Halves the distance to 255: 0 becomes 128 and 255 stays.
    const auto lighter = [](unsigned int channel) { return 255 - (255 - channel) / 2; };
    return LxColor(lighter(getR()) << 16 | lighter(getG()) << 8 | lighter(getB()));
}

UnicodeString LxColor::toString(bool useName) const {
    if (isTransparent()) return UnicodeString(u"transparent");
    if (isCurrentColor()) return UnicodeString(u"currentColor");
    if (m_profile.isEmpty() && isInvalid()) return UnicodeString();

    UnicodeString base;
    LxName keyword = useName ? getColorName() : LxName();
    if (keyword.isEmpty())
        appendHexRGB(base, m_rgb);
    else
        base = LxNameTable::getSharedNameString(keyword);
    if (m_profile.isEmpty()) return base;
    // A profile of no known kind has no text form, so the result is empty.
    if (!isCMYK() && !isGrayscale() && !isSeparation() && !isICCColorProfile()) return UnicodeString();

    UnicodeString text;
    // Opens the function: with useName the base colour and its icc-color refinement; without, the
    // rgb-icc function, carrying the channels when the rgb word is the caller's own.
    const auto open = [&](bool ownRGB) {
        // Red in CMYK opens as "red icc-color(" with useName, and as "rgb-icc(255,0,0," without it
        // if its rgb flag is set.
        if (useName) {
            text.append(base).append(u" icc-color(");
        } else {
            text.append(u"rgb-icc(");
            if (ownRGB) appendChannels(text, m_rgb);
        }
    };
    if (isGrayscale()) {
        open(hasGrayscaleRGB());
        text.append(u"#GRAYSCALE");
        appendComponents(text, {getGrayscale()});
    } else if (isCMYK()) {
        open(hasCMYKRGB());
        text.append(u"#CMYK");
        appendComponents(text, {getC(), getM(), getY(), getK()});
    } else if (isICCColorProfile()) {
        open(true);
        text.append(m_name);
        appendComponents(text, {slot(0), slot(1), slot(2), slot(3)});
    } else {
        open(hasSeparationRGB());
        if (isRegistration())
            text.append(u"#REGISTRATION");
        else
            text.append(u"#SEPARATION,\"").append(m_name).append(u'"');
        // Values are positional, so CMYK can be written only after a tint, which is also how the
        // parser reads them.
        if (hasSeparationTint()) {
            appendComponents(text, {getSeparationTint()});
            if (hasSeparationCMYK())
                appendComponents(text,
                                 {getSeparationC(), getSeparationM(), getSeparationY(), getSeparationK()});
        }
    }
    return text.append(u')');
}

bool LxColor::operator==(const LxColor& other) const {
    if (m_rgb != other.m_rgb || m_profile != other.m_profile) return false;
    // Compares bytes, not numbers, so 0.0 and -0.0 in an ICC colour count as different.
    const auto sameSlots = [&](int first, int count) {
        return std::memcmp(m_area + first * sizeof(float), other.m_area + first * sizeof(float),
                           count * sizeof(float)) == 0;
    };
    if (isCMYK()) return sameSlots(0, 4) && hasCMYKRGB() == other.hasCMYKRGB();
    if (isGrayscale()) return sameSlots(0, 1) && hasGrayscaleRGB() == other.hasGrayscaleRGB();
    if (isSeparation()) {
        bool registration = isRegistration();
        // Two registration colours match however their names are spelled; otherwise the names must
        // be identical, and a registration colour never equals an ordinary separation.
        if (!(registration && other.isRegistration()) && (registration || m_name != other.m_name))
            return false;
        // All five slots count even where a flag says they were not given, which is why the
        // constructors always fill them.
        return sameSlots(0, 5) && hasSeparationRGB() == other.hasSeparationRGB() &&
               hasSeparationTint() == other.hasSeparationTint() &&
               hasSeparationCMYK() == other.hasSeparationCMYK();
    }
    if (isICCColorProfile()) return m_name == other.m_name && sameSlots(0, 4);
    return true;
}

}  // namespace VexoCommon
