// LxOrientation, LxWritingMode and LxSide.
#include <PavoCommon/values/LxSide.h>

#include <gtest/gtest.h>

#include <climits>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {
// Turns a name into UTF-8 so that the tables below can hold plain C strings and a failed check
// prints readable text. An LxNameEnum can be passed as well, since it converts to LxName on the
// call.
std::string text(LxName name) {
    return utf8(name.toString());
}
}  // namespace

TEST(Orientation, RoundsToTheNearestQuarterTurnHalvesAwayFromZero) {
    // The angle is divided by 90 and rounded, then brought into 0, 90, 180 or 270: 135 / 90 = 1.5
    // gives 2, so 180, while -45 / 90 = -0.5 gives -1, so -90, which is stored as 270. The two int
    // limits guard against overflow: INT_MAX is 127 past a multiple of 360 and rounds to 90, and
    // INT_MIN is 128 before one and rounds to -90, that is 270. Adding 45 or negating before the
    // reduction would overflow on them.
    const std::pair<int, int> cases[] = {{0, 0},     {44, 0},     {45, 90},      {135, 180},
                                         {360, 0},   {450, 90},   {-44, 0},      {-45, 270},
                                         {-90, 270}, {-180, 180}, {INT_MAX, 90}, {INT_MIN, 270}};
    for (auto [degrees, expected] : cases) EXPECT_EQ(int(LxOrientation(degrees)), expected) << degrees;
    EXPECT_TRUE(LxOrientation(90).isPerpendicular());
    EXPECT_FALSE(LxOrientation(180).isPerpendicular());
}

TEST(Orientation, FromValuesTakesTheIntegerValue) {
    // Two roundings happen in turn: 134.6 first becomes the integer 135, and that is halfway, so
    // it goes up to 180. Rounding 134.6 straight to a quarter turn would give 90.
    EXPECT_EQ(int(LxOrientation(LxValue(134.6f))), 180);
    EXPECT_EQ(int(LxOrientation(LxValue(90.0f, UNIT_DEG))), 90);
    // The unit is not converted: 1.57 counts as the number 2, not as a quarter turn in radians,
    // and 2 rounds to 0. A text value is not parsed either, so "90" on the next line gives 0.
    EXPECT_EQ(int(LxOrientation(LxValue(1.57f, UNIT_RAD))), 0);
    EXPECT_EQ(int(LxOrientation(LxValue(UnicodeString(u"90"), UNIT_NONE))), 0);
    // Reals beyond int saturate, NaN counts as 0: nothing traps.
    EXPECT_EQ(int(LxOrientation(LxValue(1e30f))), 90);
    EXPECT_EQ(int(LxOrientation(LxValue(std::numeric_limits<float>::quiet_NaN()))), 0);
    // The value made from an orientation carries the reduced angle as an integer, not the -90 it
    // was built from.
    LxValue value = LxOrientation(-90);
    EXPECT_EQ(value, LxValue(270));
    EXPECT_TRUE(value.isInteger());
}

