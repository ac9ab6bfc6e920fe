// LxNamedValue and LxNamedValueMap: order by name id, replacement, removal, cloning, iteration.
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxNamedValueMap.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "support/TestSupport.h"

using namespace VexoCommon;

TEST(NamedValueMap, ItemsComeInNameIdOrder) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    // The names go in out of order, with the unnamed item last, so the order checked below comes
    // from the map and not from the insertions.
    const LxNameEnum names[] = {NAME_cyan, NAME_magenta, NAME_yellow, NAME_black};
    for (LxNameEnum name : names) map->setNamedItem(name, LxValue(static_cast<int>(name)));
    map->setNamedItem(NAME_EMPTY, LxValue(0));
    ASSERT_EQ(map->getCount(), 5);
    const LxNameEnum expected[] = {NAME_EMPTY, NAME_black, NAME_cyan, NAME_magenta, NAME_yellow};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(map->item(i).getName(), expected[i]) << i;

    LxNamedValueMapIterator it(map.get());
    EXPECT_FALSE(it.hasPrevious());
    int seen = 0;
    while (it.hasNext()) EXPECT_EQ(it.next().getName(), expected[seen++]);
    EXPECT_EQ(seen, 5);
    // The iterator stands between items. After five calls of next() it is past the last one, and
    // previous() returns that last item, yellow, again.
    EXPECT_EQ(it.previous().getName(), NAME_yellow);
    it.setToStart();
    EXPECT_EQ(it.next().getName(), NAME_EMPTY);
    it.setToEnd();
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(it.hasPrevious());

    // A plain integer has no items, and an iterator made from its map is simply empty, so callers
    // can loop without checking the value's type first.
    LxNamedValueMapIterator none(LxValue(3).getNamedValueMap());
    EXPECT_FALSE(none.hasNext() || none.hasPrevious());

    // Run-time names come after every built-in one.
    LxName runtime(UnicodeString(u"zz-a-name-of-this-test"));
    // A name created at run time gets an id above the built-in ones, so it sorts last whatever its
    // spelling.
    map->setNamedItem(runtime, LxValue(1));
    EXPECT_EQ(map->item(map->getCount() - 1).getName(), runtime);
}

TEST(NamedValueMap, MissingItemsAreNullAndUnnamed) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    map->setNamedItem(NAME_top, LxValue(1));
    for (const LxNamedValue& missing :
         {map->item(-1), map->item(map->getCount()), map->getNamedItem(NAME_left)}) {
        EXPECT_TRUE(missing.isNull());
        // The result for a missing name does not carry the name that was asked for: NAME_left
        // gives an item called NAME_EMPTY. An index of -1 or one equal to the count is answered
        // the same way, not treated as an error.
        EXPECT_EQ(missing.getName(), NAME_EMPTY);
    }
    EXPECT_EQ(map->getNamedItem(NAME_top).getName(), NAME_top);
}

TEST(NamedValueMap, SettingAnExistingNameReplacesTheValue) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    map->setNamedItem(NAME_top, LxValue(UnicodeString(u"first"), UNIT_NONE));
    map->setNamedItem(NAME_left, LxValue(2));
    // The overload that takes a named item uses the name inside it, and it replaces in place: the
    // count stays at 2.
    map->setNamedItem(LxNamedValue(LxValue(UnicodeString(u"second"), UNIT_NONE), NAME_top));
    EXPECT_EQ(map->getCount(), 2);
    EXPECT_EQ(map->getNamedItem(NAME_top).getStringValue(), u"second");
}

TEST(NamedValueMap, RemovalByNameAndByValue) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    LxValue twelvePoints(12);
    twelvePoints.setUnitType(UNIT_PT);
    map->setNamedItem(NAME_top, twelvePoints);
    map->setNamedItem(NAME_left, LxValue(3));

    // With a value given, the item goes only if it holds an equal value; 12 points is not 13, so
    // nothing happens.
    map->removeNamedItem(NAME_top, LxValue(13));
    EXPECT_EQ(map->getCount(), 2);
    LxValue onePica(1);
    onePica.setUnitType(UNIT_PC);
    // Equality is by length and not by number and unit: 1 pica is 12 points, so it matches the
    // stored item.
    map->removeNamedItem(NAME_top, onePica);
    EXPECT_EQ(map->getCount(), 1);
    // Removing a name that is not there does nothing.
    map->removeNamedItem(NAME_bottom);
    EXPECT_EQ(map->getCount(), 1);
    map->removeNamedItem(NAME_left);
    EXPECT_EQ(map->getCount(), 0);
}

