// Attribute stamps on stand-in cards: the target by applyMode and the
// class it must implement; setting the card's attribute on arrival and the
// like stamps' bookkeeping on leaving; the conflict window for a like stamp
// of another value, and settling it; locked cards; the integer kind; the
// Boolean kind's byte of values against hand-written bytes.
//
// Around the real stamp classes: cards (views that record the attributes
// set on them), views inside them that find their card and scene, a
// conflict window of two buttons that record their target and image, the
// constrained touch tool, the honk and the trash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/AttributeEditors/AttributeStamp.h"
#include "AttributeEditorsWorld.h"

#define TAVEL_GENERATED_HEADER "BooleanAttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IntegerAttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace attribute_editor_tests {
namespace {

using ::testing::ElementsAre;

constexpr ClassNumber kCardClass = kClientClass;  // the stand-in card
constexpr ClassNumber kPartClass = kThingClass;   // views on cards, buttons, the window, the tool
RAMReference gScene;
std::map<uint32_t, RAMReference> gImages;  // each stamp's image, by its direct ID

class AttributeStampTest : public AttributeEditorsWorld, public ::testing::Test {
 public:
  // The stamps' operation numbers are high: the direct dispatch list grows
  // past what the view world leaves of the simulator's RAM.
  static void SetUpTestSuite() { Board::AddressSpace::SetMainRAMSize(2 * Board::kLargeMainRAMSize); }
  static void TearDownTestSuite() { Board::AddressSpace::SetMainRAMSize(Board::kDefaultMainRAMSize); }

 protected:
  AttributeStampTest() {
    EnterAttributeStampRoutines();
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(37130 + n); };
    std::vector<SystemMethod> part, card, stamp;
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    // A view finds its card above it, and the one scene.
    add(part, operation_EnclosingCard, 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      for (RAMReference v{uint32_t(s)}; !v.IsNil(); v = Viewable_Superview(v))
        if (Object_Implements(v, kCardClass)) return v.Value();
      return 0;
    });
    add(part, operation_EnclosingScene, 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gScene.Value(); });
    add(part, operation_SetTarget, 2, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " aims at " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_SetImage, 3, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " shows " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_Show, 4, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("show " + NameOf(s));
      Viewable_SwitchContainer(RAMReference(uint32_t(s)), iScreen);
      return 0;
    });
    add(part, operation_Hide, 5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("hide " + NameOf(s));
      if (Viewable_OnScreen(RAMReference(uint32_t(s)))) Viewable_Unlink(RAMReference(uint32_t(s)));
      return 0;
    });
    // The view's own methods but for those stood in for above.
    for (const SystemMethod& m : ViewableOperations())
      if (std::none_of(part.begin(), part.end(), [&](const SystemMethod& own) { return own.number == m.number; }))
        part.push_back(m);
    // The card records the attributes set on it; it is its own card.
    card = part;
    card.erase(card.begin());
    add(card, operation_EnclosingCard, 6, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; });
    add(card, operation_SetDontPurge, 7, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " DontPurge " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(card, operation_SetExtension, 8, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " Extension " + std::to_string(int32_t(a.words[0])));
      return 0;
    });
    // The trash takes a stamp off.
    add(stamp, operation_HopToTrash, 9, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("trash " + NameOf(s));
      Viewable_Unlink(RAMReference(uint32_t(s)));
      return 0;
    });
    add(stamp, operation_Image, 14,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gImages[Id(s)].Value(); });
    R::RegisterSystemRoutine(code(10), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(code(11), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("tool " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(code(12), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("touch tool");
      return 0;
    });
    R::RegisterSystemRoutine(code(13), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(10), 0});
    IntrinsicList().SetEntry(intrinsic_SetTool.Value(), TransitionVector{code(11), 0});
    IntrinsicList().SetEntry(intrinsic_SetTouchTool.Value(), TransitionVector{code(12), 0});
    IntrinsicList().SetEntry(intrinsic_RedrawNow.Value(), TransitionVector{code(13), 0});

    const uint16_t view = uint16_t(kViewableClass.Value());
    world.classes.DefineClass(kPartClass, {.precedence = {view, 1}, .operations = Sorted(part)});
    world.SetFixedWords(kPartClass, kViewWords);
    world.classes.DefineClass(kCardClass, {.precedence = {view, 1}, .operations = Sorted(card)});
    world.SetFixedWords(kCardClass, kViewWords);
    std::vector<SystemMethod> base = Listed(AttributeStampOperations());
    base.insert(base.end(), stamp.begin(), stamp.end());
    world.classes.DefineClass(kAttributeStampClass, {.precedence = {view, 1}, .operations = Sorted(base)});
    world.SetFixedWords(kAttributeStampClass, (_AttributeStamp_fixedOffset_ + _AttributeStamp_leafSize_) / 4);
    const uint16_t attributeStamp = uint16_t(kAttributeStampClass.Value());
    world.classes.DefineClass(kBooleanAttributeStampClass,
                              {.precedence = {attributeStamp, view, 1},
                               .operations = Sorted(Listed(BooleanAttributeStampOperations()))});
    world.SetFixedWords(kBooleanAttributeStampClass,
                        (_BooleanAttributeStamp_fixedOffset_ + _BooleanAttributeStamp_leafSize_) / 4);
    world.classes.DefineClass(kIntegerAttributeStampClass,
                              {.precedence = {attributeStamp, view, 1},
                               .operations = Sorted(Listed(IntegerAttributeStampOperations()))});
    world.SetFixedWords(kIntegerAttributeStampClass,
                        (_IntegerAttributeStamp_fixedOffset_ + _IntegerAttributeStamp_leafSize_) / 4);

    gScene = Named(NewView(kPartClass), "scene");
    card1 = Named(NewView(kCardClass, screen, {0, 0}), "card");
    SetSize(card1, {200 * 256, 200 * 256});
    field = Named(NewView(kPartClass, card1, {0, 0}), "field");
    other = Named(NewView(kPartClass, card1, {10 * 256, 10 * 256}), "other view");
    // The conflict window and its two buttons, off the screen.
    iStampConflictWindow = Named(NewView(kPartClass), "conflict window");
    Named(NewView(kPartClass, iStampConflictWindow, {0, 0}), "old button");
    Named(NewView(kPartClass, iStampConflictWindow, {0, 20 * 256}), "new button");
    iConstrainedTouchTool = Named(NewView(kPartClass), "constrained tool");
  }
  ~AttributeStampTest() {
    gImages.clear();
    iStampConflictWindow = nilObject;
    iConstrainedTouchTool = nilObject;
    gScene = nilObject;
  }

  // A stamp of the card's DontPurge, coming and going as given, off any view.
  static RAMReference Stamp(const std::string& name, bool coming, bool going = false, uint32_t mode = 2,
                            uint32_t targetClass = kCardClass.Value()) {
    const RAMReference stamp = Named(NewView(kBooleanAttributeStampClass), name);
    AttributeStamp_SetTargetAttribute(stamp, operation_DontPurge.Value());
    AttributeStamp_SetTargetClass(stamp, targetClass);
    AttributeStamp_SetApplyMode(stamp, mode);
    AttributeStamp_SetValues(stamp, coming ? 1 : 0, going ? 1 : 0);
    gImages[Id(stamp.Value())] = Named(Object_NewTransient(kPartClass, 0), name + "'s image");
    return stamp;
  }
  static void Put(RAMReference stamp, RAMReference container) {
    Viewable_SwitchContainer(stamp, container);
    ObjectMethod(stamp.Value(), operation_DroppedFromWindow, Arguments(0u));
  }

  RAMReference card1, field, other;
};

