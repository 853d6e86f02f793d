// Mini cards in a view world: named after their target's label unless they
// keep their own name, naming the target when renamed, and gone at the
// first idle after their target is.
#include "ViewSystem/Cards/MiniCard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Searching/CanBeSearched.h"

#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "../ViewFramework/ViewWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

// The macro has to be defined before the include that follows, or it would have no effect there.
#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Views whose names the test keeps (the world's cluster keeps none), and
// their labels are their names.
constexpr ClassNumber kNamedViewClass{2014};
// kNameCode answers both the name and the label operation of the test's views, so a view's label
// follows each change of its name.
constexpr CodeWord kNameCode = SystemCode(23187), kSetNameCode = SystemCode(23188), kCanSetNameCode = SystemCode(23189),
                   kMatchCode = SystemCode(29250), kCandidateCode = SystemCode(29251), kResultCode = SystemCode(29252);
constexpr ClassNumber kSearchingWindowClass{2166};
// The answer the match routine gives for whichever view is asked; tests switch it between
// searches.
bool gMatches = false;
// Records what the searching window is handed, in call order, so comparing the whole vector checks
// the order as well as the entries.
std::vector<std::string> gSearched;
std::map<uint32_t, uint32_t> gNames;  // direct ID -> a marker standing for a text
bool gTargetsCanBeNamed = true;
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

class MiniCardTest : public ::testing::Test, public ViewWorld {
 protected:
  // Resets the globals, registers the test's routines, then defines the classes. gSearched is not
  // reset here; the search test clears it before each search.
  MiniCardTest() {
    gNames.clear();
    gTargetsCanBeNamed = true;
    gMatches = false;
    EnterMiniCardRoutines();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kNameCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gNames[Id(s)];
    });
    R::RegisterSystemRoutine(kSetNameCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gNames[Id(s)] = uint32_t(a.words[0]);
      return 0;
    });
    R::RegisterSystemRoutine(kCanSetNameCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // One switch answers for each view that uses this routine, so turning it off makes every
      // such target refuse a new name.
      return gTargetsCanBeNamed ? 1 : 0;
    });
    R::RegisterSystemRoutine(kMatchCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gMatches ? 1 : 0;
    });
    R::RegisterSystemRoutine(kCandidateCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The window's first argument is the object being reported. It is logged by its marker, so a
      // view marked 7 appears as "candidate 7".
      gSearched.push_back("candidate " + std::to_string(gNames[Id(a.words[0])]));
      return 0;
    });
    R::RegisterSystemRoutine(kResultCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gSearched.push_back("result " + std::to_string(gNames[Id(a.words[0])]));
      return 0;
    });
    world.classes.DefineClass(kSearchingWindowClass,
                              {.precedence = {1},
                               .operations = Sorted({{kAddSearchCandidateOperation.Value(), kNativeMethodKind, kCandidateCode},
                                                     {kAddSearchResultOperation.Value(), kNativeMethodKind, kResultCode}})});
    world.SetFixedWords(kSearchingWindowClass, 0);
    // Stands in for a viewable with a name and a label. The mini card class lists it first in its
    // precedence, so the mini card's own name is kept in gNames too, under its own ID.
    world.classes.DefineClass(kNamedViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                .operations = Sorted({{kMatchTextOrImageOperation.Value(), kNativeMethodKind, kMatchCode},
                                                                      {operation_CanSetName.Value(), kNativeMethodKind, kCanSetNameCode},
                                                                      {operation_Label.Value(), kNativeMethodKind, kNameCode},
                                                                      {operation_Name.Value(), kNativeMethodKind, kNameCode},
                                                                      {operation_SetName.Value(), kNativeMethodKind, kSetNameCode}})});
    world.SetFixedWords(kNamedViewClass, kViewWords);
    world.classes.DefineClass(kMiniCardClass, {.precedence = {kNamedViewClass.Value(), kViewableClass.Value(), 1},
                                               .operations = Sorted(Listed(MiniCardOperations()))});
    // The offset and the size of the mini card's own fields are in bytes, while SetFixedWords
    // takes 4-byte words, hence the division.
    world.SetFixedWords(kMiniCardClass, (_MiniCard_fixedOffset_ + _MiniCard_leafSize_) / 4);
  }

  // Writes the marker straight into the map, so making a target does not run SetName or anything
  // that depends on it.
  RAMReference NewTarget(uint32_t name) {
    const RAMReference target = NewView(kNamedViewClass, screen);
    gNames[Object_DirectID(target).Value()] = name;
    return target;
  }
  // Setting the target also gives the mini card the target's current label, so a test that needs a
  // different name has to write it afterwards.
  RAMReference NewMini(RAMReference target) {
    const RAMReference mini = NewView(kMiniCardClass, screen);
    ObjectMethod(mini.Value(), operation_SetTarget, Arguments(target.Value()));
    return mini;
  }
  static uint32_t NameOf(RAMReference view) { return uint32_t(ObjectMethod(view.Value(), operation_Name)); }
};

