// LxWritingMode: the one table of the eight modes, read from index to names and back.
#include <PavoCommon/values/LxWritingMode.h>

namespace VexoCommon {
namespace {

// Maps a writing mode to its directions through one table, with a mode held as nothing but an
// index into it. The constructors turn names into an index, and the getters read the columns of
// that row. The order of the rows carries meaning: an even row and the odd one after it differ in
// inline direction only, and bit 1 of the index marks vertical text. A change to the order would
// break the constructor that takes a direction.
struct ModeRow {
    LxNameEnum name;
    LxNameEnum shortName;  // the short form that also names the mode, or NAME_EMPTY
    LxNameEnum inlineDirection;
    LxNameEnum blockDirection;
    LxNameEnum shiftDirection;
    LxNameEnum pagingDirection;
};

// By index.
constexpr ModeRow MODES[] = {
    {NAME_lr_tb, NAME_lr, NAME_left_to_right, NAME_top_to_bottom, NAME_bottom_to_top, NAME_left_to_right},
    {NAME_rl_tb, NAME_rl, NAME_right_to_left, NAME_top_to_bottom, NAME_bottom_to_top, NAME_right_to_left},
    {NAME_tb_rl, NAME_tb, NAME_top_to_bottom, NAME_right_to_left, NAME_left_to_right, NAME_right_to_left},
    {NAME_bt_rl, NAME_EMPTY, NAME_bottom_to_top, NAME_right_to_left, NAME_left_to_right, NAME_right_to_left},
    {NAME_lr_bt, NAME_EMPTY, NAME_left_to_right, NAME_bottom_to_top, NAME_bottom_to_top, NAME_left_to_right},
    {NAME_rl_bt, NAME_EMPTY, NAME_right_to_left, NAME_bottom_to_top, NAME_bottom_to_top, NAME_right_to_left},
    {NAME_tb_lr, NAME_EMPTY, NAME_top_to_bottom, NAME_left_to_right, NAME_right_to_left, NAME_left_to_right},
    {NAME_bt_lr, NAME_EMPTY, NAME_bottom_to_top, NAME_left_to_right, NAME_right_to_left, NAME_left_to_right},
};
constexpr int MODE_COUNT = sizeof MODES / sizeof MODES[0];

/// The row of an index; lr-tb outside the table.
const ModeRow& row(int index) {
    return MODES[index >= 0 && index < MODE_COUNT ? index : 0];
}

}  // namespace

// The empty name must leave first, as it would match the short name of each row that has none. An
// unknown name keeps the default index.
LxWritingMode::LxWritingMode(LxName mode) {
    if (mode.isEmpty()) return;
    for (int i = 0; i < MODE_COUNT; ++i)
        if (mode == MODES[i].name || mode == MODES[i].shortName) m_index = i;
}

LxWritingMode::LxWritingMode(LxName mode, LxName direction) {
    // A family is a pair of rows (even index, odd index) that share one block progression; the
    // direction chooses between them.
    for (int i = 0; i < MODE_COUNT; ++i) {
        // Clearing the lowest bit gives the even row of the pair: 2 and 3 both give 2.
        int family = i & ~1;
        if (mode != MODES[i].name && mode != MODES[family].blockDirection) continue;
        // Rows 2, 3, 6 and 7 have bit 1 set, and their lines run vertically.
        bool vertical = (family & 2) != 0;
        // NAME_rtl reverses either kind of text. With mode tb-rl it gives family 2 and row 3,
        // bt-rl. The direction alone decides: rl-tb with an empty direction gives row 0, lr-tb.
        bool reversed =
            direction == NAME_rtl || direction == (vertical ? NAME_bottom_to_top : NAME_right_to_left);
        m_index = family + (reversed ? 1 : 0);
        return;
    }
}

LxWritingMode::LxWritingMode(const LxValue& value) : LxWritingMode(value.toLxName()) {}

LxName LxWritingMode::getName() const {
    return row(m_index).name;
}
LxName LxWritingMode::getIPDirection() const {
    return row(m_index).inlineDirection;
}
LxName LxWritingMode::getBPDirection() const {
    return row(m_index).blockDirection;
}
LxName LxWritingMode::getShiftDirection() const {
    return row(m_index).shiftDirection;
}
LxName LxWritingMode::getPagingDirection() const {
    return row(m_index).pagingDirection;
}

// With left-to-right paging, right is odd and left is even; right-to-left paging swaps them. Other
// names pass through unchanged.
LxName LxWritingMode::leftRight2oddEven(LxName side) const {
    bool rightToLeft = getPagingDirection() == NAME_right_to_left;
    if (side == NAME_left) return rightToLeft ? NAME_odd : NAME_even;
    if (side == NAME_right) return rightToLeft ? NAME_even : NAME_odd;
    return side;
}

// The inverse of leftRight2oddEven() for the same mode.
LxName LxWritingMode::oddEven2leftRight(LxName side) const {
    bool rightToLeft = getPagingDirection() == NAME_right_to_left;
    if (side == NAME_odd) return rightToLeft ? NAME_left : NAME_right;
    if (side == NAME_even) return rightToLeft ? NAME_right : NAME_left;
    return side;
}

// Texts on the same axis are perpendicular after a quarter turn, texts on different axes without
// one. An angle other than 0, 90, 180 or 270 gives false in both cases.
bool LxWritingMode::isPerpendicularTo(LxWritingMode other, LxOrientation orientation) const {
    int degrees = orientation;
    bool turned = degrees == 90 || degrees == 270;
    bool straight = degrees == 0 || degrees == 180;
    return isVerticalText() == other.isVerticalText() ? turned : straight;
}

}  // namespace VexoCommon
