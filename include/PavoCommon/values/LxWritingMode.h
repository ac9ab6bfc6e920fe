// LxWritingMode: the eight writing modes, their directions and page sides.
#pragma once

#include <PavoCommon/values/LxOrientation.h>
#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

/// A writing mode as its index 0 to 7: lr-tb, rl-tb, tb-rl, bt-rl, lr-bt, rl-bt, tb-lr, bt-lr.
/// Bit 0 is set when the inline direction runs right-to-left or bottom-to-top, bit 1 for vertical
/// text, bit 2 when the block progression runs bottom-to-top or left-to-right. Directions and names
/// are built-in names; an index outside 0 to 7 answers as lr-tb.
class PAVO_EXPORT LxWritingMode {
public:
    LxWritingMode() = default;
    /// The index, kept as it is.
    LxWritingMode(int index) : m_index(index) {}
    /// A mode name or its short form (lr, rl, tb); lr-tb for every other name.
    LxWritingMode(LxName mode);
    LxWritingMode(LxNameEnum mode) : LxWritingMode(LxName(mode)) {}
    /// The family of a mode or block-progression name, with the inline direction given:
    /// right-to-left (horizontal) or bottom-to-top (vertical), or rtl, reverse it.
    LxWritingMode(LxName mode, LxName direction);
    /// From the value's name.
    LxWritingMode(const LxValue& value);

    int getIndex() const { return m_index; }
    LxName getName() const;
    operator LxNameEnum() const { return getName(); }
    /// The mode's name value.
    operator LxValue() const { return LxValue(getName()); }

    // The mode's directions, as the built-in names left-to-right, right-to-left, top-to-bottom and
    // bottom-to-top: inline progression, block progression, baseline shift and the order of pages.
    LxName getIPDirection() const;
    LxName getBPDirection() const;
    LxName getShiftDirection() const;
    LxName getPagingDirection() const;

    bool isLTR() const { return m_index == 0 || m_index == 4; }
    bool isRTL() const { return m_index == 1 || m_index == 5; }
    bool isTTB() const { return m_index == 2 || m_index == 6; }
    bool isBTT() const { return m_index == 3 || m_index == 7; }
    bool isRtlOrBtt() const { return (m_index & 1) != 0; }
    bool isVerticalText() const { return (m_index & 2) != 0; }
    /// Block progression left-to-right or bottom-to-top (4 to 7).
    bool isBPDirLtrOrBtt() const { return (m_index & 4) != 0; }
    /// Block progression right-to-left or bottom-to-top (2 to 5).
    bool isBPDirRtlOrBtt() const { return ((m_index >> 2) & 1) != ((m_index >> 1) & 1); }

    /// left and right as the odd or even page side in this mode; other names unchanged.
    LxName leftRight2oddEven(LxName side) const;
    /// odd and even as left or right in this mode; other names unchanged.
    LxName oddEven2leftRight(LxName side) const;
    /// Whether other, turned by orientation, runs across this mode.
    bool isPerpendicularTo(LxWritingMode other, LxOrientation orientation) const;

private:
    int m_index = 0;
};

}  // namespace VexoCommon
