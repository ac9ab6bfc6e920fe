// Colours inside values: LxValue(const LxColor&) and LxValue::getColorValue().
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxValue.h>

#include <vector>

namespace VexoCommon {
namespace {

// The bits of the integer item "#SEPARATION".
constexpr int SEPARATION_HAS_RGB = 1;
constexpr int SEPARATION_HAS_TINT = 2;
constexpr int SEPARATION_HAS_CMYK = 4;

/// A compound of the four items cyan, magenta, yellow and black.
LxValue cmykItems(float c, float m, float y, float k) {
    LxValue items;
    items.setNamedItem(NAME_cyan, c);
    items.setNamedItem(NAME_magenta, m);
    items.setNamedItem(NAME_yellow, y);
    items.setNamedItem(NAME_black, k);
    return items;
}

// Reads back one of the numbers that cmykItems() stored. Asking for UNIT_NONE matches the plain
// floats written there.
float component(const LxValue& items, LxNameEnum name) {
    return items.getNamedItem(name).getRealValue(UNIT_NONE);
}

}  // namespace

// The value starts as the colour's packed RGB integer, and a plain RGB colour stays just that. The
// other kinds add one item named after the profile type, which holds their own components.
// getColorValue() takes the RGB part as the base and puts the profile on it.
LxValue::LxValue(const LxColor& color)
    : m_payload(fromInt(static_cast<std::int32_t>(color.getRGB()))),
      m_bits(bitfield(VALUE_INTEGER, UNIT_COLOR)) {
    LxValue item;
    if (color.isCMYK()) {
        item = cmykItems(color.getC(), color.getM(), color.getY(), color.getK());
    } else if (color.isGrayscale()) {
        item = LxValue(color.getGrayscale());
    } else if (color.isSeparation()) {
        item = cmykItems(color.getSeparationC(), color.getSeparationM(), color.getSeparationY(),
                         color.getSeparationK());
        item.setNamedItem(NAME_name, LxValue(color.getSeparationColorName(), UNIT_NONE));
        item.setNamedItem(NAME_value, color.getSeparationTint());
        // A separation with RGB and CMYK but no tint gives 1 | 0 | 4 = 5. applyProfile() tests the
        // same bits to get the three answers back.
        item.setNamedItem(NAME_hash_SEPARATION, (color.hasSeparationRGB() ? SEPARATION_HAS_RGB : 0) |
                                                    (color.hasSeparationTint() ? SEPARATION_HAS_TINT : 0) |
                                                    (color.hasSeparationCMYK() ? SEPARATION_HAS_CMYK : 0));
    } else if (color.isICCColorProfile()) {
        // The four CMYK names only carry ICC values 0 to 3 here, so their order must match the one
        // in which applyProfile() reads them.
        item =
            cmykItems(color.getICCValue(0), color.getICCValue(1), color.getICCValue(2), color.getICCValue(3));
        item.setNamedItem(NAME_name, color.getICCColorProfileName());
    } else {
        return;
    }
    setNamedItem(color.getProfileType(), item);
    // getColorValue() follows a compound only when its unit is UNIT_COLOR, so the unit is set once
    // the item is in.
    setUnitType(UNIT_COLOR);
}

namespace {

// The colour that the profile items of a compound colour make of base, the colour of its unnamed
// item.
LxColor applyProfile(const LxNamedValueMap* map, const LxColor& base) {
    // Transparent also stands for a failed level, so a failure deep in a chain passes unchanged
    // through each profile above it.
    if (base.isTransparent()) return base;
    for (LxNamedValueMapIterator items(map); items.hasNext();) {
        const LxNamedValue& item = items.next();
        switch (item.getName()) {
            case NAME_EMPTY: continue;
            case NAME_hash_SEPARATION: {
                LxColor color(base, item.getNamedItem(NAME_name).toString(), component(item, NAME_value),
                              component(item, NAME_cyan), component(item, NAME_magenta),
                              component(item, NAME_yellow), component(item, NAME_black));
                int flags = item.getNamedItem(NAME_hash_SEPARATION).getIntegerValue();
                color.adjustSeparationFlags(flags & SEPARATION_HAS_RGB, flags & SEPARATION_HAS_TINT,
                                            flags & SEPARATION_HAS_CMYK);
                return color;
            }
            case NAME_hash_CMYK:
                return LxColor(base, component(item, NAME_cyan), component(item, NAME_magenta),
                               component(item, NAME_yellow), component(item, NAME_black));
            case NAME_hash_GRAYSCALE: return LxColor(base, item.getRealValue(UNIT_NONE));
            case NAME_icc_color:
                return LxColor(base, item.getNamedItem(NAME_name).toString(), component(item, NAME_cyan),
                               component(item, NAME_magenta), component(item, NAME_yellow),
                               component(item, NAME_black));
            // The first named item decides: an unknown name makes the whole colour transparent
            // instead of falling back to base.
            default: return LxColor::getTransparent();
        }
    }
    return LxColor::getTransparent();
}

}  // namespace

LxColor LxValue::getColorValue() const {
    switch (getUnitType()) {
        case UNIT_KEYWORD: {
            LxColor color(getNameValue());
            return color.isInvalid() ? LxColor::getTransparent() : color;
        }
        case UNIT_COLOR: break;
        default: {
            // Other units go through their text. The check for UNIT_COLOR keeps the second call
            // out of this branch, so text that parses to something else ends as transparent.
            LxValue parsed = LxParser::parseColor(getStringValue(), false);
            return parsed.getUnitType() == UNIT_COLOR ? parsed.getColorValue() : LxColor::getTransparent();
        }
    }
    if (isInteger()) return LxColor(static_cast<unsigned int>(intPayload()));
    if (!isCompound()) return LxColor::getTransparent();

    // The unnamed item may be a compound colour in turn, to any depth: the chain is followed down
    // to its first colour of another kind, and the profiles applied from there up.
    std::vector<LxValue> chain{*this};
    LxValue inner = mapPayload()->getNamedItem(NAME_EMPTY);
    while (inner.isCompound() && inner.getUnitType() == UNIT_COLOR) {
        // The next level has to be read before inner is moved into the chain, because the move
        // gives up the map it comes from.
        LxValue next = inner.mapPayload()->getNamedItem(NAME_EMPTY);
        chain.push_back(std::move(inner));
        inner = std::move(next);
    }
    // inner is no compound colour of UNIT_COLOR any more, so this call does not walk the chain
    // again, and the stack stays shallow however deep the nesting is.
    LxColor color = inner.getColorValue();
    // For an outer compound around a middle one around an RGB integer, the chain is {outer,
    // middle}: middle's profile goes on the RGB first, then outer's on that result.
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
        color = applyProfile(level->mapPayload(), color);
    return color;
}

}  // namespace VexoCommon
