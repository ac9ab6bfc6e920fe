// What the document model relies on when it holds millions of values: scalars and names never
// allocate, and moves hand a string or a shared map over without copying it. A program of its own,
// since it replaces the process's operator new.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/CountingAllocator.h"

using namespace VexoCommon;

namespace {

using pavotest::allocationsOf;

class ValueAllocation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pavotest::countIcuAllocations();
        LxNameTable::getSharedNameString(NAME_auto);  // the name tables are built on first use
    }
};

}  // namespace

TEST_F(ValueAllocation, ScalarsAndNamesNeverAllocate) {
    int checks = 0;
    long allocations = allocationsOf([&] {
        LxValue values[] = {LxValue(12),
                            LxValue(2.5f, UNIT_MM),
                            LxValue(LxLength(3)),
                            LxValue(NAME_auto),
                            LxValue(LxName(NAME_none)),
                            LxValue(true),
                            LxValue(LxColor(0xFF0000u)),
                            LxValue(65)};
        values[7].setUnitType(UNIT_CHARACTER);
        LxValue copy(values[1]);
        copy = values[3];
        LxNamedValue item(values[0], LxName(NAME_length));
        item.setValue(values[2]);
        LxValue sum = values[1] + LxValue(1.0f, UNIT_CM);
        sum *= LxValue(50.0f, UNIT_PERCENT);
        sum.normalizeUnit();
        checks += sum.getRealValue(UNIT_IN) > 0;
        checks += values[1].getLengthValue().getPixelCount(96) == 9;
        checks += values[1] < LxValue(1.0f, UNIT_IN);
        checks += values[4] == LxValue(NAME_none);
        checks += values[3].toLxName() == NAME_auto;
        checks += values[6].getColorValue().getRGB() == 0xFF0000u;
        checks += values[0].getNamedItem(LxName()).getIntegerValue() == 12;
        checks += values[5].isTrue() && !values[3].isEmpty();
    });
    EXPECT_EQ(checks, 8);
    EXPECT_EQ(allocations, 0);
}

TEST_F(ValueAllocation, MovesHandStringsAndMapsOver) {
    const UnicodeString LONG_TEXT(u"a text long enough to live outside the string's own buffer");
    LxValue text(LONG_TEXT, UNIT_LITERAL);
    LxValue compound;
    compound.setNamedItem(NAME_length, LxValue(3.0f, UNIT_PT));
    LxNamedValueMap* map = compound.getNamedValueMap();
    std::vector<LxValue> held;
    held.reserve(4);

    long allocations = allocationsOf([&] {
        held.push_back(std::move(text));
        held.push_back(std::move(compound));
        LxValue moved(std::move(held[0]));
        held[0] = std::move(moved);
        std::swap(held[0], held[1]);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(held[0].getNamedValueMap(), map);
    EXPECT_EQ(map->getRefCount(), 1);
    EXPECT_TRUE(held[1].isLiteralString());
    EXPECT_EQ(held[1].getStringValue(), LONG_TEXT);

    // A copy of the string, by contrast, is a new text of its own.
    EXPECT_GT(allocationsOf([&] { LxValue copy(held[1]); }), 0);
}
