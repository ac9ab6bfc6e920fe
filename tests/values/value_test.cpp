// LxValue: layout, construction, ownership of payloads, predicates, typed access, compound items.
#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/SVGName.h>
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// A shared object that counts its own destruction.
class Probe : public LxRCObject {
    // The name given here is what toString prints after ## for a value holding a Probe.
    LX_DECLARE_TYPE(LxRCObject, 0x12345678, u"Probe")
public:
    explicit Probe(int* destroyed) : m_destroyed(destroyed) {}
    // Counting instead of setting a flag lets a test tell a single release from a repeated one.
    ~Probe() override { ++*m_destroyed; }

private:
    // The counter belongs to the test and must outlive the probe, whose destructor writes to it.
    int* m_destroyed;
};

// The whole bit word of a value with name 0: unit << 3 | type.
unsigned int bitWord(const LxValue& v) {
    // The type takes the low three bits. LxValue(12) has unit 1 and type 1, which gives 1 << 3 | 1
    // = 9.
    return v.getUnitType() << 3 | v.getValueType();
}

}  // namespace

TEST(Value, IsTwoMachineWords) {
    EXPECT_EQ(sizeof(LxValue), 2 * sizeof(void*));
    // LxNamedValue must not add data members: the name has its place inside the two words of
    // LxValue.
    EXPECT_EQ(sizeof(LxNamedValue), sizeof(LxValue));
}

TEST(Value, ConstructorsMakeTheDocumentedBitWords) {
    struct Case {
        LxValue value;
        unsigned int bits;
    };
    // The payload is not part of the word, so NAME_auto, NAME_none and false all give 187, which
    // is unit 23 with type 3. The two colours share unit 24 but not the type: 193 is an integer
    // and 199 a compound. Null pointers give 0, the same as a default value.
    const Case cases[] = {
        {LxValue(), 0},
        {LxValue(12), 9},
        {LxValue(12L), 9},
        {LxValue(1.5f, UNIT_NUMBER), 10},
        {LxValue(LxLength(3)), 74},
        {LxValue(NAME_auto), 187},
        {LxValue(LxName(NAME_none)), 187},
        {LxValue(false), 187},
        {LxValue(LxColor(0xFF0000u)), 193},
        {LxValue(LxColor(0.f, 1.f, 1.f, 0.f)), 199},
        {LxValue(UnicodeString(u"x"), UNIT_LITERAL), UNIT_LITERAL << 3 | VALUE_STRING},
        {LxValue(static_cast<LxRCObject*>(nullptr)), 0},
        {LxValue(static_cast<LxNamedValueMap*>(nullptr)), 0},
        {LxValue(new LxNamedValueMap), 7},
    };
    for (const auto& [value, bits] : cases) EXPECT_EQ(bitWord(value), bits) << utf8(value.toString());
}

TEST(Value, BooleansAreNames) {
    // A bool is stored as the name true or false, so it has a text and is not a number.
    LxValue yes(true), no(false);
    EXPECT_TRUE(yes.isName());
    EXPECT_TRUE(yes.isTrue());
    EXPECT_FALSE(yes.isEmpty());
    EXPECT_EQ(yes.getStringValue(), u"true");
    EXPECT_EQ(yes.getNameValue(), NAME_true);
    EXPECT_TRUE(no.isFalse());
    EXPECT_TRUE(LxValue(NAME_yes).isTrue());
    EXPECT_TRUE(LxValue(NAME_no).isFalse());
    // The integer 1 is not true; the test looks for names such as true and yes.
    EXPECT_FALSE(LxValue(1).isTrue());
}