TEST_F(MiniCardTest, AMiniCardTakesItsTargetsLabelUnlessItKeepsItsOwnName) {
  const RAMReference target = NewTarget(0x1111);
  const RAMReference mini = NewMini(target);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(mini.Value(), operation_Target))), target);
  EXPECT_EQ(NameOf(mini), 0x1111u);
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_CanGoTo) & 0xFF, 1u);

  // Renaming the mini card renames a target that can be named.
  ObjectMethod(mini.Value(), operation_SetName, Arguments(0x2222u));
  EXPECT_EQ(NameOf(target), 0x2222u);
  // From here the target refuses names, so renaming to 0x3333 changes the mini card alone and the
  // two names differ. That difference is what lets UpdateName show its effect below, when 0x2222
  // comes back.
  gTargetsCanBeNamed = false;
  ObjectMethod(mini.Value(), operation_SetName, Arguments(0x3333u));
  EXPECT_EQ(NameOf(mini), 0x3333u);
  EXPECT_EQ(NameOf(target), 0x2222u);
  // The target's label comes back with UpdateName and with showing...
  ObjectMethod(mini.Value(), operation_UpdateName);
  EXPECT_EQ(NameOf(mini), 0x2222u);
  // ...but not for a mini card that keeps its name.
  ObjectMethod(mini.Value(), operation_SetKeepNameAsIs, Arguments(1));
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_KeepNameAsIs) & 0xFF, 1u);
  // The flag is the top bit of its byte, where the object compiler packs
  // it and the automatic accessors reach it.
  EXPECT_EQ(ReadByteField(mini, TAVEL_FIELD_BYTE(_MiniCard_keepNameAsIs_fixedOffset_)), 0x80u);
  EXPECT_TRUE(AutomaticBitGet(mini, _MiniCard_keepNameAsIs_fixedOffset_));
  // The bit is changed through the automatic accessor and read back through the operation, in both
  // directions, which shows that the two agree on its place.
  AutomaticBitSet(mini, _MiniCard_keepNameAsIs_fixedOffset_, false);
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_KeepNameAsIs) & 0xFF, 0u);
  AutomaticBitSet(mini, _MiniCard_keepNameAsIs_fixedOffset_, true);
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_KeepNameAsIs) & 0xFF, 1u);
  // Both names are written directly, past SetName, and differ. If UpdateName or SetTarget copied
  // the label despite the flag, the mini card would read 0x5555; if either renamed the target,
  // that would read 0x4444.
  gNames[Object_DirectID(mini).Value()] = 0x4444;
  gNames[Object_DirectID(target).Value()] = 0x5555;
  ObjectMethod(mini.Value(), operation_UpdateName);
  ObjectMethod(mini.Value(), operation_SetTarget, Arguments(target.Value()));
  EXPECT_EQ(NameOf(mini), 0x4444u);
  EXPECT_EQ(NameOf(target), 0x5555u) << "taking a name never renames the target";
}

