// The shelf in the view world: a shelf class over the scrolling mixins, and
// plain views standing on it (a recording class for what is sent to the
// tote bag). The shelves' rows are 28 units over boards of 4 (a pitch of
// 32) with side margins of 2; coordinates are the screen's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Platform/Board/SimulatedMemory.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Corridors/Shelf.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "../ViewFramework/ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Shelf.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t U = 0x100;
constexpr ClassNumber kHopperClass{1976};
constexpr uint32_t kShelfWords = _Shelf_list_fixedOffset_ / 4 + 1;
std::vector<std::string> gHops;

class ShelfTest : public ViewWorld, public ::testing::Test {
 protected:
  ShelfTest() {
    EnterShelfRoutines();
    EnterCanContainEntrancesRoutines();
    gHops.clear();
    NativeCodeTable::RegisterSystemRoutine(SystemCode(22550), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gHops.push_back("to the tote bag");
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), scroller = uint16_t(kScrollerClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   entrances = uint16_t(kCanContainEntrancesClass.Value());
    DefineScrollingClasses();
    world.classes.DefineClass(kCanContainEntrancesClass,
                              {.precedence = {1}, .operations = Sorted(Listed(CanContainEntrancesOperations()))});
    world.SetFixedWords(kCanContainEntrancesClass, 0);
    world.classes.DefineClass(kShelfClass, {.precedence = {entrances, scroller, micron, hasScrolling, view, 1},
                                            .operations = Sorted(Listed(ShelfOperations())),
                                            .mixinOffsets = {{kHasScrollingClass, kShelfWords * 4}}});
    // The scroll offset after the shelf's own fields.
    world.SetFixedWords(kShelfClass, kShelfWords + 2);
    world.classes.DefineClass(kHopperClass, {.precedence = {view, 1},
                                             .operations = {NativeEntry(operation_HopToToteBag.Value(), SystemCode(22550))}});
    world.SetFixedWords(kHopperClass, kViewWords);
    CentreScreen();
  }

  RAMReference NewShelf(Box pixels, int32_t minimumSize, bool locked = false) {
    const RAMReference shelf = PlaceView(screen, pixels, kShelfClass);
    WriteWordField(shelf, _Shelf_shelfHeight_fixedOffset_, uint32_t(28 * U));
    WriteWordField(shelf, _Shelf_shelfBorder_h_fixedOffset_, uint32_t(2 * U));
    WriteWordField(shelf, _Shelf_shelfBorder_v_fixedOffset_, uint32_t(4 * U));
    WriteWordField(shelf, _Shelf_minimumSize_fixedOffset_, uint32_t(minimumSize * U));
    WriteWordField(shelf, _Shelf_minimumShrink_fixedOffset_, uint32_t(10 * U));
    ObjectMethod(shelf.Value(), operation_SetLocked, Arguments(locked ? 1u : 0u));
    return shelf;
  }
  static Box Pixels(const Box& units) { return {units.left / U, units.top / U, units.right / U, units.bottom / U}; }
  static void ExpectPixels(RAMReference view, Box expected) {
    const Box b = Pixels(ContentBox(view));
    EXPECT_EQ(b.left, expected.left);
    EXPECT_EQ(b.top, expected.top);
    EXPECT_EQ(b.right, expected.right);
    EXPECT_EQ(b.bottom, expected.bottom);
  }
  static void Drop(RAMReference shelf, RAMReference item) {
    ObjectMethod(shelf.Value(), operation_MovedContents, Arguments(item.Value()));
  }
};

// Row 1's line is at 60 + 32: what stands there has its bottom at 91.
TEST_F(ShelfTest, ADroppedObjectStandsOnItsRowPastWhatIsThere) {
  const RAMReference shelf = NewShelf({0, 60, 200, 124}, 200);
  const RAMReference standing = PlaceView(shelf, {30, 71, 50, 91});
  const RAMReference dropped = PlaceView(shelf, {35, 65, 55, 85});
  Drop(shelf, dropped);
  ExpectPixels(dropped, {54, 71, 74, 91});
  ExpectPixels(standing, {30, 71, 50, 91});
  ExpectPixels(shelf, {0, 60, 200, 124});
}

// One row, full: the shelf grows by the object's width and 4 units with the
// objects staying where they stand; locked, it sends the object to the tote
// bag and keeps its size.
TEST_F(ShelfTest, AFullShelfGrowsUnlessLockedWhenTheObjectGoesToTheToteBag) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    gHops.clear();
    const RAMReference shelf = NewShelf({0, 60, 100, 92}, 100, locked);
    const RAMReference a = PlaceView(shelf, {16, 71, 56, 91});
    const RAMReference b = PlaceView(shelf, {60, 71, 96, 91});
    const RAMReference dropped = PlaceView(shelf, {70, 65, 90, 85}, kHopperClass);
    Drop(shelf, dropped);
    ExpectPixels(a, {16, 71, 56, 91});
    ExpectPixels(b, {60, 71, 96, 91});
    if (locked) {
      EXPECT_EQ(gHops, std::vector<std::string>{"to the tote bag"});
      ExpectPixels(shelf, {0, 60, 100, 92});
    } else {
      EXPECT_TRUE(gHops.empty());
      ExpectPixels(shelf, {0, 60, 124, 92});
      ExpectPixels(dropped, {100, 71, 120, 91});
    }
  }
}

