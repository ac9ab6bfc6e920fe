// LxColor: an RGB word, optionally refined by a CMYK, grayscale, separation or ICC profile.
#pragma once

#include <PavoCommon/values/LxValue.h>

#include <cstdint>

namespace VexoCommon {

/// A colour: the packed word 0x00RRGGBB, and optionally a profile with its components. Three words
/// are special: 0xFF000000 invalid, 0xFFFFFFFF transparent, 0xFE000000 currentColor.
///
/// Profiles (the built-in names #CMYK, #GRAYSCALE, #SEPARATION, icc-color) keep their components in
/// six slots: CMYK c, m, y, k; grayscale gray; separation tint and alternative c, m, y, k; ICC
/// values 0-5. Components are fractions in [0, 1]: the grayscale, CMYK and separation constructors
/// clamp them (NaN gives 0), the ICC constructor keeps them as given. A separation colour named
/// "all" in any case is the registration colour; an empty separation name becomes "All".
class PAVO_EXPORT LxColor {
public:
    /// Black, plain RGB.
    LxColor();
    LxColor(unsigned int rgb);
    /// The same as the unsigned word, so that a literal like 0xFF0000 needs no suffix.
    LxColor(int rgb) : LxColor(static_cast<unsigned int>(rgb)) {}
    /// Each channel clamped to 0..255.
    LxColor(int r, int g, int b);
    /// A colour keyword of CSS 3 / SVG 1.1, "transparent" or "currentColor", in any case; any other
    /// name gives the invalid colour.
    LxColor(LxName keyword);
    LxColor(LxNameEnum keyword) : LxColor(LxName(keyword)) {}
    /// LxValue::getColorValue() of the value.
    LxColor(const LxValue& value);
    /// Grayscale with the rgb word of the gray level.
    LxColor(float gray);
    /// Grayscale with the rgb word of rgbColor.
    LxColor(const LxColor& rgbColor, float gray);
    /// CMYK with the rgb word cmyk2rgb(c, m, y, k).
    LxColor(float c, float m, float y, float k);
    /// CMYK with the rgb word of rgbColor.
    LxColor(const LxColor& rgbColor, float c, float m, float y, float k);
    /// A separation with the alternative CMYK 1, 1, 1, 1 and the rgb word of the gray level 1 - tint.
    LxColor(const UnicodeString& name, float tint);
    /// A separation with an alternative CMYK and the rgb word cmyk2rgb(c, m, y, k).
    LxColor(const UnicodeString& name, float tint, float c, float m, float y, float k);
    /// A separation with the rgb word of rgbColor and the alternative CMYK derived from it.
    LxColor(const LxColor& rgbColor, const UnicodeString& name, float tint);
    /// A separation with the rgb word of rgbColor and an alternative CMYK.
    LxColor(const LxColor& rgbColor, const UnicodeString& name, float tint, float c, float m, float y,
            float k);
    /// An ICC colour: the profile's name and four values, unclamped, with the rgb word of rgbColor.
    LxColor(const LxColor& rgbColor, const UnicodeString& profileName, float v0, float v1, float v2,
            float v3);
    LxColor(const LxColor&) = default;
    LxColor(LxColor&&) noexcept = default;
    LxColor& operator=(const LxColor&) = default;
    LxColor& operator=(LxColor&&) noexcept = default;
    ~LxColor() = default;

    static LxColor getInvalidColor() { return LxColor(INVALID_RGB); }
    static LxColor getTransparent() { return LxColor(TRANSPARENT_RGB); }
    static LxColor getCurrentColor() { return LxColor(CURRENT_COLOR_RGB); }

    /// The rgb word of fractions c, m, y, k; components are clamped to [0, 1] first, so that no
    /// channel can spill into its neighbour.
    static unsigned int cmyk2rgb(float c, float m, float y, float k);
    /// A CMYK colour of the rgb word, black as the largest common part.
    static LxColor rgb2cmyk(unsigned int rgb);
    /// A grayscale colour of the word's luminance.
    static LxColor rgb2gray(unsigned int rgb);
    /// The word with its low and third bytes exchanged (the top byte dropped).
    static unsigned int reverseRGB(unsigned int rgb);
    /// A plain colour of a 0x00BBGGRR word.
    static LxColor fromBGR(unsigned int bgr);
    static unsigned int getR(unsigned int rgb) { return (rgb >> 16) & 0xFF; }
    static unsigned int getG(unsigned int rgb) { return (rgb >> 8) & 0xFF; }
    static unsigned int getB(unsigned int rgb) { return rgb & 0xFF; }

