// LxNamedValue and LxNamedValueMap: order by name id, replacement, removal, cloning, iteration.
#include <PavoCommon/values/LxNamedValueMap.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace VexoCommon;

TEST(NamedValueMap, ItemsComeInNameIdOrder) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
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
    EXPECT_EQ(it.previous().getName(), NAME_yellow);
    it.setToStart();
    EXPECT_EQ(it.next().getName(), NAME_EMPTY);
    it.setToEnd();
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(it.hasPrevious());

    LxNamedValueMapIterator none(LxValue(3).getNamedValueMap());
    EXPECT_FALSE(none.hasNext() || none.hasPrevious());

    // Run-time names come after every built-in one.
    LxName runtime(UnicodeString(u"zz-a-name-of-this-test"));
    map->setNamedItem(runtime, LxValue(1));
    EXPECT_EQ(map->item(map->getCount() - 1).getName(), runtime);
}

TEST(NamedValueMap, MissingItemsAreNullAndUnnamed) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    map->setNamedItem(NAME_top, LxValue(1));
    for (const LxNamedValue& missing :
         {map->item(-1), map->item(map->getCount()), map->getNamedItem(NAME_left)}) {
        EXPECT_TRUE(missing.isNull());
        EXPECT_EQ(missing.getName(), NAME_EMPTY);
    }
    EXPECT_EQ(map->getNamedItem(NAME_top).getName(), NAME_top);
}

TEST(NamedValueMap, SettingAnExistingNameReplacesTheValue) {
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    map->setNamedItem(NAME_top, LxValue(UnicodeString(u"first"), UNIT_NONE));
    map->setNamedItem(NAME_left, LxValue(2));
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

    map->removeNamedItem(NAME_top, LxValue(13));
    EXPECT_EQ(map->getCount(), 2);
    LxValue onePica(1);
    onePica.setUnitType(UNIT_PC);
    map->removeNamedItem(NAME_top, onePica);
    EXPECT_EQ(map->getCount(), 1);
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
    EXPECT_EQ(copy->getNamedItem(NAME_left).getNamedValueMap(), nested.getNamedValueMap());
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
