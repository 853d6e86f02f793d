/*
 * Checks how font descriptions store, match, copy and name themselves, and how text styles and
 * descriptions are made from each other as shared objects. The tests send operations through the
 * object system with Ask and then read the stored record back, so both the dispatch and the field
 * layout are covered. The first fixture works with plain objects in the transient cluster. The
 * second adds an object cluster that can hold shared objects, and an anchor object in it that
 * tells the routines where to put their results. The lists of font names and standard fonts are
 * globals, which a test fills before it asks.
 */
#include "BuildingBlocks/Fonts/FontDescription.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "FontWorld.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

class FontDescriptionTest : public FontWorld, public ::testing::Test {
 protected:
  // Writes the record directly instead of using the setters, so a test can start from any style
  // byte, including bits that no setter touches.
  RAMReference NewDescription(uint32_t size, uint8_t bits, RAMReference name = nilObject) {
    RAMReference d = Object_NewNear(kFontDescriptionClass, transientCluster, kNoInitParameters);
    WriteFontDescription(d, {nilObject, name, size, bits});
    return d;
  }
};

TEST_F(FontDescriptionTest, TheStyleBitsAreTheTopThreeBitsOfTheirByte) {
  RAMReference d = NewDescription(10, 0);
  struct Case {
    OperationNumber set, get;
    uint8_t bit;
  };
  // Each bit is set and cleared before the next case, so every case starts from a zero style byte
  // and the whole byte can be compared with the one bit.
  for (const Case& c : {Case{kSetIsBoldOperation, kIsBoldOperation, kFontBoldBit},
                        Case{kSetIsItalicOperation, kIsItalicOperation, kFontItalicBit},
                        Case{kSetIsUnderlinedOperation, kIsUnderlinedOperation, kFontUnderlinedBit}}) {
    Ask(d, c.set, 1);
    EXPECT_EQ(ReadFontDescription(d).styleBits, c.bit);
    // The answer is a boolean, so only its low byte is compared.
    EXPECT_EQ(Ask(d, c.get) & 0xFF, 1u);
    Ask(d, c.set, 0);
    EXPECT_EQ(ReadFontDescription(d).styleBits, 0);
  }
  Ask(d, kSetFontSizeOperation, 12);
  EXPECT_EQ(Ask(d, kFontSizeOperation), 12u);
  // The size is the third word of the fields, after the references to the identifier and the name;
  // reading it raw pins the stored layout as well as the getter.
  EXPECT_EQ(Board::Load32(PeekFlavor(d) + 8), 12u);
}

TEST_F(FontDescriptionTest, DescriptionsMatchOnSizeStyleAndName) {
  RAMReference a = NewDescription(10, kFontBoldBit);
  struct Case {
    uint32_t size;
    uint8_t bits;
    bool matches;
  };
  // Bit 0x01 lies outside the three style bits, so a difference there must not prevent a match,
  // while a differing size or style bit must.
  for (const Case& c : {Case{10, kFontBoldBit, true}, Case{10, kFontBoldBit | 0x01, true}, Case{12, kFontBoldBit, false},
                        Case{10, 0, false}, Case{10, kFontBoldBit | kFontUnderlinedBit, false}}) {
    EXPECT_EQ(Ask(a, kMatchesInstanceOperation, NewDescription(c.size, c.bits).Value()) & 0xFF, c.matches ? 1u : 0u)
        << c.size << " " << int(c.bits);
  }
  // Nil matches no description. In the next check size and style agree, and only the name differs,
  // nil against a text.
  EXPECT_EQ(Ask(a, kMatchesInstanceOperation, nilObject.Value()) & 0xFF, 0u);
  EXPECT_EQ(Ask(a, kMatchesInstanceOperation, NewDescription(10, kFontBoldBit, NewWithExtra(kBufferClass, {1})).Value()) & 0xFF,
            0u);
}