TEST(Value, PredicatesFollowTypeAndUnit) {
    LxValue emptyString(UnicodeString(), UNIT_NONE);
    EXPECT_TRUE(LxValue().isEmpty());
    EXPECT_TRUE(LxValue(NAME_EMPTY).isEmpty());
    EXPECT_TRUE(emptyString.isEmpty());
    // Zero is a value like other numbers, so it does not count as empty.
    EXPECT_FALSE(LxValue(0).isEmpty());
    EXPECT_FALSE(LxValue(0.0f).isEmpty());

    LxValue colourInteger(0x123456);
    colourInteger.setUnitType(UNIT_COLOR);
    // The colour unit alone is not enough: an integer or a compound colour qualifies, a real does
    // not.
    LxValue colourReal(1.0f, UNIT_COLOR);
    EXPECT_TRUE(colourInteger.isColor());
    EXPECT_FALSE(colourReal.isColor());
    EXPECT_TRUE(LxValue(LxColor(0.5f)).isColor());

    EXPECT_TRUE(LxValue(2.0f, UNIT_TWIP).isAbsoluteLength());
    EXPECT_TRUE(LxValue(2.0f, UNIT_DD).isAbsoluteLength());
    EXPECT_FALSE(LxValue(2.0f, UNIT_PX).isAbsoluteLength());
    EXPECT_TRUE(LxValue(2.0f, UNIT_PX).isRelativeLength());
    EXPECT_TRUE(LxValue(2.0f, UNIT_GRAD).isAngle());
    EXPECT_TRUE(LxValue(50.0f, UNIT_PERCENT).isPercentage());
    EXPECT_FALSE(LxValue(50.0f, UNIT_PERCENT).isNumber());

    // A character is stored as an integer, but its unit keeps it out of the numerical values.
    LxValue character(65);
    character.setUnitType(UNIT_CHARACTER);
    EXPECT_TRUE(character.isCharacter());
    EXPECT_FALSE(character.isNumericalValue());
    EXPECT_TRUE(LxValue(3).isNumericalValue());

    // For strings the unit field records the kind of string, not a measure.
    EXPECT_TRUE(LxValue(UnicodeString(u"a"), UNIT_NONE).isUnknownString());
    EXPECT_TRUE(LxValue(UnicodeString(u"a"), UNIT_LITERAL).isLiteralString());
    EXPECT_TRUE(LxValue(UnicodeString(u"a"), UNIT_URI).isUriString());

    LxValue compound(new LxNamedValueMap);
    EXPECT_TRUE(compound.isCompound());
    // The item map is itself reference counted, so a compound also counts as a shared object.
    EXPECT_TRUE(compound.isRCObject());
}

TEST(Value, TypedAccessGivesNeutralAnswersForOtherTypes) {
    // Accessors for another type answer with an empty name, an empty string or a null pointer;
    // they do not convert, so 12 does not become "12" here.
    LxValue number(12);
    EXPECT_TRUE(number.getNameValue().isEmpty());
    EXPECT_EQ(number.getStringValue(), u"");
    EXPECT_EQ(number.getRCObject(), nullptr);
    EXPECT_EQ(number.getNamedValueMap(), nullptr);
    EXPECT_EQ(LxValue(NAME_auto).getStringValue(), u"auto");
    EXPECT_EQ(LxValue(UnicodeString(u"abc"), UNIT_NONE).getStringValue(), u"abc");
    // toLxName interns the text form of anything that is not a name.
    EXPECT_EQ(LxValue(UnicodeString(u"auto"), UNIT_LITERAL).toLxName(), NAME_auto);
    EXPECT_EQ(LxValue(UnicodeString(), UNIT_NONE).toLxName(), NAME_EMPTY);
    EXPECT_EQ(LxName(LxValue(NAME_bold)), NAME_bold);
    EXPECT_EQ(LxName(LxValue(UnicodeString(u"bold"), UNIT_NONE)), NAME_bold);
}

TEST(Value, VocabularyNamesFromValues) {
    EXPECT_EQ(MathMLName(LxValue(UnicodeString(u"mrow"), UNIT_LITERAL)), MATHML_mrow);
    EXPECT_EQ(MathMLName(LxValue(LxName(UnicodeString(u"math")))), MATHML_math);
    // Values that match no word of the vocabulary give its EMPTY entry, be it a number here or the
    // name auto for SVG below.
    EXPECT_EQ(MathMLName(LxValue(12)), MATHML_EMPTY);
    EXPECT_EQ(SVGName(LxValue(UnicodeString(u"circle"), UNIT_NONE)), SVG_circle);
    EXPECT_EQ(SVGName(LxValue(NAME_auto)), SVG_EMPTY);
}

TEST(Value, StringCopiesOwnTheirText) {
    // The original lives on the heap so that it can be destroyed before its copies are read. A
    // copy that merely pointed to the same text would then dangle.
    auto* first = new LxValue(UnicodeString(u"abc"), UNIT_LITERAL);
    LxValue copy(*first);
    LxValue assigned;
    assigned = *first;
    delete first;
    EXPECT_EQ(copy.getStringValue(), u"abc");
    EXPECT_EQ(assigned.getStringValue(), u"abc");
    EXPECT_TRUE(assigned.isLiteralString());
}