TEST(NamedValueMap, CloneCopiesStringsAndSharesNestedMaps) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    LxValue nested;
    nested.setNamedItem(NAME_top, LxValue(1));
    map->setNamedItem(NAME_left, nested);
    map->setNamedItem(NAME_name, LxValue(UnicodeString(u"text"), UNIT_NONE));

    LxPtr<LxNamedValueMap> copy = map->clone();
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(copy->getCount(), 2);
    // The clone is shallow for compounds: both maps point to the same nested map, so a change made
    // through that pointer would show in both.
    EXPECT_EQ(copy->getNamedItem(NAME_left).getNamedValueMap(), nested.getNamedValueMap());
    // Replacing an item in the original leaves the clone alone, because each map has its own list
    // of items.
    map->setNamedItem(NAME_name, LxValue(UnicodeString(u"changed"), UNIT_NONE));
    EXPECT_EQ(copy->getNamedItem(NAME_name).getStringValue(), u"text");
    EXPECT_EQ(copy->getTypeName(), u"LxNamedValueMap");
    EXPECT_TRUE(copy->isA(LxRCObject::getStaticTypeID()));
    EXPECT_EQ(LxNamedValueMap::getStaticTypeID(), 0xE7D947B0u);
}

TEST(NamedValue, NameLivesInTheBitWord) {
    LxNamedValue item(LxValue(5), NAME_top);
    EXPECT_EQ(item.getName(), NAME_top);
    EXPECT_EQ(item.getIntegerValue(), 5);
    item.setName(NAME_left);
    EXPECT_EQ(item.getName(), NAME_left);
    EXPECT_TRUE(item.isInteger());
    // Only the low 24 bits of an id are kept.
    item.setName(LxName(static_cast<LxNameEnum>(0x1000000 | NAME_top)));
    EXPECT_EQ(item.getName(), NAME_top);

    // setValue keeps the item's own name, even when the new value is another named item.
    item.setValue(LxNamedValue(LxValue(UnicodeString(u"new"), UNIT_NONE), NAME_bottom));
    EXPECT_EQ(item.getName(), NAME_top);
    EXPECT_EQ(item.getStringValue(), u"new");
    LxValue plain = item.getValue();
    EXPECT_EQ(LxNamedValue(plain, NAME_EMPTY).getStringValue(), u"new");

    LxNamedValue copy(item);
    EXPECT_EQ(copy.getName(), NAME_top);
    LxNamedValue assigned;
    assigned = item;
    EXPECT_EQ(assigned.getName(), NAME_top);
}

namespace {

LxName nameNumber(int id) {
    return LxName(static_cast<LxNameEnum>(id));
}

}  // namespace

TEST(NamedValueMap, InsertsInLogarithmicTimeInAnyOrder) {
    // Shifting a sorted array for each of 400,000 names that come first would take minutes.
    constexpr int COUNT = 400000;
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    // Names arrive from highest to lowest, so each one goes before all the others.
    for (int id = COUNT; id >= 1; --id) map->setNamedItem(nameNumber(id), LxValue(id));
    ASSERT_EQ(map->getCount(), COUNT);
    // Ids run from 1 to COUNT without gaps, so index i holds id i + 1. The step of 997 samples the
    // whole range, by index and by name, without 400,000 checks.
    for (int i = 0; i < COUNT; i += 997) {
        EXPECT_EQ(map->item(i).getName(), nameNumber(i + 1));
        EXPECT_EQ(map->getNamedItem(nameNumber(i + 1)).getIntegerValue(), i + 1);
    }
    int expected = 1;
    for (LxNamedValueMapIterator it(map.get()); it.hasNext(); ++expected)
        ASSERT_EQ(it.next().getIntegerValue(), expected);
    for (int id = 2; id <= COUNT; id += 2) map->removeNamedItem(nameNumber(id));
    EXPECT_EQ(map->getCount(), COUNT / 2);
    // With the even ids gone, 1, 3, 5 and so on remain: the last of the 200,000 items is at index
    // 199,999 and has id 399,999.
    EXPECT_EQ(map->item(COUNT / 2 - 1).getName(), nameNumber(COUNT - 1));
}

TEST(NamedValueMap, AgreesWithAnOrderedMapThroughAnyMixOfEdits) {
    // Few names and many edits, so that names come back after their removal.
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    // std::map keeps its int keys sorted, which is the order by name id that LxNamedValueMap
    // promises, so the two can be walked side by side.
    std::map<int, int> model;
    std::uint32_t random = 12345;
    auto next = [&random](std::uint32_t bound) {
        // The unsigned arithmetic wraps by definition, so the edits are the same on every
        // platform. The low 8 bits are shifted out because they repeat with short periods in a
        // generator of this kind.
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % bound;
    };
    for (int step = 0; step < 20000; ++step) {
        int id = static_cast<int>(next(300));
        int value = static_cast<int>(next(1000));
        // One step in four removes by name, one removes by name and value, and two set an item, so
        // the map stays filled while names keep leaving and returning.
        switch (next(4)) {
            case 0:
                map->removeNamedItem(nameNumber(id));
                model.erase(id);
                break;
            case 1:
                map->removeNamedItem(nameNumber(id), LxValue(value % 3));
                // count() comes first because model[id] would insert a missing id and make the
                // model differ from the map. Values are kept to 0, 1 and 2 so that a match is
                // common.
                if (model.count(id) && model[id] == value % 3) model.erase(id);
                break;
            default: map->setNamedItem(nameNumber(id), LxValue(value % 3)); model[id] = value % 3;
        }
        // The full comparison is slow next to a single edit, so it runs on one step in 500,
        // starting with the empty or nearly empty map of step 0.
        if (step % 500 != 0) continue;
        ASSERT_EQ(map->getCount(), static_cast<int>(model.size()));
        int i = 0;
        LxNamedValueMapIterator it(map.get());
        for (const auto& [key, stored] : model) {
            ASSERT_EQ(map->item(i).getName(), nameNumber(key)) << step;
            ASSERT_EQ(map->item(i++).getIntegerValue(), stored) << step;
            ASSERT_EQ(it.next().getName(), nameNumber(key)) << step;
        }
        // The same iterator is used for the way back: the loop above left it after the last item,
        // so previous() must now give the names in reverse and end at the start.
        for (auto entry = model.rbegin(); entry != model.rend(); ++entry)
            ASSERT_EQ(it.previous().getName(), nameNumber(entry->first)) << step;
        EXPECT_FALSE(it.hasPrevious());
    }
}