TEST_F(FontDescriptionTest, ACopyKeepsEverythingAndScaledSizeMultiplies) {
  // The source is a bitmap font, a subclass of the description, to show that the copy is a plain
  // description holding just the description's fields.
  RAMReference font = NewBitmapFont({0, 0, 0xFFFF, 0}, {}, {});
  // The font names itself as its identifier, which gives the copy a non-nil reference to carry
  // over.
  WriteFontDescription(font, {font, nilObject, 9, kFontItalicBit});
  RAMReference copy(Ask(font, kCopyFontDescriptionOperation, transientCluster.Value()));
  const FontDescriptionRecord r = ReadFontDescription(copy);
  EXPECT_EQ(r.fontIdentifier, font);
  EXPECT_EQ(r.fontSize, 9u);
  EXPECT_EQ(r.styleBits, kFontItalicBit);
  EXPECT_EQ(Object_ClassNumberOfObject(copy), kFontDescriptionClass);
  EXPECT_EQ(Ask(copy, kScaledSizeOperation, 3), 27u);
}

TEST_F(FontDescriptionTest, SetFontNameWithoutListedNamesStoresACopyNearTheDescription) {
  RAMReference d = NewDescription(10, 0);
  RAMReference name = NewWithExtra(kBufferClass, {'S', 'y', 's'});
  Ask(d, kSetFontNameOperation, name.Value());
  RAMReference stored = ReadFontDescription(d).fontName;
  // The stored name must be a different object from the argument, so that later changes to the
  // caller's text do not reach the description.
  EXPECT_NE(stored, name);
  ASSERT_EQ(Object_ExtraSize(stored), 3u);
  EXPECT_EQ(Board::Load8(Object_PeekExtra(stored) + 2), 's');
  // A nil name is stored as nil, with no copy made.
  Ask(d, kSetFontNameOperation, nilObject.Value());
  EXPECT_EQ(ReadFontDescription(d).fontName, nilObject);
}

// The listed names: an equal text behind an indexical of iFontNames is
// shared; an equal text that is not an indexical, or none, gives a copy.
TEST_F(FontDescriptionTest, SetFontNameSharesTheEqualListedIndexicalElseStoresACopy) {
  const RAMReference listed = NewWithExtra(kBufferClass, {'S', 'y', 's'});
  const RAMReference indexical = world.classes.World().NewIndexical(listed);
  const RAMReference plainEqual = NewWithExtra(kBufferClass, {'M', 'o', 'n'});
  // The indexical stands second, so the search has to pass an unequal name first. The third entry
  // has an equal text but is a direct object, which must not be shared.
  iFontNames = NewList({NewWithExtra(kBufferClass, {'B', 'o', 'o', 'k'}).Value(), indexical.Value(), plainEqual.Value()});
  struct Case {
    std::vector<uint8_t> name;
    bool shared;
  };
  // 'Sy' is a prefix of a listed name: its length differs, so it counts as unlisted and is copied.
  for (const Case& c : {Case{{'S', 'y', 's'}, true}, Case{{'M', 'o', 'n'}, false}, Case{{'S', 'y'}, false}}) {
    RAMReference d = NewDescription(10, 0);
    const RAMReference name = NewWithExtra(kBufferClass, c.name);
    Ask(d, kSetFontNameOperation, name.Value());
    const RAMReference stored = ReadFontDescription(d).fontName;
    if (c.shared) {
      // The description holds the indexical itself, not the text it leads to.
      EXPECT_EQ(stored, indexical);
      continue;
    }
    EXPECT_NE(stored, name);
    EXPECT_NE(stored, plainEqual);
    // The copy lives in the description's own cluster.
    EXPECT_EQ(Object_Cluster(stored), Object_Cluster(d));
    ASSERT_EQ(Object_ExtraSize(stored), c.name.size());
    EXPECT_EQ(Board::Load8(Object_PeekExtra(stored)), c.name[0]);
  }
}

// Styles and descriptions made shared: an object cluster in the world's own
// heap (block clusters keep no shared objects), set up as the shared-object
// tests set up theirs, with their stand-in tables.
class FontSharingTest : public FontDescriptionTest {
 protected:
  // The order matters: the world is prepared for object clusters and the shared-object tables are
  // defined before the cluster is made, and the anchor needs the cluster. The black colour is an
  // ordinary test colour put in the global that new styles take their colour from.
  FontSharingTest() {
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
    anchor = world.AddObject(cluster, 4, kTestColourClass);
    iBlack = NewColour(0xFFFFFFFF);
  }
  // Reads a reference straight from the style's fields, without going through its getters.
  static RAMReference Field(RAMReference style, uint32_t offset) {
    return RAMReference(Board::Load32(PeekFlavor(style) + offset));
  }
  // The count is kept by the cluster, not by the object, so the question goes to the object's
  // cluster with the object as argument.
  static uint32_t References(RAMReference object) {
    return uint32_t(ObjectMethod(Object_ShallowCluster(object).Value(), kSharedReferenceCountOperation,
                                 Arguments(object.Value())));
  }

