// LxSide: a side of a box, absolute or relative to the writing mode, and side-specific names.
#pragma once

#include <PavoCommon/values/LxOrientation.h>
#include <PavoCommon/values/LxWritingMode.h>

namespace VexoCommon {

/// The sides by number; SIDE_NONE for no side.
enum LxSideEnum : int {
    SIDE_NONE = -1,
    SIDE_BEFORE = 0,
    SIDE_AFTER = 1,
    SIDE_START = 2,
    SIDE_END = 3,
    SIDE_TOP = 4,
    SIDE_BOTTOM = 5,
    SIDE_LEFT = 6,
    SIDE_RIGHT = 7,
};

/// One side of a box as its built-in name: before, after, start, end (relative) or top, bottom,
/// left, right (absolute); the empty name for no side. Converts between the two systems by writing
/// mode, turns with a page orientation, and builds and takes apart side-specific property names
/// (border-before-color, padding-left, margin-top and space-before, ...).
class PAVO_EXPORT LxSide {
public:
    LxSide() = default;
    /// The name as given, not checked.
    LxSide(LxName name) : m_name(name) {}
    LxSide(LxNameEnum name) : m_name(name) {}
    /// The side of that number; no side outside 0 to 7.
    LxSide(LxSideEnum side);

    LxName getName() const { return m_name; }
    operator LxNameEnum() const { return m_name; }
    operator LxValue() const { return LxValue(m_name); }
    /// The side's number; SIDE_NONE for anything that is not one of the eight.
    LxSideEnum getIndex() const;

    bool isAbsolute() const;
    bool isRelative() const;
    /// before or after.
    bool isBlock() const;
    /// start or end.
    bool isInline() const;
    /// left or right.
    bool isHorizontal() const;
    /// top or bottom.
    bool isVertical() const;

    /// An absolute side turned by 90, 180 or 270 degrees; 180 gives the opposite of any side.
    LxSide rotate(LxOrientation orientation) const;
    /// The relative side of an absolute one in mode; a relative side as it is. No side for a mode
    /// outside 0 to 7.
    LxSide toRelative(LxWritingMode mode) const;
    /// The absolute side of a relative one in mode; an absolute side as it is.
    LxSide toAbsolute(LxWritingMode mode) const;
    LxSide toOpposite() const;

    /// The side-specific name of a base name (border-color, border-style, border-width,
    /// border-precedence, padding, position, region, margin, space); empty where the base has no
    /// name for this side. margin and space give margin- for absolute sides, space- for relative.
    LxName concatName(LxName base) const;
    /// The side inside a side-specific name; no side for any other name.
    static LxSide getSideFromName(LxName name);
    /// The base of a side-specific name; the empty name for any other name.
    static LxName removeSideFromName(LxName name);
    /// The name's twin relative to mode (margin-top to space-before, width to
    /// inline-progression-dimension, ...); empty where there is none.
    static LxName toRelativeName(LxName name, LxWritingMode mode);
    /// The name's absolute twin in mode (space-before to margin-top, block-progression-dimension
    /// to height, ...); empty where there is none.
    static LxName toAbsoluteName(LxName name, LxWritingMode mode);

private:
    LxName m_name;
};

}  // namespace VexoCommon