TEST(WritingMode, TableOfNamesAndDirections) {
    struct Row {
        int index;
        const char* name;
        const char* ip;
        const char* bp;
        const char* shift;
        const char* paging;
    };
    // Two columns follow from the others. In the horizontal modes paging follows the inline
    // direction and the shift is bottom-to-top, even where blocks also run bottom-to-top (rows 4
    // and 5). In the vertical modes paging follows the block direction and the shift is its
    // opposite. The rows for 9 and -1 fix what happens outside 0..7: getIndex returns the number
    // as given, but names and directions are those of lr-tb.
    const Row rows[] = {
        {0, "lr-tb", "left-to-right", "top-to-bottom", "bottom-to-top", "left-to-right"},
        {1, "rl-tb", "right-to-left", "top-to-bottom", "bottom-to-top", "right-to-left"},
        {2, "tb-rl", "top-to-bottom", "right-to-left", "left-to-right", "right-to-left"},
        {3, "bt-rl", "bottom-to-top", "right-to-left", "left-to-right", "right-to-left"},
        {4, "lr-bt", "left-to-right", "bottom-to-top", "bottom-to-top", "left-to-right"},
        {5, "rl-bt", "right-to-left", "bottom-to-top", "bottom-to-top", "right-to-left"},
        {6, "tb-lr", "top-to-bottom", "left-to-right", "right-to-left", "left-to-right"},
        {7, "bt-lr", "bottom-to-top", "left-to-right", "right-to-left", "left-to-right"},
        {9, "lr-tb", "left-to-right", "top-to-bottom", "bottom-to-top", "left-to-right"},
        {-1, "lr-tb", "left-to-right", "top-to-bottom", "bottom-to-top", "left-to-right"},
    };
    for (const Row& row : rows) {
        LxWritingMode mode(row.index);
        EXPECT_EQ(mode.getIndex(), row.index);
        EXPECT_EQ(text(mode.getName()), row.name);
        EXPECT_EQ(text(mode.getIPDirection()), row.ip) << row.index;
        EXPECT_EQ(text(mode.getBPDirection()), row.bp) << row.index;
        EXPECT_EQ(text(mode.getShiftDirection()), row.shift) << row.index;
        EXPECT_EQ(text(mode.getPagingDirection()), row.paging) << row.index;
        // The way back from name to index holds for 0..7 alone. Mode 9 is named lr-tb, which reads
        // back as 0.
        if (row.index >= 0 && row.index < 8) {
            EXPECT_EQ(LxWritingMode(mode.getName()).getIndex(), row.index);
        }
    }
}

TEST(WritingMode, NamesAndShortForms) {
    EXPECT_EQ(LxWritingMode(NAME_tb).getIndex(), 2);
    EXPECT_EQ(LxWritingMode(NAME_rl).getIndex(), 1);
    EXPECT_EQ(LxWritingMode(NAME_lr).getIndex(), 0);
    // Both auto and the empty name fall back to lr-tb, index 0, rather than to an invalid mode.
    EXPECT_EQ(LxWritingMode(NAME_auto).getIndex(), 0);
    EXPECT_EQ(LxWritingMode(NAME_EMPTY).getIndex(), 0);
    EXPECT_EQ(LxWritingMode(LxValue(NAME_bt_lr)).getIndex(), 7);
    // Text held in an unknown-string value is looked up as a mode name, so a value that was not
    // yet turned into a name works too.
    EXPECT_EQ(LxWritingMode(LxValue(UnicodeString(u"rl-bt"), UNIT_NONE)).getIndex(), 5);
    // The conversion to a value yields the mode's name, not its index 3.
    LxValue asValue = LxWritingMode(3);
    EXPECT_EQ(asValue.getNameValue(), NAME_bt_rl);
}

TEST(WritingMode, ModeAndDirectionChooseTheFamilyMember) {
    struct Case {
        LxNameEnum mode, direction;
        int index;
    };
    // The mode picks a pair of indexes, 0/1, 2/3, 4/5 or 6/7, and the direction picks the member.
    // A mode given as a full direction is taken as the block direction: right-to-left selects the
    // pair 2/3, and bottom-to-top then gives 3. The short rtl picks the odd member even in a
    // vertical pair, unlike right-to-left. The short form rl, which alone means index 1, selects
    // no pair here and gives 0, as auto does.
    const Case cases[] = {
        {NAME_rl_tb, NAME_left_to_right, 0},
        {NAME_lr_tb, NAME_right_to_left, 1},
        {NAME_top_to_bottom, NAME_rtl, 1},
        {NAME_tb_rl, NAME_rtl, 3},
        {NAME_bt_rl, NAME_top_to_bottom, 2},
        {NAME_right_to_left, NAME_bottom_to_top, 3},
        {NAME_lr_bt, NAME_right_to_left, 5},
        {NAME_bottom_to_top, NAME_left_to_right, 4},
        {NAME_tb_lr, NAME_bottom_to_top, 7},
        {NAME_left_to_right, NAME_left_to_right, 6},
        {NAME_tb_rl, NAME_right_to_left, 2},  // right-to-left does not reverse a vertical family
        {NAME_rl, NAME_rtl, 0},
        {NAME_rl_tb, NAME_rtl, 1},
        {NAME_auto, NAME_rtl, 0},
    };
    for (const auto& [mode, direction, index] : cases)
        EXPECT_EQ(LxWritingMode(LxName(mode), LxName(direction)).getIndex(), index)
            << text(mode) << " " << text(direction);
}