TEST_F(AttributeStampTest, TheTargetByApplyModeAndClass) {
  struct Case {
    uint32_t mode;
    const char* target;
  };
  const Case cases[] = {{0, "nil"}, {1, "field"}, {2, "card"}, {3, "scene"}, {4, "nil"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const RAMReference stamp = Stamp("stamp", true, false, c.mode);
    EXPECT_EQ(NameOf(ObjectMethod(stamp.Value(), operation_TargetFromContainer, Arguments(field.Value()))),
              c.target);
  }
  const RAMReference stamp = Stamp("stamp", true);
  EXPECT_TRUE(AttributeStamp_CanApplyAttributeStamp(stamp, card1));
  EXPECT_FALSE(AttributeStamp_CanApplyAttributeStamp(stamp, field));
  const RAMReference classless = Stamp("classless", true, false, 2, 0);
  EXPECT_FALSE(ObjectMethod(classless.Value(), operation_CanApplyAttributeStamp, Arguments(card1.Value())) & 0xFF);
  // Dropped with no class it sets nothing.
  Put(classless, field);
  EXPECT_TRUE(gEvents.empty());
}

// On arrival the card's attribute takes the coming value; moving between
// views of the same card changes nothing; like stamps keep the coming value
// until the last one goes, which sets the going value.
TEST_F(AttributeStampTest, ArrivingAndLeavingWithLikeStamps) {
  const RAMReference first = Stamp("first", true, false), second = Stamp("second", true, false);
  Put(first, field);
  EXPECT_THAT(gEvents, ElementsAre("card DontPurge 1"));
  gEvents.clear();
  Viewable_SwitchContainer(first, other);
  EXPECT_TRUE(gEvents.empty());
  Put(second, card1);
  gEvents.clear();
  Viewable_Unlink(first);
  EXPECT_THAT(gEvents, ElementsAre("card DontPurge 1"));
  gEvents.clear();
  Viewable_Unlink(second);
  EXPECT_THAT(gEvents, ElementsAre("card DontPurge 0"));
}

// A like stamp of another value asks which to keep: the old stamp first,
// the new one second, a honk, touches kept to the window; meanwhile a
// second drop asks nothing more. Keeping the new one trashes the old and
// sets the new value.
TEST_F(AttributeStampTest, AConflictAsksAndSettlesForTheKeptStamp) {
  const RAMReference yes = Stamp("yes", true), no = Stamp("no", false, true);
  Put(yes, field);
  gEvents.clear();
  Put(no, other);
  EXPECT_THAT(gEvents, ElementsAre("card DontPurge 0", "old button aims at yes", "old button shows yes's image",
                                   "new button aims at no", "new button shows no's image", "honk",
                                   "constrained tool aims at conflict window", "tool constrained tool",
                                   "show conflict window"));
  gEvents.clear();
  const RAMReference again = Stamp("again", false, true);
  Put(again, card1);
  EXPECT_THAT(gEvents, ElementsAre("card DontPurge 0"));
  gEvents.clear();
  ObjectMethod(no.Value(), operation_RemoveConflicts);
  EXPECT_THAT(gEvents, ElementsAre("hide conflict window", "touch tool", "trash yes", "card DontPurge 0",
                                   "card DontPurge 0"));
  EXPECT_TRUE(AttributeStamp_FindMatchingAttributeStamp(no, card1, true).IsNil());
  EXPECT_FALSE(Viewable_OnScreen(iStampConflictWindow));
}

TEST_F(AttributeStampTest, OnlyADontPurgeStampMayGoOnALockedCard) {
  const RAMReference stamp = Stamp("stamp", true);
  EXPECT_EQ(ObjectMethod(stamp.Value(), operation_CanPlaceOnLockedCard) & 0xFF, 1u);
  AttributeStamp_SetTargetAttribute(stamp, operation_Extension.Value());
  EXPECT_EQ(ObjectMethod(stamp.Value(), operation_CanPlaceOnLockedCard) & 0xFF, 0u);
}

TEST_F(AttributeStampTest, AnIntegerStampSetsItsValues) {
  const RAMReference stamp = Named(NewView(kIntegerAttributeStampClass), "number");
  AttributeStamp_SetTargetAttribute(stamp, operation_Extension.Value());
  AttributeStamp_SetTargetClass(stamp, kCardClass.Value());
  AttributeStamp_SetApplyMode(stamp, kApplyToEnclosingCard);
  AttributeStamp_SetValues(stamp, 5, -1);
  EXPECT_EQ(ReadWordField(stamp, _IntegerAttributeStamp_comingValue_fixedOffset_), 5u);
  EXPECT_EQ(ReadWordField(stamp, _IntegerAttributeStamp_goingValue_fixedOffset_), 0xFFFFFFFFu);
  Put(stamp, field);
  Viewable_Unlink(stamp);
  EXPECT_THAT(gEvents, ElementsAre("card Extension 5", "card Extension -1"));
}

TEST_F(AttributeStampTest, TheBooleanValuesShareAByteFromItsMostSignificantBit) {
  struct Case {
    uint8_t byte;
    int32_t coming, going;
  };
  const Case cases[] = {{0x80, 1, 0}, {0x40, 0, 1}, {0xC0, 1, 1}, {0x3F, 0, 0}};
  constexpr uint32_t offsets[] = {_BooleanAttributeStamp_comingValue_fixedOffset_};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    const RAMReference stamp = Stamp("stamp", false);
    WriteByteField(stamp, offsets[0], c.byte);
    EXPECT_EQ(AttributeStamp_ComingValue(stamp), c.coming);
    EXPECT_EQ(AttributeStamp_GoingValue(stamp), c.going);
    EXPECT_EQ(ObjectMethod(stamp.Value(), operation_ComingValue) & 0xFF, uint32_t(c.coming));
    // The automatic accessors, and the object compiler, have the same bits.
    EXPECT_EQ(AutomaticBitGet(stamp, _BooleanAttributeStamp_comingValue_fixedOffset_), c.coming != 0);
    EXPECT_EQ(AutomaticBitGet(stamp, _BooleanAttributeStamp_goingValue_fixedOffset_), c.going != 0);
    // Written back through the setters, the same two bits.
    const RAMReference written = Stamp("written", false);
    ObjectMethod(written.Value(), operation_SetComingValue, Arguments(uint32_t(c.coming)));
    ObjectMethod(written.Value(), operation_SetGoingValue, Arguments(uint32_t(c.going)));
    EXPECT_EQ(ReadByteField(written, offsets[0]), uint32_t(c.byte & 0xC0));
  }
  EXPECT_EQ(offsets[0], _BooleanAttributeStamp_fixedOffset_);
}

}  // namespace
}  // namespace attribute_editor_tests
