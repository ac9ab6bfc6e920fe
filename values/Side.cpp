// LxSide: the sides, their mapping by writing mode and orientation, and the side-specific names.
#include <PavoCommon/values/LxSide.h>

#include <algorithm>
#include <iterator>

namespace VexoCommon {
namespace {

// By LxSideEnum.
constexpr LxNameEnum SIDES[] = {NAME_before, NAME_after,  NAME_start, NAME_end,
                                NAME_top,    NAME_bottom, NAME_left,  NAME_right};
// Ties the enum to SIDES: the constructor and getIndex() use one number both as an LxSideEnum and
// as a place in that array, so the two must keep the same order and length.
constexpr int SIDE_COUNT = 8;

constexpr int MODE_COUNT = 8;      // writing modes 0 to 7
constexpr int ABSOLUTE_COUNT = 4;  // top, bottom, left, right

// The relative side of each absolute side (top, bottom, left, right), by writing mode.
constexpr LxSideEnum RELATIVE_OF_ABSOLUTE[MODE_COUNT][ABSOLUTE_COUNT] = {
    {SIDE_BEFORE, SIDE_AFTER, SIDE_START, SIDE_END},  // lr-tb
    {SIDE_BEFORE, SIDE_AFTER, SIDE_END, SIDE_START},  // rl-tb
    {SIDE_START, SIDE_END, SIDE_AFTER, SIDE_BEFORE},  // tb-rl
    {SIDE_END, SIDE_START, SIDE_AFTER, SIDE_BEFORE},  // bt-rl
    {SIDE_AFTER, SIDE_BEFORE, SIDE_START, SIDE_END},  // lr-bt
    {SIDE_AFTER, SIDE_BEFORE, SIDE_END, SIDE_START},  // rl-bt
    {SIDE_START, SIDE_END, SIDE_BEFORE, SIDE_AFTER},  // tb-lr
    {SIDE_END, SIDE_START, SIDE_BEFORE, SIDE_AFTER},  // bt-lr
};

// No name and no (base, side) pair occurs twice in the table, so a search in either direction has
// at most one answer. A new row must keep that.
struct SideName {
    // The name with its side taken out, such as NAME_padding for NAME_padding_left. Not every base
    // has all eight sides: region and space have no rows for absolute sides, margin and position
    // none for relative ones.
    LxNameEnum base;
    LxSideEnum side;
    LxNameEnum name;
};

// Every side-specific name with its base and side: read by (base, side) and by name.
constexpr SideName SIDE_NAMES[] = {
    {NAME_border_color, SIDE_BEFORE, NAME_border_before_color},
    {NAME_border_color, SIDE_AFTER, NAME_border_after_color},
    {NAME_border_color, SIDE_START, NAME_border_start_color},
    {NAME_border_color, SIDE_END, NAME_border_end_color},
    {NAME_border_color, SIDE_TOP, NAME_border_top_color},
    {NAME_border_color, SIDE_BOTTOM, NAME_border_bottom_color},
    {NAME_border_color, SIDE_LEFT, NAME_border_left_color},
    {NAME_border_color, SIDE_RIGHT, NAME_border_right_color},
    {NAME_border_style, SIDE_BEFORE, NAME_border_before_style},
    {NAME_border_style, SIDE_AFTER, NAME_border_after_style},
    {NAME_border_style, SIDE_START, NAME_border_start_style},
    {NAME_border_style, SIDE_END, NAME_border_end_style},
    {NAME_border_style, SIDE_TOP, NAME_border_top_style},
    {NAME_border_style, SIDE_BOTTOM, NAME_border_bottom_style},
    {NAME_border_style, SIDE_LEFT, NAME_border_left_style},
    {NAME_border_style, SIDE_RIGHT, NAME_border_right_style},
    {NAME_border_width, SIDE_BEFORE, NAME_border_before_width},
    {NAME_border_width, SIDE_AFTER, NAME_border_after_width},
    {NAME_border_width, SIDE_START, NAME_border_start_width},
    {NAME_border_width, SIDE_END, NAME_border_end_width},
    {NAME_border_width, SIDE_TOP, NAME_border_top_width},
    {NAME_border_width, SIDE_BOTTOM, NAME_border_bottom_width},
    {NAME_border_width, SIDE_LEFT, NAME_border_left_width},
    {NAME_border_width, SIDE_RIGHT, NAME_border_right_width},
    {NAME_border_precedence, SIDE_BEFORE, NAME_border_before_precedence},
    {NAME_border_precedence, SIDE_AFTER, NAME_border_after_precedence},
    {NAME_border_precedence, SIDE_START, NAME_border_start_precedence},
    {NAME_border_precedence, SIDE_END, NAME_border_end_precedence},
    {NAME_padding, SIDE_BEFORE, NAME_padding_before},
    {NAME_padding, SIDE_AFTER, NAME_padding_after},
    {NAME_padding, SIDE_START, NAME_padding_start},
    {NAME_padding, SIDE_END, NAME_padding_end},
    {NAME_padding, SIDE_TOP, NAME_padding_top},
    {NAME_padding, SIDE_BOTTOM, NAME_padding_bottom},
    {NAME_padding, SIDE_LEFT, NAME_padding_left},
    {NAME_padding, SIDE_RIGHT, NAME_padding_right},
    {NAME_position, SIDE_TOP, NAME_top_position},
    {NAME_position, SIDE_BOTTOM, NAME_bottom_position},
    {NAME_position, SIDE_LEFT, NAME_left_position},
    {NAME_position, SIDE_RIGHT, NAME_right_position},
    {NAME_region, SIDE_BEFORE, NAME_region_before},
    {NAME_region, SIDE_AFTER, NAME_region_after},
    {NAME_region, SIDE_START, NAME_region_start},
    {NAME_region, SIDE_END, NAME_region_end},
    {NAME_margin, SIDE_TOP, NAME_margin_top},
    {NAME_margin, SIDE_BOTTOM, NAME_margin_bottom},
    {NAME_margin, SIDE_LEFT, NAME_margin_left},
    {NAME_margin, SIDE_RIGHT, NAME_margin_right},
    {NAME_space, SIDE_BEFORE, NAME_space_before},
    {NAME_space, SIDE_AFTER, NAME_space_after},
    {NAME_space, SIDE_START, NAME_space_start},
    {NAME_space, SIDE_END, NAME_space_end},
};

// The result points into the constexpr table, so it stays valid for the whole run. It is nullptr
// for a name without a row, such as NAME_height.
const SideName* findName(LxName name) {
    auto it = std::find_if(std::begin(SIDE_NAMES), std::end(SIDE_NAMES),
                           [name](const SideName& row) { return name == row.name; });
    return it == std::end(SIDE_NAMES) ? nullptr : it;
}

bool isAnyOf(LxName name, std::initializer_list<LxNameEnum> names) {
    return std::find(names.begin(), names.end(), LxNameEnum(name)) != names.end();
}

// Must hold before a mode's index selects a row of RELATIVE_OF_ABSOLUTE, since the array access
// itself checks nothing.
bool isModeIndex(int index) {
    return index >= 0 && index < MODE_COUNT;
}

/// The modes 2, 3, 6 and 7.
bool isVerticalMode(LxWritingMode mode) {
    // The index is tested first, so a mode outside the table counts as horizontal whatever
    // isVerticalText() says of it.
    return isModeIndex(mode.getIndex()) && mode.isVerticalText();
}

}  // namespace

// A number outside 0 to 7 leaves m_name as it was default-constructed, which is the "no side" that
// the conversions below return as LxSide().
LxSide::LxSide(LxSideEnum side) {
    if (side >= 0 && side < SIDE_COUNT) m_name = SIDES[side];
}

// Only the name is stored, so the number is found by searching SIDES. An empty name, or one that
// is not a side, gives SIDE_NONE.
LxSideEnum LxSide::getIndex() const {
    if (m_name.isEmpty()) return SIDE_NONE;
    for (int i = 0; i < SIDE_COUNT; ++i)
        if (m_name == SIDES[i]) return static_cast<LxSideEnum>(i);
    return SIDE_NONE;
}

// A range test: it relies on before, after, start and end being neighbours in LxSideEnum.
bool LxSide::isRelative() const {
    LxSideEnum side = getIndex();
    return side >= SIDE_BEFORE && side <= SIDE_END;
}
// No upper bound is needed, because getIndex() gives nothing above SIDE_RIGHT. SIDE_NONE has to
// stay below SIDE_TOP for this to hold.
bool LxSide::isAbsolute() const {
    return getIndex() >= SIDE_TOP;
}
bool LxSide::isBlock() const {
    return m_name == NAME_before || m_name == NAME_after;
}
bool LxSide::isInline() const {
    return m_name == NAME_start || m_name == NAME_end;
}
bool LxSide::isHorizontal() const {
    return m_name == NAME_left || m_name == NAME_right;
}
// Tells where the side lies, not how its edge runs: top and bottom are the two ends of the
// vertical axis.
bool LxSide::isVertical() const {
    return m_name == NAME_top || m_name == NAME_bottom;
}

// Turns absolute sides counterclockwise: at 90 degrees top becomes left and left becomes bottom.
// Degrees other than 90, 180 and 270 leave the side as it is.
LxSide LxSide::rotate(LxOrientation orientation) const {
    // One quarter turn of each absolute side, by the side's place in top, bottom, left, right.
    constexpr LxSideEnum QUARTER_TURN[] = {SIDE_LEFT, SIDE_RIGHT, SIDE_BOTTOM, SIDE_TOP};
    constexpr LxSideEnum THREE_QUARTERS[] = {SIDE_RIGHT, SIDE_LEFT, SIDE_TOP, SIDE_BOTTOM};
    int degrees = orientation;
    // The half turn comes before the isAbsolute() test, so it also swaps relative sides, such as
    // start and end. Quarter turns leave relative sides unchanged.
    if (degrees == 180) return toOpposite();
    if ((degrees != 90 && degrees != 270) || !isAbsolute()) return *this;
    // Brings top, bottom, left and right to 0 to 3, the order of both turn tables. The
    // isAbsolute() test above keeps this from going negative.
    int i = getIndex() - SIDE_TOP;
    return LxSide(degrees == 90 ? QUARTER_TURN[i] : THREE_QUARTERS[i]);
}

// For example, left in mode 0 is column 2 of row 0 and gives start, while in mode 2 (tb-rl) it
// gives after.
LxSide LxSide::toRelative(LxWritingMode mode) const {
    int index = mode.getIndex();
    // Without a usable mode an absolute side cannot be mapped and becomes empty, but a relative
    // one needs no mapping and is kept.
    if (!isModeIndex(index)) return isRelative() ? *this : LxSide();
    if (isRelative()) return *this;
    if (!isAbsolute()) return LxSide();
    return LxSide(RELATIVE_OF_ABSOLUTE[index][getIndex() - SIDE_TOP]);
}

// The reverse of toRelative(), read from the same table so that the two cannot disagree. An
// absolute side is returned whatever the mode.
LxSide LxSide::toAbsolute(LxWritingMode mode) const {
    int index = mode.getIndex();
    if (isAbsolute()) return *this;
    if (!isModeIndex(index) || !isRelative()) return LxSide();
    const LxSideEnum* row = RELATIVE_OF_ABSOLUTE[index];
    // Each row holds all four relative sides once, so the search succeeds and the column found is
    // the absolute side. In mode 2, before stands in column 3, which gives SIDE_TOP + 3, the right
    // side.
    int absolute = static_cast<int>(std::find(row, row + ABSOLUTE_COUNT, getIndex()) - row);
    return LxSide(static_cast<LxSideEnum>(SIDE_TOP + absolute));
}

LxSide LxSide::toOpposite() const {
    // Sides come in pairs of neighbouring numbers: before/after, start/end, top/bottom, left/right.
    LxSideEnum side = getIndex();
    // SIDE_NONE has no partner, so it must not reach the bit flip below.
    if (side == SIDE_NONE) return LxSide();
    // Flipping the lowest bit moves within a pair: start (2) becomes end (3), and bottom (5)
    // becomes top (4).
    return LxSide(static_cast<LxSideEnum>(side ^ 1));
}

// Gives an empty name when there is no side or no row for the pair, as for NAME_region with left.
LxName LxSide::concatName(LxName base) const {
    LxSideEnum side = getIndex();
    if (side == SIDE_NONE) return LxName();
    // Margin and space stand in for each other: the table has margin only on absolute sides and
    // space only on relative ones. The base is therefore chosen by the side, and NAME_margin with
    // start gives NAME_space_start.
    if (isAnyOf(base, {NAME_margin, NAME_space})) base = isAbsolute() ? NAME_margin : NAME_space;
    for (const SideName& row : SIDE_NAMES)
        if (row.base == base && row.side == side) return row.name;
    return LxName();
}

LxSide LxSide::getSideFromName(LxName name) {
    const SideName* row = findName(name);
    return row ? LxSide(row->side) : LxSide();
}

// Together with getSideFromName() this splits a name into the two parts that concatName() joins
// again.
LxName LxSide::removeSideFromName(LxName name) {
    const SideName* row = findName(name);
    return row ? LxName(row->base) : LxName();
}

// For example, margin-left in mode 0 splits into left and margin, left becomes start, and the
// result is NAME_space_start. In mode 2 the same name gives NAME_space_after.
LxName LxSide::toRelativeName(LxName name, LxWritingMode mode) {
    bool vertical = isVerticalMode(mode);
    // Height runs along the block direction in horizontal modes and along the inline direction in
    // vertical ones. The min and max forms give the same name as the plain one, so that
    // distinction is lost here.
    if (isAnyOf(name, {NAME_height, NAME_min_height, NAME_max_height}))
        return vertical ? NAME_inline_progression_dimension : NAME_block_progression_dimension;
    if (isAnyOf(name, {NAME_width, NAME_min_width, NAME_max_width}))
        return vertical ? NAME_block_progression_dimension : NAME_inline_progression_dimension;
    // A name without a side yields an empty side, which passes through toRelative() and ends as an
    // empty name.
    return getSideFromName(name).toRelative(mode).concatName(removeSideFromName(name));
}

// For example, NAME_space_before gives NAME_margin_top in mode 0 and NAME_margin_right in mode 2.
LxName LxSide::toAbsoluteName(LxName name, LxWritingMode mode) {
    bool vertical = isVerticalMode(mode);
    if (name == NAME_block_progression_dimension) return vertical ? NAME_width : NAME_height;
    if (name == NAME_inline_progression_dimension) return vertical ? NAME_height : NAME_width;
    // Region and border precedence have no absolute rows, so their names come out empty here.
    return getSideFromName(name).toAbsolute(mode).concatName(removeSideFromName(name));
}

}  // namespace VexoCommon