TEST(WritingMode, AxisTests) {
    // Bit tests by index 0..7: isBPDirRtlOrBtt holds for tb-rl, bt-rl, lr-bt and rl-bt only.
    const char* rtlOrBtt = "00111100";
    // One character per index. Vertical text is at 2, 3, 6 and 7, the indexes whose bit of value 2
    // is set.
    const char* vertical = "00110011";
    for (int i = 0; i < 8; ++i) {
        LxWritingMode mode(i);
        EXPECT_EQ(mode.isBPDirRtlOrBtt(), rtlOrBtt[i] == '1') << i;
        EXPECT_EQ(mode.isVerticalText(), vertical[i] == '1') << i;
        EXPECT_EQ(mode.isBPDirLtrOrBtt(), i >= 4) << i;
        EXPECT_EQ(mode.isRtlOrBtt(), i % 2 == 1) << i;
        // The four results are added as 0 or 1, so a sum of 1 proves that exactly one inline
        // direction holds for each mode.
        EXPECT_EQ(mode.isLTR() + mode.isRTL() + mode.isTTB() + mode.isBTT(), 1) << i;
    }
    EXPECT_TRUE(LxWritingMode(5).isRTL());
    EXPECT_TRUE(LxWritingMode(6).isTTB());
    EXPECT_TRUE(LxWritingMode(3).isBTT());
}

TEST(WritingMode, PageSides) {
    LxWritingMode tbRl(2), lrTb(0);
    // Odd pages lie on the side where paging starts counting from the right or left: tb-rl pages
    // right-to-left and has odd on the left, lr-tb has odd on the right. The two calls must stay
    // inverse to each other within one mode.
    EXPECT_EQ(tbRl.leftRight2oddEven(NAME_left), NAME_odd);
    EXPECT_EQ(tbRl.leftRight2oddEven(NAME_right), NAME_even);
    EXPECT_EQ(tbRl.oddEven2leftRight(NAME_odd), NAME_left);
    EXPECT_EQ(lrTb.leftRight2oddEven(NAME_left), NAME_even);
    EXPECT_EQ(lrTb.oddEven2leftRight(NAME_odd), NAME_right);
    EXPECT_EQ(lrTb.oddEven2leftRight(NAME_even), NAME_left);
    // A name that is neither left nor right comes back unchanged.
    EXPECT_EQ(lrTb.leftRight2oddEven(NAME_top), NAME_top);
}

TEST(WritingMode, Perpendicular) {
    LxWritingMode lrTb(0);
    // Two things can turn the text by a quarter: a change between horizontal and vertical mode,
    // and an orientation of 90 or 270. One of them alone makes the areas perpendicular; both
    // together cancel out, as with mode 6 at 270 below.
    EXPECT_TRUE(lrTb.isPerpendicularTo(LxWritingMode(2), LxOrientation(0)));
    EXPECT_TRUE(lrTb.isPerpendicularTo(lrTb, LxOrientation(90)));
    EXPECT_FALSE(lrTb.isPerpendicularTo(lrTb, LxOrientation(180)));
    EXPECT_FALSE(lrTb.isPerpendicularTo(LxWritingMode(6), LxOrientation(270)));
}

TEST(Side, NumbersAndGroups) {
    for (int i = 0; i < 8; ++i) {
        LxSide side(static_cast<LxSideEnum>(i));
        EXPECT_EQ(side.getIndex(), i);
        EXPECT_EQ(LxSide(side.getName()).getIndex(), i);
        // The numbering is split in the middle: 0..3 are the relative sides, 4..7 the absolute
        // ones. Code that casts an integer to LxSideEnum depends on this order.
        EXPECT_EQ(side.isRelative(), i < 4);
        EXPECT_EQ(side.isAbsolute(), i >= 4);
        EXPECT_EQ(side.toOpposite().toOpposite().getName(), side.getName());
    }
    // Four ways to get no side: a number past the last side, the explicit constant, a name that is
    // no side, and the default constructor. All end with the index SIDE_NONE; the 8 is not kept,
    // whereas LxWritingMode keeps an index outside its range.
    for (LxSide none : {LxSide(static_cast<LxSideEnum>(8)), LxSide(SIDE_NONE), LxSide(NAME_auto), LxSide()}) {
        EXPECT_EQ(none.getIndex(), SIDE_NONE);
        EXPECT_FALSE(none.isAbsolute() || none.isRelative() || none.isBlock() || none.isInline() ||
                     none.isHorizontal() || none.isVertical());
        EXPECT_TRUE(none.toOpposite().getName().isEmpty());
    }
    EXPECT_TRUE(LxSide(NAME_after).isBlock());
    EXPECT_TRUE(LxSide(NAME_end).isInline());
    EXPECT_TRUE(LxSide(NAME_left).isHorizontal());
    EXPECT_TRUE(LxSide(NAME_bottom).isVertical());
    EXPECT_EQ(LxSide(NAME_start).toOpposite().getName(), NAME_end);
    EXPECT_EQ(LxSide(NAME_top).toOpposite().getName(), NAME_bottom);
    LxValue value = LxSide(NAME_left);
    EXPECT_EQ(value.getNameValue(), NAME_left);
}