    unsigned int getRGB() const { return m_rgb; }
    operator unsigned int() const { return m_rgb; }
    unsigned int getR() const { return getR(m_rgb); }
    unsigned int getG() const { return getG(m_rgb); }
    unsigned int getB() const { return getB(m_rgb); }
    /// 0x00BBGGRR.
    unsigned int getBGR() const { return reverseRGB(m_rgb); }

    /// The empty name for plain RGB, else #CMYK, #GRAYSCALE, #SEPARATION or icc-color.
    LxName getProfileType() const { return m_profile; }
    bool isCMYK() const { return m_profile == NAME_hash_CMYK; }
    bool isGrayscale() const { return m_profile == NAME_hash_GRAYSCALE; }
    bool isSeparation() const { return m_profile == NAME_hash_SEPARATION; }
    bool isICCColorProfile() const { return m_profile == NAME_icc_color; }
    bool isTransparent() const { return m_rgb == TRANSPARENT_RGB; }
    bool isCurrentColor() const { return m_rgb == CURRENT_COLOR_RGB; }
    bool isRegistration() const { return isSeparation() && isRegistrationName(); }
    /// The separation name, lower-cased, is "all".
    bool isRegistrationName() const;

    // The component slots; the profile tells which meaning applies.
    float getC() const { return slot(0); }
    float getGrayscale() const { return slot(0); }
    float getSeparationTint() const { return slot(0); }
    float getM() const { return slot(1); }
    float getSeparationC() const { return slot(1); }
    float getY() const { return slot(2); }
    float getSeparationM() const { return slot(2); }
    float getK() const { return slot(3); }
    float getSeparationY() const { return slot(3); }
    float getSeparationK() const { return slot(4); }
    /// Slot i, 0 to 5 (0 outside).
    float getICCValue(int i) const { return i >= 0 && i < SLOT_COUNT ? slot(i) : 0.0f; }

    /// The rgb word came from the caller, not from the components.
    bool hasCMYKRGB() const { return flag(CMYK_FLAGS) != 0; }
    bool hasGrayscaleRGB() const { return flag(GRAYSCALE_FLAGS) != 0; }
    bool hasSeparationRGB() const { return flag(SEPARATION_FLAGS) != 0; }
    bool hasSeparationTint() const { return flag(SEPARATION_FLAGS + 1) != 0; }
    bool hasSeparationCMYK() const { return flag(SEPARATION_FLAGS + 2) != 0; }
    void adjustSeparationFlags(bool rgb, bool tint, bool cmyk);

    /// The separation or ICC profile name.
    UnicodeString getSeparationColorName() const { return m_name; }
    /// The ICC profile name, interned.
    LxName getICCColorProfileName() const;
    /// The rgb word of the separation at its tint.
    unsigned int getSeparationRGB() const;
    /// The keyword whose value is the rgb word, "transparent" or "currentColor"; else the empty name.
    LxName getColorName() const;
    /// A special word other than transparent and currentColor, or an ICC colour whose profile name
    /// begins with "#" and is none of the pseudo-profiles.
    bool isInvalid() const;
    /// Each channel 2/3 as bright.
    LxColor getDark() const;
    /// Each channel half-way to white.
    LxColor getLight() const;
    /// The colour in XSL-FO syntax: #RRGGBB (or a keyword with useName), rgb-icc(...) for profiles
    /// (with useName the keyword or #RRGGBB followed by icc-color(...)); empty for an invalid plain
    /// colour and unknown profiles.
    UnicodeString toString(bool useName) const;

    bool operator==(const LxColor& other) const;
    bool operator!=(const LxColor& other) const { return !(*this == other); }

private:
    static constexpr unsigned int INVALID_RGB = 0xFF000000;
    static constexpr unsigned int TRANSPARENT_RGB = 0xFFFFFFFF;
    static constexpr unsigned int CURRENT_COLOR_RGB = 0xFE000000;
    static constexpr int SLOT_COUNT = 6;
    static constexpr int CMYK_FLAGS = 4 * 4;        // first byte of slot 4
    static constexpr int GRAYSCALE_FLAGS = 1 * 4;   // first byte of slot 1
    static constexpr int SEPARATION_FLAGS = 5 * 4;  // bytes 0-2 of slot 5

    float slot(int i) const;
    void setSlot(int i, float value);
    unsigned char flag(int byte) const { return m_area[byte]; }
    void setFlag(int byte, bool value) { m_area[byte] = value ? 1 : 0; }
    void setSeparation(const UnicodeString& name, float tint);
    void setCMYKSlots(int first, float c, float m, float y, float k);

    unsigned int m_rgb = 0;
    LxName m_profile;
    UnicodeString m_name;
    // Cleared first, so the slots and flag bytes that a profile leaves unused are 0.
    alignas(float) unsigned char m_area[SLOT_COUNT * sizeof(float)] = {};
};

}  // namespace VexoCommon
