// What the document model relies on when it holds millions of values: scalars and names never
// allocate, and moves hand a string or a shared map over without copying it. A program of its own,
// since it replaces the process's operator new.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include <gtest/gtest.h>
#include <unicode/uclean.h>

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

using namespace VexoCommon;

namespace {

// Counts the allocations of this thread while armed: the library's calls of operator new land
// here, and ICU's own through the memory functions that the test gives it.
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

void* countedAlloc(const void*, size_t size) {
    if (t_counting) ++t_allocations;
    return std::malloc(size);
}
void* countedRealloc(const void*, void* p, size_t size) {
    if (t_counting) ++t_allocations;
    return std::realloc(p, size);
}
void countedFree(const void*, void* p) {
    std::free(p);
}

/// The allocations that work makes.
template <class Work>
long allocationsOf(Work work) {
    t_allocations = 0;
    t_counting = true;
    work();
    t_counting = false;
    return t_allocations;
}

class ValueAllocation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UErrorCode status = U_ZERO_ERROR;
        u_setMemoryFunctions(nullptr, countedAlloc, countedRealloc, countedFree, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        LxNameTable::getSharedNameString(NAME_auto);  // the name tables are built on first use
    }
};

}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