// The width follows the objects: 4 units past the rightmost, never below
// the minimum; empty, the minimum.
TEST_F(ShelfTest, AdjustingTheSizeShrinksToTheObjectsButNotBelowTheMinimum) {
  struct Case {
    const char* name;
    std::vector<Box> objects;
    int32_t right;
  } cases[] = {
      {"rightmost at 150", {{16, 71, 56, 91}, {110, 71, 150, 91}}, 154},
      {"rightmost at 56: the minimum", {{16, 71, 56, 91}}, 100},
      {"empty: the minimum", {}, 100},
      {"rightmost at 193: below the step", {{150, 71, 193, 91}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference shelf = NewShelf({0, 60, 200, 124}, 100);
    std::vector<RAMReference> views;
    for (const Box& box : c.objects) views.push_back(PlaceView(shelf, box));
    ObjectMethod(shelf.Value(), operation_AdjustSize);
    ExpectPixels(shelf, {0, 60, c.right, 124});
    for (size_t i = 0; i < views.size(); ++i) ExpectPixels(views[i], c.objects[i]);
  }
}

// An installed view goes in 32 units from the top and 32 from the left (64
// with the first spot taken), then stands on the row its bottom lies in.
TEST_F(ShelfTest, AnInstalledViewGoesInAtTheInsertionPointAndStandsOnItsRow) {
  for (bool occupied : {false, true}) {
    SCOPED_TRACE(occupied ? "first spot taken" : "first spot free");
    const RAMReference shelf = NewShelf({0, 60, 200, 124}, 200);
    AutomaticBitSet(shelf, _Shelf_firstOccupied_fixedOffset_, occupied);
    const RAMReference item = PlaceView(screen, {300, 10, 320, 30});
    ObjectMethod(shelf.Value(), operation_InstallInto, Arguments(item.Value()));
    EXPECT_EQ(Viewable_Superview(item), Object_DirectID(shelf));
    ExpectPixels(item, occupied ? Box{54, 103, 74, 123} : Box{22, 103, 42, 123});
  }
}

// A door is not put on a shelf: an icon copied from the prototype, leading
// to the door's destination with the door's picture, goes there instead.
TEST_F(ShelfTest, ADoorInstalledOnAShelfBecomesAnIconForItsDestination) {
  constexpr ClassNumber kDoorClass{213}, kPrototypeClass{1975};
  static RAMReference destination, picture;
  static std::vector<std::pair<std::string, uint32_t>> told;
  told.clear();
  using R = NativeCodeTable;
  R::RegisterSystemRoutine(SystemCode(22551), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return destination.Value();
  });
  R::RegisterSystemRoutine(SystemCode(22552), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return picture.Value();
  });
  R::RegisterSystemRoutine(SystemCode(22553), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    told.emplace_back("destination", uint32_t(a.words[0]));
    return 0;
  });
  R::RegisterSystemRoutine(SystemCode(22554), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    told.emplace_back("image", uint32_t(a.words[0]));
    return 0;
  });
  R::RegisterSystemRoutine(SystemCode(22555), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    told.emplace_back("home", uint32_t(a.words[0]));
    return 0;
  });
  const uint16_t view = uint16_t(kViewableClass.Value());
  world.classes.DefineClass(kDoorClass, {.precedence = {view, 1},
                                         .operations = Sorted({{operation_Destination.Value(), kNativeMethodKind, SystemCode(22551)},
                                                               {operation_FallbackImage.Value(), kNativeMethodKind, SystemCode(22552)}})});
  world.SetFixedWords(kDoorClass, kViewWords);
  world.classes.DefineClass(kPrototypeClass,
                            {.precedence = {view, 1},
                             .operations = Sorted({{operation_SetDestination.Value(), kNativeMethodKind, SystemCode(22553)},
                                                   {operation_SetImage.Value(), kNativeMethodKind, SystemCode(22554)},
                                                   {operation_SetNativeContainer.Value(), kNativeMethodKind, SystemCode(22555)}})});
  world.SetFixedWords(kPrototypeClass, kViewWords);
  destination = NewView();
  picture = NewView();
  iPrototypeIcon = PlaceView(screen, {300, 10, 320, 30}, kPrototypeClass);
  const RAMReference shelf = NewShelf({0, 60, 200, 124}, 200);
  const RAMReference door = PlaceView(screen, {300, 40, 320, 60}, kDoorClass);
  ObjectMethod(shelf.Value(), operation_InstallEntrance, Arguments(door.Value()));
  ASSERT_EQ(Viewable_Count(shelf), 1u);
  const RAMReference icon = Viewable_At(shelf, 1);
  EXPECT_TRUE(Object_Implements(icon, kPrototypeClass));
  EXPECT_NE(Object_DirectID(icon), Object_DirectID(iPrototypeIcon));
  EXPECT_EQ(Viewable_Superview(door), Object_DirectID(screen));
  EXPECT_EQ(told, (std::vector<std::pair<std::string, uint32_t>>{
                      {"destination", destination.Value()}, {"image", picture.Value()}, {"home", shelf.Value()}}));
  iPrototypeIcon = destination = picture = nilObject;
}