TEST(NamedValueMap, DeepCompoundsPrintCompareAndGoWithoutRecursion) {
    // Far deeper than any stack holds a call per level.
    constexpr int DEPTH = 1000000;
    LxValue deep(1);
    for (int i = 0; i < DEPTH; ++i) {
        LxValue outer;
        // The value is built from the inside out: each round wraps what exists in one more map,
        // and the move then hands that map over as the new innermost part.
        outer.setNamedItem(NAME_cyan, deep);
        deep = std::move(outer);
    }
    UnicodeString text = deep.toString();
    EXPECT_EQ(text.length(), DEPTH * 8 + 1);  // "{cyan: " and "}" at each level, and "1"
    EXPECT_TRUE(text.startsWith(UnicodeString(u"{cyan: {cyan: ")));
    // Each level opens with the 7 characters of "{cyan: ", so the innermost one starts at 7 *
    // DEPTH - 7. Ten characters from there cover it, the 1 and two closing braces.
    EXPECT_EQ(text.tempSubString(DEPTH * 7 - 7, 10), UnicodeString(u"{cyan: 1}}"));

    // A colour on a colour on a colour..., each through its unnamed item.
    LxValue colour(LxColor(0x336699u));
    for (int i = 0; i < DEPTH; ++i) {
        LxValue outer;
        outer.setNamedItem(NAME_EMPTY, colour);
        // Every level has a gray profile of its own, yet the result is the outermost profile on
        // the innermost RGB. getColorValue() must therefore follow the unnamed items down a
        // million levels without a call for each.
        outer.setNamedItem(NAME_hash_GRAYSCALE, LxValue(0.5f));
        outer.setUnitType(UNIT_COLOR);
        colour = std::move(outer);
    }
    LxColor expected = LxColor(LxColor(0x336699u), 0.5f);
    EXPECT_EQ(colour.getColorValue(), expected);
    EXPECT_TRUE(colour == LxValue(colour));
    // Both go with their last values.
}

TEST(NamedValueMap, AMapNeverHoldsItself) {
    auto compound = [](LxNameEnum name, int value) {
        LxValue v;
        v.setNamedItem(name, LxValue(value));
        return v;
    };
    // Storing a compound in itself stores what it was.
    LxValue self = compound(NAME_cyan, 1);
    // The argument is the very value being changed. Storing its map by reference would make the
    // map own itself: its reference count could not reach 0, and printing it would not end.
    self.setNamedItem(NAME_magenta, self);
    EXPECT_EQ(pavotest::utf8(self.toString()), "{cyan: 1; magenta: {cyan: 1}}");

    // So does storing one that holds it, b in a and then a in b; a still shares b.
    LxValue a = compound(NAME_cyan, 1), b = compound(NAME_magenta, 2);
    a.setNamedItem(NAME_yellow, b);
    // a already shares b's map, so b gets a snapshot of a as it was before the edit. The edit is
    // made in the shared map, so a shows it as well and prints one level deeper than b.
    b.setNamedItem(NAME_black, a);
    EXPECT_EQ(pavotest::utf8(b.toString()), "{black: {cyan: 1; yellow: {magenta: 2}}; magenta: 2}");
    EXPECT_EQ(pavotest::utf8(a.toString()),
              "{cyan: 1; yellow: {black: {cyan: 1; yellow: {magenta: 2}}; magenta: 2}}");

    // And the map of a nested item, reached through an iterator, told to hold its holder.
    LxValue outer;
    outer.setNamedItem(NAME_magenta, compound(NAME_cyan, 1));
    // The iterator is a temporary, but the pointer stays valid because outer still holds the
    // nested map. Editing through it bypasses outer altogether, so the map itself has to notice
    // that the new item contains it.
    LxNamedValueMap* inner = LxNamedValueMapIterator(outer.getNamedValueMap()).next().getNamedValueMap();
    inner->setNamedItem(NAME_yellow, outer);
    EXPECT_EQ(pavotest::utf8(outer.toString()), "{magenta: {cyan: 1; yellow: {magenta: {cyan: 1}}}}");
}