TEST(Value, ObjectsAreSharedAndReleasedOnce) {
    // The counter is declared outside the inner block because the probe writes to it when the
    // block ends.
    int destroyed = 0;
    {
        // The value takes over the new object with a count of 1, so the test must not release it.
        // The copies b and c raise the count to 3.
        LxValue a(static_cast<LxRCObject*>(new Probe(&destroyed)));
        EXPECT_EQ(a.getRCObject()->getRefCount(), 1);
        LxValue b(a);  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is tested
        LxValue c;
        c = b;
        EXPECT_EQ(a.getRCObject(), c.getRCObject());
        EXPECT_EQ(a.getRCObject()->getRefCount(), 3);
        EXPECT_EQ(a.toString(), u"##Probe");
        // Overwriting c drops its reference at once, which leaves a and b.
        c = LxValue(5);
        EXPECT_EQ(a.getRCObject()->getRefCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(Value, MovesHandThePayloadOver) {
    int destroyed = 0;
    LxValue a(static_cast<LxRCObject*>(new Probe(&destroyed)));
    // This plain pointer holds no reference; it serves to show that b receives the same object.
    LxRCObject* object = a.getRCObject();
    LxValue b(std::move(a));
    EXPECT_TRUE(a.isNull());  // NOLINT(bugprone-use-after-move): what a move leaves is tested
    EXPECT_EQ(b.getRCObject(), object);
    // A move transfers the reference, so the count stays at 1 where a copy would make it 2.
    EXPECT_EQ(object->getRefCount(), 1);
    LxValue text(UnicodeString(u"moved"), UNIT_NONE);
    // Assigning over b releases the last reference to the probe, so it is destroyed here and not
    // at the end of the test.
    b = std::move(text);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b.getStringValue(), u"moved");
    EXPECT_TRUE(text.isNull());  // NOLINT(bugprone-use-after-move)
}

TEST(Value, AssigningAnItemOfItsOwnMapKeepsTheItem) {
    // The compound holds the only reference to its map; the assigned item lives inside it.
    LxValue compound;
    compound.setNamedItem(NAME_length, LxValue(UnicodeString(u"inside"), UNIT_LITERAL));
    LxNamedValueMapIterator items(compound.getNamedValueMap());
    // This is a reference into the map, not a copy, so it is valid only while the map exists.
    const LxNamedValue& item = items.next();
    // The assignment has to secure the item's payload before it releases the old map. In the
    // opposite order the map would be destroyed first and the item read from freed memory.
    compound = item;
    EXPECT_TRUE(compound.isLiteralString());
    EXPECT_EQ(compound.getStringValue(), u"inside");

    // The same with a nested compound, whose map only the outer map keeps alive.
    LxValue nested;
    {
        // The block ends the life of inner, so its map then depends on the item inside nested
        // alone.
        LxValue inner;
        inner.setNamedItem(NAME_top, 7);
        nested.setNamedItem(NAME_left, inner);
    }
    LxNamedValueMapIterator outer(nested.getNamedValueMap());
    const LxNamedValue& left = outer.next();
    nested = left;
    EXPECT_EQ(nested.getNamedItem(NAME_top).getIntegerValue(), 7);
    // A count of 1 shows that the outer map is gone and has given up its own reference.
    EXPECT_EQ(nested.getNamedValueMap()->getRefCount(), 1);
}

TEST(Value, SelfAssignmentChangesNothing) {
    LxValue text(UnicodeString(u"same"), UNIT_NONE);
    LxValue& alias = text;
    // Source and target are one object, so releasing the old text before copying would lose it.
    text = alias;
    EXPECT_EQ(text.getStringValue(), u"same");
}

TEST(Value, TagSettersTouchOnlyTheBitWord) {
    LxValue text(UnicodeString(u"abc"), UNIT_NONE);
    // Changing the unit converts nothing: the string and its text remain, even with a unit meant
    // for lengths.
    text.setUnitType(UNIT_PT);
    EXPECT_TRUE(text.isString());
    EXPECT_EQ(text.getUnitType(), UNIT_PT);
    EXPECT_EQ(text.getStringValue(), u"abc");
    text.setUnitType(UNIT_NONE);

    LxValue number(5);
    number.setValueUnitType(VALUE_INTEGER, UNIT_MM);
    EXPECT_EQ(bitWord(number), UNIT_MM << 3 | VALUE_INTEGER);
    // setValueType keeps the unit, whereas setValueUnitType with the type alone resets it to
    // UNIT_NONE, and without arguments it makes the value null. These calls run on an integer,
    // which owns no payload.
    number.setValueType(VALUE_INTEGER);
    EXPECT_EQ(number.getUnitType(), UNIT_MM);
    number.setValueUnitType(VALUE_INTEGER);
    EXPECT_EQ(number.getUnitType(), UNIT_NONE);
    number.setValueUnitType();
    EXPECT_TRUE(number.isNull());
}

TEST(Value, ScalarsBecomeCompoundsWithTheirUnnamedItem) {
    LxValue length(12.0f, UNIT_PT);
    // A scalar answers to the empty name with itself, so callers can read the unnamed item without
    // first checking for a compound.
    EXPECT_EQ(length.getNamedItem(NAME_EMPTY), length);
    EXPECT_TRUE(length.getNamedItem(NAME_top).isNull());

    LxValue text(UnicodeString(u"abc"), UNIT_NONE);
    // The former string moves under NAME_EMPTY, which makes two items with the new one.
    text.setNamedItem(NAME_top, 5);
    ASSERT_TRUE(text.isCompound());
    EXPECT_EQ(text.getUnitType(), UNIT_NONE);
    EXPECT_EQ(text.getNamedValueMap()->getCount(), 2);
    EXPECT_EQ(text.getNamedItem(NAME_EMPTY).getStringValue(), u"abc");
    EXPECT_EQ(text.getNamedItem(NAME_top).getIntegerValue(), 5);
    LxNamedValue item(text.getNamedItem(NAME_top), NAME_top);
    EXPECT_EQ(item.getName(), NAME_top);
    text.removeNamedItem(NAME_top);
    // Removing an item does not turn the compound back into a scalar, even when just the unnamed
    // item is left.
    EXPECT_EQ(text.getNamedValueMap()->getCount(), 1);

    LxValue null;
    // A null value has nothing to keep, so its map starts empty, without an unnamed item.
    null.makeCompound();
    ASSERT_TRUE(null.isCompound());
    EXPECT_EQ(null.getNamedValueMap()->getCount(), 0);
    LxNamedValueMap* map = null.getNamedValueMap();
    // A second call must keep the existing map; a fresh one would drop the items and part this
    // value from copies that share the map.
    null.makeCompound();
    EXPECT_EQ(null.getNamedValueMap(), map);
}

TEST(Value, SettingAValueAsItsOwnItemKeepsTheFormerScalar) {
    LxValue text(UnicodeString(u"abc"), UNIT_NONE);
    // The argument is the very value being turned into a compound. It has to be copied before the
    // conversion, or the new item would refer to the compound that contains it.
    text.setNamedItem(NAME_top, text);
    EXPECT_EQ(text.getNamedItem(NAME_EMPTY).getStringValue(), u"abc");
    EXPECT_EQ(text.getNamedItem(NAME_top).getStringValue(), u"abc");
}

TEST(Value, CompoundCopiesShareTheirMap) {
    LxValue a;
    a.setNamedItem(NAME_top, 1);
    LxValue b(a);
    // Writing through b does not detach it: the item shows up in a, and the count stays at 2. Code
    // that needs an independent compound cannot get it by copying the value.
    b.setNamedItem(NAME_left, 2);
    EXPECT_EQ(a.getNamedItem(NAME_left).getIntegerValue(), 2);
    EXPECT_EQ(a.getNamedValueMap()->getRefCount(), 2);
}

TEST(Value, ClearDropsTheNameToo) {
    LxNamedValue item(LxValue(3), NAME_top);
    // The name is stored apart from type and unit, so clearing has to reset it as well.
    item.clear();
    EXPECT_TRUE(item.isNull());
    EXPECT_EQ(item.getName(), NAME_EMPTY);
}

TEST(Value, NullStaticsAreNull) {
    EXPECT_TRUE(LxValue::NULL_VALUE.isNull());
    EXPECT_TRUE(LxNamedValue::NULL_VALUE.isNull());
    EXPECT_EQ(LxNamedValue::NULL_VALUE.getName(), NAME_EMPTY);
}