TEST_F(ShelfTest, SettingTheShelfBorderSetsTheMarginAndTheBoardAlike) {
  const RAMReference shelf = NewShelf({0, 60, 200, 124}, 200);
  ObjectMethod(shelf.Value(), operation_SetShelfBorder, Arguments(uint32_t(3 * U)));
  Dot border{};
  ObjectMethod(shelf.Value(), operation_ShelfBorder, Arguments(HostWord(&border)));
  EXPECT_EQ(border.h, 3 * U);
  EXPECT_EQ(border.v, 3 * U);
}

// The stored fields against bytes written out by hand: the flags from the
// first byte's top bit (firstOccupied, locked), then the row height, the
// border's h and v, the full size, the colour, the minimum size and step.
TEST_F(ShelfTest, TheFieldsLieWhereTheStoredFormatPutsThem) {
  const RAMReference shelf = NewShelf({0, 60, 200, 124}, 100, true);
  // The flag stored by its automatic setter, as the object compiler packs it.
  AutomaticBitSet(shelf, _Shelf_firstOccupied_fixedOffset_, true);
  const Address fields = Locator::Of(shelf).BlockPointer() + _Shelf_fixedOffset_;
  const uint8_t expected[] = {0xC0, 0,    0,    0,           // firstOccupied, locked
                              0,    0,    0x1C, 0,           // shelfHeight 28 units
                              0,    0,    0x02, 0,           // shelfBorder.h 2 units
                              0,    0,    0x04, 0,           // shelfBorder.v 4 units
                              0,    0,    0,    0,    0, 0, 0, 0,  // fullSize
                              0,    0,    0,    0,           // shelfColor
                              0,    0,    0x64, 0,           // minimumSize 100 units
                              0,    0,    0x0A, 0};          // minimumShrink 10 units
  for (uint32_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(Board::Load8(fields + i), expected[i]) << i;
  EXPECT_TRUE((ObjectMethod(shelf.Value(), operation_Locked) & 0xFF) != 0);
  EXPECT_TRUE(AutomaticBitGet(shelf, _Shelf_locked_fixedOffset_));
  ObjectMethod(shelf.Value(), operation_SetLocked, Arguments(0u));
  EXPECT_EQ(Board::Load8(fields), 0x80);
  EXPECT_FALSE(AutomaticBitGet(shelf, _Shelf_locked_fixedOffset_));
}

}  // namespace