TEST_F(MiniCardTest, AMiniCardWhoseTargetIsGoneDestroysItselfAtIdle) {
  const RAMReference target = NewTarget(1), kept = NewTarget(2);
  // The second pair is the control: its target lives, so an idle must leave both the mini card and
  // the target in place.
  const RAMReference mini = NewMini(target), staying = NewMini(kept);
  ObjectMethod(staying.Value(), operation_Idle);
  EXPECT_TRUE(Object_HasObject(staying.Value()));
  Object_Destroy(target);
  // The mini card outlives its target for a while. In that time it answers that it cannot be gone
  // to, and its next idle removes it.
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_CanGoTo) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(mini.Value(), operation_Idle), 0u);
  EXPECT_FALSE(Object_HasObject(mini.Value()));
  EXPECT_TRUE(Object_HasObject(staying.Value()));
  EXPECT_TRUE(Object_HasObject(kept.Value()));
}

TEST_F(MiniCardTest, SearchingFindsTheMiniCardWhenItMatchesAndSearchesItsTarget) {
  const RAMReference target = NewTarget(7);
  const RAMReference mini = NewMini(target);
  // NewMini gave the mini card its target's marker 7. A marker of its own lets the log tell which
  // of the two was reported.
  gNames[Object_DirectID(mini).Value()] = 9;
  const RAMReference window = Object_NewTransient(kSearchingWindowClass, 0);
  // The target is handed over as a candidate in both passes. The mini card is added as a result
  // only when it matches, and then ahead of the target.
  for (const bool matches : {false, true}) {
    gMatches = matches;
    gSearched.clear();
    ObjectMethod(mini.Value(), operation_SearchForObject, Arguments(0u, window.Value()));
    const std::vector<std::string> expected =
        matches ? std::vector<std::string>{"result 9", "candidate 7"} : std::vector<std::string>{"candidate 7"};
    EXPECT_EQ(gSearched, expected);
  }
  // Without a target only the mini card itself is looked at.
  Object_Destroy(target);
  // gMatches is still true from the loop's last pass, so the mini card reports itself as "result
  // 9", and no candidate follows because the target is gone.
  gSearched.clear();
  ObjectMethod(mini.Value(), operation_SearchForObject, Arguments(0u, window.Value()));
  EXPECT_EQ(gSearched, std::vector<std::string>{"result 9"});
}

TEST_F(MiniCardTest, OnlyAFolderTargetWithCardsHasACountToDraw) {
  // A folder stand-in answering its list of cards.
  constexpr ClassNumber kFolderClass{260};
  constexpr CodeWord kListCode = SystemCode(29253);
  // The routine is a lambda without captures, so it cannot reach an ordinary local variable; a
  // static one it can.
  static RAMReference list;
  // Assigned apart from the declaration, because a static initializer would run once and a
  // repeated run of the test would keep a list from an earlier world.
  list = Object_NewTransient(kObjectListClass, 0);
  NativeCodeTable::RegisterSystemRoutine(kListCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return list.Value();
  });
  world.classes.DefineClass(kFolderClass, {.precedence = {kNamedViewClass.Value(), kViewableClass.Value(), 1},
                                           .operations = {NativeEntry(operation_List.Value(), kListCode)}});
  world.SetFixedWords(kFolderClass, kViewWords);
  const RAMReference folder = NewView(kFolderClass, screen);
  const RAMReference mini = NewMini(folder);
  EXPECT_EQ(MiniCard_FolderCount(mini), 0u) << "an empty folder";
  // The mini card is not told about the added cards. The count follows the list from 1 to 3
  // because it is read from the folder at each call.
  for (uint32_t n = 1; n <= 3; ++n) {
    list_support::Send(list, kAddLastOperation, Arguments(NewTarget(n).Value()));
    EXPECT_EQ(MiniCard_FolderCount(mini), n);
  }
  // Any other target has none, and neither has a mini card without one.
  EXPECT_EQ(MiniCard_FolderCount(NewMini(NewTarget(7))), 0u);
  // This mini card was made without SetTarget, so the count must cope with a target that was never
  // set, as well as with one destroyed later.
  EXPECT_EQ(MiniCard_FolderCount(NewView(kMiniCardClass, screen)), 0u);
  Object_Destroy(folder);
  EXPECT_EQ(MiniCard_FolderCount(mini), 0u) << "a gone folder";
  // The static outlives the test, so it lets go of the list that belongs to this world.
  list = nilObject;
}

}  // namespace