TEST(Side, RelativeAndAbsoluteByMode) {
    // The relative side of top, bottom, left and right in each mode.
    const char* table[8][4] = {
        {"before", "after", "start", "end"}, {"before", "after", "end", "start"},
        {"start", "end", "after", "before"}, {"end", "start", "after", "before"},
        {"after", "before", "start", "end"}, {"after", "before", "end", "start"},
        {"start", "end", "before", "after"}, {"end", "start", "before", "after"},
    };
    // The order must match the columns of the table above, since one index i serves both.
    const LxNameEnum absolute[] = {NAME_top, NAME_bottom, NAME_left, NAME_right};
    for (int mode = 0; mode < 8; ++mode)
        for (int i = 0; i < 4; ++i) {
            // For example, in mode 2 (tb-rl) left is column 2 of row 2, "after", because blocks
            // advance towards the left. Converting back in the same mode must return left.
            LxSide relative = LxSide(absolute[i]).toRelative(LxWritingMode(mode));
            EXPECT_EQ(text(relative.getName()), table[mode][i]) << mode << " " << i;
            EXPECT_EQ(relative.toAbsolute(LxWritingMode(mode)).getName(), absolute[i]);
        }
    // An index outside 0..7 has no side mapping, so a conversion between the groups gives no side.
    // A side that is already in the wanted group passes through unchanged, whatever the mode.
    EXPECT_TRUE(LxSide(NAME_top).toRelative(LxWritingMode(9)).getName().isEmpty());
    EXPECT_EQ(LxSide(NAME_start).toRelative(LxWritingMode(9)).getName(), NAME_start);
    EXPECT_EQ(LxSide(NAME_top).toAbsolute(LxWritingMode(9)).getName(), NAME_top);
    EXPECT_TRUE(LxSide(NAME_start).toAbsolute(LxWritingMode(9)).getName().isEmpty());
    EXPECT_EQ(LxSide(NAME_before).toAbsolute(LxWritingMode(2)).getName(), NAME_right);
}

TEST(Side, Rotation) {
    const LxNameEnum sides[] = {NAME_top, NAME_right, NAME_bottom, NAME_left};  // clockwise
    for (int i = 0; i < 4; ++i) {
        LxSide side(sides[i]);
        // The array runs clockwise, so adding 3 modulo 4 is one step back: a rotation by 90 takes
        // top to left, counter-clockwise, and 270 takes top to right.
        EXPECT_EQ(side.rotate(90).getName(), sides[(i + 3) % 4]);
        EXPECT_EQ(side.rotate(180).getName(), sides[(i + 2) % 4]);
        EXPECT_EQ(side.rotate(270).getName(), sides[(i + 1) % 4]);
        EXPECT_EQ(side.rotate(0).getName(), sides[i]);
    }
    // Relative sides ignore a quarter turn but do swap under a half turn, as the next line shows.
    EXPECT_EQ(LxSide(NAME_before).rotate(90).getName(), NAME_before);
    EXPECT_EQ(LxSide(NAME_start).rotate(180).getName(), NAME_end);
}

