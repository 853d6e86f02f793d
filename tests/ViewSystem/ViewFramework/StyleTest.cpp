// A style's colour set by its value: equal colours share one colour object,
// a standard colour's value stores that colour's indexical, and setting the
// colour it has changes nothing and keeps no extra share.
#include "ViewSystem/ViewFramework/Style.h"

#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kListClass{1854};  // indexicals in the extra data, searched by direct ID
constexpr CodeWord kSearchCode = SystemCode(15710), kAtCode = SystemCode(15711);
constexpr OperationNumber kSearchByDirectID{0x1021}, kAt{0xe};

// Each element is one four-byte reference, so 12 bytes of extra data make three elements.
uint32_t Elements(RAMReference list) { return Object_ExtraSize(list) / 4; }
// Positions count from 1: position 1 is at byte 0 and position 3 at byte 8. The position must lie
// between 1 and Elements(list).
RAMReference Element(RAMReference list, uint32_t position) {
  return RAMReference(Board::Load32(Object_PeekExtra(list) + 4 * (position - 1)));
}

// Runs the style's real operations against a small object world with shared object tables, where a
// list class written here stands in for the one that holds the standard colours.
class StyleTest : public ViewWorld, public ::testing::Test {
 protected:
  StyleTest() {
    EnterStyleRoutines();
    // Answers the position of the first match, or 0 when there is none, which cannot be mistaken
    // for a position because they start at 1. Both sides are compared by direct ID, so an
    // indexical in the list matches the object it names.
    NativeCodeTable::RegisterSystemRoutine(kSearchCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      const RAMReference list = native_routine_table::Ref(s);
      for (uint32_t i = 1; i <= Elements(list); ++i)
        if (Object_DirectID(Element(list, i)) == Object_DirectID(native_routine_table::Ref(a.words[0])))
          return ArgumentWord(i);
      return ArgumentWord(0);
    });
    // Hands back the element just as it is stored, so a caller gets the indexical and not the
    // object behind it.
    NativeCodeTable::RegisterSystemRoutine(kAtCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      return ArgumentWord(Element(native_routine_table::Ref(s), uint32_t(a.words[0])).Value());
    });
    world.classes.DefineClass(kColorObjectClass, {.precedence = {1}});
    // A colour is a single word, the value that WordOf reads at offset 0.
    world.SetFixedWords(kColorObjectClass, 1);
    std::vector<MethodEntry> styleMethods;
    for (const SystemMethod& m : StyleOperations()) styleMethods.push_back(m.Entry());
    world.classes.DefineClass(kStyleClass, {.precedence = {1}, .operations = styleMethods});
    // The field's offset is in bytes and the size in words, so this makes the object just long
    // enough to include the colour: an offset of 8 would give 3 words.
    world.SetFixedWords(kStyleClass, _Style_color_fixedOffset_ / 4 + 1);
    world.classes.DefineClass(kListClass, {.precedence = {1},
                                           .operations = {NativeEntry(kAt.Value(), kAtCode),
                                                          NativeEntry(kSearchByDirectID.Value(), kSearchCode)}});
    world.SetFixedWords(kListClass, 0);
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    // The cluster comes first because the anchor is made in it, and every later object is made
    // near the anchor.
    cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
    anchor = world.AddObject(cluster, 4, kColorObjectClass);
  }
  // The standard list is reached through a variable that outlives the fixture. Clearing it keeps
  // the next test from searching a list whose world is gone.
  ~StyleTest() override { iStandardColorIndexicalList = nilObject; }

  RAMReference NewStyle() { return Object_NewNear(kStyleClass, anchor, 0); }
  // Returns the field unresolved, so a test can tell an indexical from the object it stands for.
  static RAMReference ColourOf(RAMReference style) { return ReadReferenceField(style, _Style_color_fixedOffset_); }
  // The direct ID is taken first because the field may hold an indexical, which has no colour word
  // of its own to read.
  static uint32_t WordOf(RAMReference colour) { return ReadWordField(Object_DirectID(colour), 0); }
  static void SetColorRGB(RAMReference style, uint32_t colour) {
    ObjectMethod(style.Value(), operation_SetColorRGB, Arguments(colour));
  }
  RAMReference NewList(const std::vector<RAMReference>& elements) {
    RAMReference list = Object_NewNear(kListClass, anchor, 0);
    // The extra data gets its exact size before its address is taken, since Elements works out the
    // count from that size. The address is used only between the begin and end calls.
    Object_SetExtraSize(list, uint32_t(4 * elements.size()));
    const Address data = Object_BeginModifyExtra(list);
    for (uint32_t i = 0; i < elements.size(); ++i) Board::Store32(data + 4 * i, elements[i].Value());
    Object_EndModifyExtra(list);
    return list;
  }

  RAMReference cluster, anchor;
};

TEST_F(StyleTest, EqualColoursShareOneObjectAndAStandardColourStoresItsIndexical) {
  const RAMReference a = NewStyle(), b = NewStyle();
  SetColorRGB(a, 0xFF123456);
  SetColorRGB(b, 0xFF123456);
  ASSERT_FALSE(ColourOf(a).IsNil());
  EXPECT_EQ(WordOf(ColourOf(a)), 0xFF123456u);
  // This compares the references themselves; two separate objects with equal colour words would
  // fail it.
  EXPECT_EQ(ColourOf(a), ColourOf(b)) << "one shared object";
  EXPECT_EQ(Object_SharedState(ColourOf(a)), objectIsShared);

  // The standard black, named by an indexical in the standard list.
  const RAMReference black = Object_NewNear(kColorObjectClass, anchor, 0);
  WriteWordField(black, 0, 0xFFFFFFFF);
  const RAMReference sharedBlack = Object_MakeShared(black);
  // The indexical is made for the reference that Object_MakeShared returns, which is the shared
  // object, and not for the one passed in.
  const RAMReference indexical = world.classes.World().NewIndexical(sharedBlack);
  iStandardColorIndexicalList = NewList({indexical});
  SetColorRGB(a, 0xFFFFFFFF);
  // The field must hold the indexical itself. Holding sharedBlack would show the same colour and
  // still be wrong.
  EXPECT_EQ(ColourOf(a), indexical);
  EXPECT_EQ(WordOf(ColourOf(a)), 0xFFFFFFFFu);
  EXPECT_EQ(WordOf(ColourOf(b)), 0xFF123456u) << "the other style keeps its colour";
  // A colour no other object has is stored as it is made.
  SetColorRGB(a, 0xFF00FF00);
  EXPECT_FALSE(Object_IsIndexical(ColourOf(a)));
  EXPECT_EQ(WordOf(ColourOf(a)), 0xFF00FF00u);
}

TEST_F(StyleTest, SettingTheColourAStyleHasChangesNothing) {
  const RAMReference a = NewStyle(), b = NewStyle();
  SetColorRGB(a, 0xFF555555);
  SetColorRGB(b, 0xFF555555);
  // Kept as a plain reference in the test, so that the object's existence can be asked about after
  // both styles have let go of it.
  const RAMReference colour = ColourOf(a);
  // The styles hold two shares at this point and must still hold two afterwards. The changes below
  // then bring them to one and to none; a share kept by this repeated call would leave the object
  // alive at the end.
  SetColorRGB(a, 0xFF555555);
  EXPECT_EQ(ColourOf(a), colour);
  // Two styles hold it: the second one's change leaves it to the first.
  SetColorRGB(b, 0xFF000000);
  SetColorRGB(a, 0xFF000000);
  EXPECT_FALSE(Object_HasObject(colour.Value())) << "the last share went with the last style";
}

}  // namespace