  RAMReference cluster, anchor;
};

TEST_F(FontSharingTest, AStyleForADescriptionIsSharedNearTheObjectInBlackWithItsFontCached) {
  ASSERT_FALSE(cluster.IsNil());
  const RAMReference d = NewDescription(10, kFontBoldBit);
  const RAMReference style = TextStyleForFontDescription(d, anchor);
  ASSERT_FALSE(style.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(style), kTextStyleClass);
  EXPECT_EQ(Object_ShallowCluster(style), cluster);
  EXPECT_EQ(Object_SharedState(style), objectIsShared);
  EXPECT_EQ(Field(style, kStyleRequestedFontOffset), d);
  EXPECT_EQ(Field(style, kStyleColourOffset), iBlack);
  // The base fixture empties this list for each test, so exactly one CacheFont call has been made,
  // for the new style.
  EXPECT_EQ(cachedFonts, (std::vector<uint32_t>{style.Value()}));
  EXPECT_EQ(References(style), 1u);
  // An equal style asked for again is the shared one, counted twice.
  EXPECT_EQ(TextStyleForFontDescription(d, anchor), style);
  EXPECT_EQ(References(style), 2u);
}

TEST_F(FontSharingTest, AStandardFontsDescriptionIsRequestedThroughItsIndexical) {
  const RAMReference d = NewDescription(10, 0), other = NewDescription(12, 0);
  const RAMReference otherIndexical = world.classes.World().NewIndexical(other);
  const RAMReference indexical = world.classes.World().NewIndexical(d);
  // The list holds indexicals while the caller passes the direct description; the search compares
  // direct IDs, so it finds the second entry and skips the first.
  iStandardFontIndexicalList = NewList({otherIndexical.Value(), indexical.Value()});
  EXPECT_EQ(Field(TextStyleForFontDescription(d, anchor), kStyleRequestedFontOffset), indexical);
  // A description the list does not hold is requested itself.
  const RAMReference unlisted = NewDescription(14, 0);
  EXPECT_EQ(Field(TextStyleForFontDescription(unlisted, anchor), kStyleRequestedFontOffset), unlisted);
}

TEST_F(FontSharingTest, AStylesDescriptionIsASharedCopyOfItsRequestedFontNearTheStyle) {
  const RAMReference requested = NewDescription(10, kFontItalicBit);
  // Builds a style by hand with just the requested font set, near the anchor so that the
  // description made from it lands in the sharing cluster.
  auto styleRequesting = [&](RAMReference font) {
    const RAMReference style = Object_NewNear(kTextStyleClass, anchor, kNoInitParameters);
    Board::Store32(BeginModifyFlavor(style) + kStyleRequestedFontOffset, font.Value());
    Object_EndModifyFields(style);
    return style;
  };
  const RAMReference style = styleRequesting(requested);
  const RAMReference description(uint32_t(Intrinsic(kFontDescriptionForTextStyleIntrinsic, style.Value())));
  ASSERT_FALSE(description.IsNil());
  // The requested font is in the transient cluster and modifiable, so a separate copy is made near
  // the style and that copy is shared.
  EXPECT_NE(description, requested);
  EXPECT_EQ(Object_ShallowCluster(description), cluster);
  EXPECT_EQ(Object_SharedState(description), objectIsShared);
  EXPECT_EQ(ReadFontDescription(description).fontSize, 10u);
  EXPECT_EQ(ReadFontDescription(description).styleBits, kFontItalicBit);
  EXPECT_EQ(Object_SharedState(requested), objectIsModifiable) << "the requested font is left as it was";
  // A second style requesting an equal font shares the same description.
  EXPECT_EQ(FontDescriptionForTextStyle(styleRequesting(NewDescription(10, kFontItalicBit))), description);
  // One reference for each of the two styles asked about. A style that requests nil has no
  // description, and the answer is nil.
  EXPECT_EQ(References(description), 2u);
  EXPECT_TRUE(FontDescriptionForTextStyle(styleRequesting(nilObject)).IsNil());
}

}  // namespace