TEST(Side, SideSpecificNames) {
    struct Case {
        LxNameEnum base, side, name;
    };
    const Case cases[] = {
        {NAME_border_color, NAME_before, NAME_border_before_color},
        {NAME_border_style, NAME_right, NAME_border_right_style},
        {NAME_border_width, NAME_end, NAME_border_end_width},
        {NAME_border_precedence, NAME_start, NAME_border_start_precedence},
        {NAME_padding, NAME_left, NAME_padding_left},
        {NAME_position, NAME_top, NAME_top_position},
        {NAME_region, NAME_after, NAME_region_after},
        {NAME_margin, NAME_bottom, NAME_margin_bottom},
        {NAME_space, NAME_end, NAME_space_end},
    };
    // Each row is used three times: base and side must build the name, and the name must give back
    // both the side and the base.
    for (const auto& [base, side, name] : cases) {
        EXPECT_EQ(LxSide(side).concatName(base), name) << text(name);
        EXPECT_EQ(LxSide::getSideFromName(name).getName(), side) << text(name);
        EXPECT_EQ(LxSide::removeSideFromName(name), base) << text(name);
    }
    // Some combinations have no property name and give an empty one: position with a relative
    // side, region or border precedence with an absolute side.
    EXPECT_TRUE(LxSide(NAME_before).concatName(NAME_position).isEmpty());
    EXPECT_TRUE(LxSide(NAME_top).concatName(NAME_region).isEmpty());
    EXPECT_TRUE(LxSide(NAME_top).concatName(NAME_border_precedence).isEmpty());
    // Margin goes with absolute sides and space with relative ones, so the base is exchanged when
    // the side belongs to the other group.
    EXPECT_EQ(LxSide(NAME_top).concatName(NAME_space), NAME_margin_top);
    EXPECT_EQ(LxSide(NAME_start).concatName(NAME_margin), NAME_space_start);
    EXPECT_TRUE(LxSide().concatName(NAME_padding).isEmpty());
    // This name contains two sides, so it counts as having none: both the side and the base come
    // back empty.
    EXPECT_TRUE(LxSide::getSideFromName(NAME_border_top_left_radius).getName().isEmpty());
    EXPECT_TRUE(LxSide::removeSideFromName(NAME_border_top_left_radius).isEmpty());
}

TEST(Side, TwinNames) {
    LxWritingMode lrTb(0), rlTb(1), tbRl(2);
    // The side and the base both change here: top is before in lr-tb, and margin becomes space.
    EXPECT_EQ(LxSide::toRelativeName(NAME_margin_top, lrTb), NAME_space_before);
    EXPECT_EQ(LxSide::toRelativeName(NAME_border_left_width, tbRl), NAME_border_after_width);
    EXPECT_EQ(LxSide::toRelativeName(NAME_padding_right, rlTb), NAME_padding_start);
    // The min and max forms map to the same dimension name as the plain one, so the way back
    // cannot restore them and yields plain width or height.
    EXPECT_EQ(LxSide::toRelativeName(NAME_min_height, lrTb), NAME_block_progression_dimension);
    EXPECT_EQ(LxSide::toRelativeName(NAME_height, tbRl), NAME_inline_progression_dimension);
    EXPECT_EQ(LxSide::toRelativeName(NAME_max_width, tbRl), NAME_block_progression_dimension);
    // An invalid mode is treated as horizontal for dimensions, although it maps no sides. The
    // value 10 has the bit of value 2 set, like the vertical modes, so testing that bit without a
    // range check would give the wrong answer.
    EXPECT_EQ(LxSide::toRelativeName(NAME_width, LxWritingMode(10)), NAME_inline_progression_dimension);
    // No twin exists for a position with a side, nor for a property without one; the result is
    // empty, not the input name.
    EXPECT_TRUE(LxSide::toRelativeName(NAME_top_position, lrTb).isEmpty());
    EXPECT_TRUE(LxSide::toRelativeName(NAME_color, lrTb).isEmpty());

    EXPECT_EQ(LxSide::toAbsoluteName(NAME_space_before, lrTb), NAME_margin_top);
    EXPECT_EQ(LxSide::toAbsoluteName(NAME_border_after_width, tbRl), NAME_border_left_width);
    EXPECT_EQ(LxSide::toAbsoluteName(NAME_block_progression_dimension, tbRl), NAME_width);
    EXPECT_EQ(LxSide::toAbsoluteName(NAME_inline_progression_dimension, lrTb), NAME_width);
    EXPECT_TRUE(LxSide::toAbsoluteName(NAME_region_before, lrTb).isEmpty());
}
