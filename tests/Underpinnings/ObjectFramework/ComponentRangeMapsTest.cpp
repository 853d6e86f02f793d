// The component maps: ComponentRangeMap, ComponentRangeScalarMap and
// ReferenceRangeMap.
#include <gtest/gtest.h>

#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeScalarMap.h"
#include "Underpinnings/ObjectFramework/ReferenceRangeMap.h"

namespace {

// A piece handed to a walk function: value is the image (or scalar) of a
// mapped piece, absent for a gap.
struct Piece {
  // Both ends are inclusive, so ten numbers from 100 are {100, 109}. For locators the ends are
  // references, which lie 8 apart, and end is the last reference of the piece, not the byte after
  // it.
  uint32_t begin;
  uint32_t end;
  // The defaults let a gap be written as {begin, end}, so an expected gap compares equal to a
  // recorded one only if no value came with it.
  bool mapped = false;
  uint32_t value = 0;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Passed to the walks as the void* argument beside its static functions. It must outlive the walk,
// and one Recorder may serve both functions, which keeps pieces and gaps in the order they were
// met.
struct Recorder {
  std::vector<Piece> pieces;
  // SIZE_MAX is never reached, so by default the answer is always to go on.
  size_t stopAfter = SIZE_MAX;

  uint8_t Add(Piece piece) {
    pieces.push_back(piece);
    // The piece is stored before the test, so the one that stops the walk is recorded too: with
    // stopAfter 1, the first piece makes 1 < 1 false and the answer is 0.
    return pieces.size() < stopAfter;
  }
  static uint8_t Mapped(uint32_t begin, uint32_t end, uint32_t value, void* self) {
    return static_cast<Recorder*>(self)->Add({begin, end, true, value});
  }
  static uint8_t Gap(uint32_t begin, uint32_t end, void* self) {
    return static_cast<Recorder*>(self)->Add({begin, end});
  }
};

class ComponentMapsTest : public ::testing::Test {
 protected:
  // Several tests ask whether a text is in the log, so what an earlier test left there must be
  // gone.
  void SetUp() override { ClearDebugLog(); }
};

// ComponentRangeMap ---------------------------------------------------------------------------

TEST_F(ComponentMapsTest, UnmappedComponentsMapToThemselvesOrToZero) {
  // The constructor's flag chooses what an unmapped component becomes: itself for false, 0 for
  // true.
  ComponentRangeMap plain(false);
  ComponentRangeMap zeroing(true);
  EXPECT_TRUE(plain.MapIsIdentity());
  // Even an empty zeroing map changes what it is given, so it is no identity.
  EXPECT_FALSE(zeroing.MapIsIdentity());
  for (auto kind : {dkLocator, dkClass, dkOperation, dkClassOperation, dkIntrinsic}) {
    EXPECT_EQ(plain.Map(kind, 0x1234), 0x1234u) << int(kind);
    EXPECT_EQ(zeroing.Map(kind, 0x1234), 0u) << int(kind);
  }
  plain.AddRange(dkIntrinsic, 3, 1, 4);
  EXPECT_FALSE(plain.MapIsIdentity());
}

TEST_F(ComponentMapsTest, ARunOfNumbersMovesTogether) {
  ComponentRangeMap map(false);
  // AddRange answers whether part of the run was already mapped. Nothing was here, so 100 to 109
  // become 500 to 509 and the answer is false.
  EXPECT_FALSE(map.AddRange(dkOperation, 100, 10, 500));
  EXPECT_FALSE(map.AddRange(dkOperation, 0, 0, 7));  // a count of 0 adds nothing
  EXPECT_EQ(map.Map(dkOperation, 100), 500u);
  EXPECT_EQ(map.Map(dkOperation, 109), 509u);
  EXPECT_EQ(map.Map(dkOperation, 110), 110u);
  EXPECT_EQ(map.Map(dkOperation, 0), 0u);
  EXPECT_EQ(map.Map(dkClassOperation, 105), 105u);  // other kinds are apart
  // The run 105 to 114 meets the mapped 105 to 109, hence true. The newer run wins where they
  // overlap: 106 becomes 50 + 1 = 51, while 104 keeps its old image 504.
  EXPECT_TRUE(map.AddRange(dkOperation, 105, 10, 50));
  EXPECT_EQ(map.Map(dkOperation, 104), 504u);
  EXPECT_EQ(map.Map(dkOperation, 106), 51u);
}

TEST_F(ComponentMapsTest, ARunMappedToItselfRemovesWhatItHeldUnlessUnmappedAreZeroed) {
  ComponentRangeMap plain(false);
  plain.AddRange(dkClass, 10, 10, 50);
  // Mapping 12 to 14 to themselves cuts a hole in the run 10 to 19. The right part keeps its
  // offset from the old start, so 15 still gives 50 + 5 = 55.
  EXPECT_TRUE(plain.AddRange(dkClass, 12, 3, 12));
  EXPECT_EQ(plain.Map(dkClass, 11), 51u);
  EXPECT_EQ(plain.Map(dkClass, 13), 13u);
  EXPECT_EQ(plain.Map(dkClass, 15), 55u);
  // With the last mapped pieces gone the map counts as an identity again, so no trace of the
  // removed runs may stay behind.
  plain.AddRange(dkClass, 10, 10, 10);
  EXPECT_TRUE(plain.MapIsIdentity());

  ComponentRangeMap zeroing(true);
  zeroing.AddRange(dkClass, 12, 3, 12);  // kept: without it 12 would map to 0
  EXPECT_EQ(zeroing.Map(dkClass, 13), 13u);
  EXPECT_EQ(zeroing.Map(dkClass, 15), 0u);
}

TEST_F(ComponentMapsTest, ReferencesMapLocatorByLocator) {
  ComponentRangeMap map(false);
  // Four locators are the references 0x1004, 0x100C, 0x1014 and 0x101C. The count is in locators
  // while the images move in steps of 8, so the last one becomes 0x2004 + 24 = 0x201C and 0x1024
  // is outside.
  EXPECT_FALSE(map.AddRange(dkLocator, 0x1004, 4, 0x2004));
  EXPECT_EQ(map.Map(dkLocator, 0x1004), 0x2004u);
  EXPECT_EQ(map.Map(dkLocator, 0x101C), 0x201Cu);
  EXPECT_EQ(map.Map(dkLocator, 0x1024), 0x1024u);
  EXPECT_EQ(map.Map(dkLocator, 0x1001), 0x1001u);  // a ROM reference of another form
  EXPECT_EQ(map.Map(dkClass, 0x1004), 0x1004u);

  ComponentRangeMap zeroing(true);
  zeroing.AddRange(dkLocator, 0x1004, 1, 0x3004);
  EXPECT_EQ(zeroing.Map(dkLocator, 0x1004), 0x3004u);
  EXPECT_EQ(zeroing.Map(dkLocator, 0x100C), 0u);
}

TEST_F(ComponentMapsTest, WalksHandBackReferencesAndImages) {
  ComponentRangeMap map(false);
  map.AddRange(dkLocator, 0x1004, 2, 0x3004);
  Recorder all;
  // The first gap ends at 0x0FFC and the last begins at 0x1014, one reference (8) away from the
  // run 0x1004 to 0x100C, so each end handed back is itself a reference of the same form.
  EXPECT_TRUE(map.EachRangeIn(dkLocator, 0x0FFC, 0x101C, &Recorder::Mapped, &all, &Recorder::Gap, &all));
  EXPECT_EQ(all.pieces, (std::vector<Piece>{{0x0FFC, 0x0FFC}, {0x1004, 0x100C, true, 0x3004}, {0x1014, 0x101C}}));
  // A walk from inside a run gives the image of its own first reference.
  Recorder mappedOnly;
  // With a null gap function the gaps are passed over silently and do not count as a stop. The
  // image is 0x3004 + 8 = 0x300C.
  EXPECT_TRUE(map.EachRangeIn(dkLocator, 0x100C, 0x2004, &Recorder::Mapped, &mappedOnly, nullptr, nullptr));
  EXPECT_EQ(mappedOnly.pieces, (std::vector<Piece>{{0x100C, 0x100C, true, 0x300C}}));

  // Classes 5 to 9 are mapped, so a walk from 1 meets the gap 1 to 4 first. The recorder answers 0
  // there, and the walk returns false without reaching the run.
  map.AddRange(dkClass, 5, 5, 20);
  Recorder first;
  first.stopAfter = 1;
  EXPECT_FALSE(map.EachRangeIn(dkClass, 1, 100, &Recorder::Mapped, &first, &Recorder::Gap, &first));
  EXPECT_EQ(first.pieces, (std::vector<Piece>{{1, 4}}));

  Recorder none;
  // 0x1004 and 0x1003 differ in their low three bits, so they are references of different forms.
  // The walk is refused before either function is called.
  EXPECT_FALSE(map.EachRangeIn(dkLocator, 0x1004, 0x1003, &Recorder::Mapped, &none, &Recorder::Gap, &none));
  EXPECT_TRUE(none.pieces.empty());
  // The text is logged in a simulator build alone, so the expectation is equality with
  // kSimulatorBuild. The refusal itself holds in both builds.
  EXPECT_EQ(DebugLogContains("(((uint)begin ^ (uint)end) & referenceKindM) == 0"), kSimulatorBuild);
}

TEST_F(ComponentMapsTest, RunsKeepToTheirKind) {
  ComponentRangeMap map(false);
  // Both the run and its target are cut where the target reaches 0xFFFFFFFF.
  map.AddRange(dkIntrinsic, 10, 100, 0xFFFFFFF0);
  // 0xFFFFFFF0 + 15 is 0xFFFFFFFF, so just sixteen numbers, 10 to 25, stay mapped. 26 would wrap
  // round to 0 and is left unmapped.
  EXPECT_EQ(map.Map(dkIntrinsic, 25), 0xFFFFFFFFu);
  EXPECT_EQ(map.Map(dkIntrinsic, 26), 26u);
  // Locators past 0xFFFFFFFC would be references of another form.
  map.AddRange(dkLocator, 0x1004, 3, 0xFFFFFFF4);
  // Only 0xFFFFFFF4 and 0xFFFFFFFC are left as targets, so the third locator, 0x1014, stays
  // unmapped.
  EXPECT_EQ(map.Map(dkLocator, 0x100C), 0xFFFFFFFCu);
  EXPECT_EQ(map.Map(dkLocator, 0x1014), 0x1014u);
  EXPECT_EQ(DebugLogContains("range of components runs past the last one of its kind"), kSimulatorBuild);
}

// ComponentRangeScalarMap ---------------------------------------------------------------------

TEST_F(ComponentMapsTest, AScalarMapGivesEachRunItsValue) {
  ComponentRangeScalarMap map;
  EXPECT_FALSE(map.AddRange(dkClass, 10, 5, 77));
  // 14 is already in the run 10 to 14, so the answer is true and 14 takes the new value, 88.
  EXPECT_TRUE(map.AddRange(dkClass, 14, 2, 88));
  // The value is the same for the whole run: 13 gives 77, not 77 + 3 as a ComponentRangeMap would.
  EXPECT_EQ(map.Map(dkClass, 13), 77u);
  EXPECT_EQ(map.Map(dkClass, 15), 88u);
  EXPECT_EQ(map.Map(dkClass, 16), 0u);
  EXPECT_EQ(map.Map(dkOperation, 13), 0u);
  // Starts at a value the map does not hold, to show that a failed TestMap leaves its output
  // alone.
  uint32_t value = 5;
  EXPECT_FALSE(map.TestMap(dkClass, 9, value));
  EXPECT_EQ(value, 5u);
  EXPECT_TRUE(map.TestMap(dkClass, 10, value));
  EXPECT_EQ(value, 77u);
  // One member is enough: 0 to 10 meets the run at 10 alone.
  EXPECT_TRUE(map.TestRange(dkClass, 0, 11));
  EXPECT_FALSE(map.TestRange(dkClass, 16, 100));
  EXPECT_TRUE(map.RemoveRange(dkClass, 12, 1));
  // RemoveRange answers whether it took something out, so repeating the same removal gives false.
  EXPECT_FALSE(map.RemoveRange(dkClass, 12, 1));
  EXPECT_EQ(map.Map(dkClass, 12), 0u);
}

TEST_F(ComponentMapsTest, EnclosingRangesOfReferencesAreReferencesOfTheirForm) {
  ComponentRangeScalarMap map;
  map.AddRange(dkLocator, 0x1004, 3, 9);
  uint32_t begin = 0, end = 0, value = 0;
  EXPECT_TRUE(map.EnclosingRange(dkLocator, 0x100C, begin, end, value));
  EXPECT_EQ(begin, 0x1004u);
  EXPECT_EQ(end, 0x1014u);
  EXPECT_EQ(value, 9u);
  // A miss returns false yet still fills begin and end, now with the gap round the reference. It
  // starts at 0x101C, the reference after the run's last, 0x1014.
  EXPECT_FALSE(map.EnclosingRange(dkLocator, 0x2004, begin, end, value));
  EXPECT_EQ(begin, 0x101Cu);
  EXPECT_EQ(end, 0xFFFFFFFCu);  // not into the keys of other forms
  EXPECT_FALSE(map.EnclosingRange(dkLocator, 0x0FF4, begin, end, value));
  EXPECT_EQ(begin, 0x4u);
  EXPECT_EQ(end, 0x0FFCu);
  // 0x1003 belongs to a form that holds nothing, so the gap is the whole form, from 0x3 to
  // 0xFFFFFFFB in steps of 8.
  EXPECT_FALSE(map.EnclosingRange(dkLocator, 0x1003, begin, end, value));
  EXPECT_EQ(begin, 0x3u);
  EXPECT_EQ(end, 0xFFFFFFFBu);
  // Kinds other than locators have no forms, so an empty one is a single gap over all 32-bit
  // numbers.
  EXPECT_FALSE(map.EnclosingRange(dkIntrinsic, 7, begin, end, value));
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, 0xFFFFFFFFu);
}

TEST_F(ComponentMapsTest, EachMappedRangeGivesReferencesAndValuesAsStored) {
  ComponentRangeScalarMap map;
  map.AddRange(dkLocator, 0x2004, 2, 0x1004);  // the value is no reference: never turned
  map.AddRange(dkLocator, 0x400001, 1, 3);
  map.AddRange(dkOperation, 40, 2, 1);
  Recorder references;
  // Runs come by form, the low three bits of the reference, and not by plain number: 0x400001
  // (form 1) precedes 0x2004 (form 4).
  EXPECT_TRUE(map.EachMappedRange(dkLocator, &Recorder::Mapped, &references));
  EXPECT_EQ(references.pieces,
            (std::vector<Piece>{{0x400001, 0x400001, true, 3}, {0x2004, 0x200C, true, 0x1004}}));
  Recorder first;
  first.stopAfter = 1;
  EXPECT_FALSE(map.EachMappedRange(dkLocator, &Recorder::Mapped, &first));
  Recorder numbers;
  EXPECT_TRUE(map.EachMappedRange(dkOperation, &Recorder::Mapped, &numbers));
  EXPECT_EQ(numbers.pieces, (std::vector<Piece>{{40, 41, true, 1}}));
}

// ReferenceRangeMap ---------------------------------------------------------------------------

TEST_F(ComponentMapsTest, AReferenceMapMovesRunsOfLocators) {
  ReferenceRangeMap map;
  EXPECT_EQ(map.MapReference(0x1004), 0x1004u);
  EXPECT_EQ(map.MapReference(0), 0u);
  // The map takes no kind, as it holds references alone. Here 0x1004, 0x100C and 0x1014 move to
  // 0x8004, 0x800C and 0x8014.
  EXPECT_FALSE(map.AddReferenceRange(0x1004, 3, 0x8004));
  EXPECT_FALSE(map.AddReference(0x2004, 0x3004));
  EXPECT_EQ(map.MapReference(0x1014), 0x8014u);
  EXPECT_EQ(map.MapReference(0x101C), 0x101Cu);
  EXPECT_EQ(map.MapReference(0x2004), 0x3004u);
  EXPECT_TRUE(map.AddReference(0x100C, 0x100C));  // back to itself: no longer mapped
  EXPECT_EQ(map.MapReference(0x100C), 0x100Cu);
  EXPECT_EQ(map.MapReference(0x1014), 0x8014u);

  Recorder all;
  // The reference taken out at 0x100C splits the run. The second piece starts with its own image,
  // 0x8014, and not with that of the original run.
  EXPECT_TRUE(map.EachRangeIn(0x1004, 0x101C, &Recorder::Mapped, &all, &Recorder::Gap, &all));
  EXPECT_EQ(all.pieces, (std::vector<Piece>{{0x1004, 0x1004, true, 0x8004},
                                            {0x100C, 0x100C},
                                            {0x1014, 0x1014, true, 0x8014},
                                            {0x101C, 0x101C}}));
  // 0x1008 ends in 0 and 0x1004 in 4, so the ends are of different forms and the walk is refused.
  EXPECT_FALSE(map.EachRangeIn(0x1004, 0x1008, &Recorder::Mapped, &all, nullptr, nullptr));
}

// Kinds without a tree ------------------------------------------------------------------------

TEST_F(ComponentMapsTest, AnUnknownKindChangesAndFindsNothing) {
  // Both values lie outside dkLocator to dkIntrinsic. The log is cleared on each pass so that each
  // kind must produce its own message.
  for (auto kind : {dkNone, DynamicInterchangeKind(6)}) {
    ClearDebugLog();
    ComponentRangeMap map(false);
    ComponentRangeMap zeroing(true);
    ComponentRangeScalarMap scalars;
    Recorder any;
    uint32_t begin = 1, end = 2, value = 3;
    EXPECT_FALSE(map.AddRange(kind, 1, 10, 100));
    EXPECT_TRUE(map.MapIsIdentity());
    // Lookups still answer for an unknown kind as for an unmapped component: itself, or 0 in a
    // zeroing map.
    EXPECT_EQ(map.Map(kind, 5), 5u);
    EXPECT_EQ(zeroing.Map(kind, 5), 0u);
    EXPECT_FALSE(map.EachRangeIn(kind, 0, 10, &Recorder::Mapped, &any, &Recorder::Gap, &any));
    EXPECT_FALSE(scalars.AddRange(kind, 1, 10, 100));
    EXPECT_FALSE(scalars.RemoveRange(kind, 1, 10));
    EXPECT_EQ(scalars.Map(kind, 5), 0u);
    EXPECT_FALSE(scalars.TestMap(kind, 5, value));
    EXPECT_FALSE(scalars.EnclosingRange(kind, 5, begin, end, value));
    EXPECT_FALSE(scalars.TestRange(kind, 1, 10));
    // A walk of an unknown kind reports false although no function stopped it, so false alone does
    // not mean that a piece was handed out.
    EXPECT_FALSE(scalars.EachMappedRange(kind, &Recorder::Mapped, &any));
    EXPECT_TRUE(any.pieces.empty());
    EXPECT_EQ(DebugLogContains("kind>=dkLocator && kind<=dkIntrinsic"), kSimulatorBuild);
  }
}

}  // namespace
