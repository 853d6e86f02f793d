// Controls: the level between its limits and what a change of it dirties
// and tells, the binding to a target's attribute by attribute type (and
// through a shared object behind an indexical), a target that is gone, the
// value text, the touch phases with the step arrows' repeats on the
// virtual clock, the position that follows the pen, form data, hiding and
// blinking.
#include "ViewSystem/ViewFramework/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewWorld.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace number_formatter_fields;

constexpr int32_t P = 256;
constexpr int32_t F = 0x10000;  // 1 as a level
constexpr ClassNumber kTargetClass{1900};
constexpr ClassNumber kScriptedTouchClass{1901};
constexpr ClassNumber kNoticingViewClass{1902};
// A stand-in for the meter: step arrows that work and wrap as the test says.
constexpr ClassNumber kStandInMeterClass{68};

// The target's attributes: a number (getter, then setter) and a text.
constexpr uint32_t kNumberAttribute = 0x4000;
constexpr uint32_t kTextAttribute = 0x4002;

constexpr CodeWord kGetNumber = SystemCode(17300), kSetNumber = SystemCode(17301), kGetText = SystemCode(17302),
                   kSetText = SystemCode(17303), kDone = SystemCode(17304), kLatest = SystemCode(17305),
                   kStart = SystemCode(17306), kTime = SystemCode(17307), kNotice = SystemCode(17308),
                   kOption = SystemCode(17309), kWraps = SystemCode(17310), kYes = SystemCode(17311);

uint32_t gSetterCalls = 0;
std::vector<int32_t> gNoticeLevels;
std::vector<uint32_t> gNoticeTimes;
bool gOptionKey = false;
bool gWraps = false;

// The pen's samples: asking whether the touch is done moves on to the next
// one; the last has the pen up.
struct Sample {
  Dot point;
  uint32_t time;
  bool done;
};
std::vector<Sample> gSamples;
size_t gAt = 0;

ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class ControlTest : public ViewWorld, public ::testing::Test {
 protected:
  ControlTest() {
    using R = NativeCodeTable;
    text_world::DefineTextClasses(world);
    R::RegisterSystemRoutine(kGetNumber, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(kSetNumber, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      ++gSetterCalls;
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kGetText, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 4);
    });
    R::RegisterSystemRoutine(kSetText, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      ++gSetterCalls;
      WriteWordField(RAMReference(uint32_t(s)), 4, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples.front().point);
    });
    R::RegisterSystemRoutine(kTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSamples[gAt].time;
    });
    R::RegisterSystemRoutine(kNotice, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gNoticeLevels.push_back(int32_t(ReadWordField(RAMReference(uint32_t(a.words[0])), _Control_level_fixedOffset_)));
      gNoticeTimes.push_back(gSamples.empty() ? 0 : gSamples[gAt].time);
      return 0;
    });
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    R::RegisterSystemRoutine(kWraps, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gWraps ? 1 : 0;
    });
    R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{kOption, 0});

    world.classes.DefineClass(kTargetClass, {.precedence = {1},
                                             .operations = {NativeEntry(kNumberAttribute, kGetNumber),
                                                            NativeEntry(kNumberAttribute + 1, kSetNumber),
                                                            NativeEntry(kTextAttribute, kGetText),
                                                            NativeEntry(kTextAttribute + 1, kSetText),
                                                            NativeEntry(0x498, shared_object_tables::StandInCode(6))}});
    world.SetFixedWords(kTargetClass, 2);
    world.classes.DefineClass(
        kScriptedTouchClass,
        {.precedence = {1},
         .operations = Entries({{kDoneOperation.Value(), kDone},
                               {kInputTimeOperation.Value(), kTime},
                               {kLatestPointOperation.Value(), kLatest},
                               {kStartPointOperation.Value(), kStart}})});
    world.SetFixedWords(kScriptedTouchClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), control = uint16_t(kControlClass.Value());
    world.classes.DefineClass(kNoticingViewClass, {.precedence = {view, 1},
                                                   .operations = {NativeEntry(operation_ValueChangeNotice.Value(), kNotice)}});
    world.SetFixedWords(kNoticingViewClass, kViewWords);
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kControlBytes}};
    world.classes.DefineClass(kControlClass, {.precedence = {hasBorder, background, view, 1},
                                              .operations = Sorted(Listed(ControlOperations())),
                                              .mixinOffsets = borderField});
    world.classes.DefineClass(kStandInMeterClass,
                              {.precedence = {control, hasBorder, background, view, 1},
                               .operations = Entries({{0x6f3, kYes}, {0x6f4, kWraps}}),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kControlClass, kControlBytes / 4 + 1);
    world.SetFixedWords(kStandInMeterClass, kControlBytes / 4 + 1);
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {shared_object_tables::StandInCode(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {shared_object_tables::StandInCode(5), 0});
    fakes::EnterFakeRecorder(world);
    iHitTheEndSound = fakes::NewFakeSound("the end");
    iDefaultNumberFormatter = NewFormatter();
    gControlBlinkClock = 0;
    gSetterCalls = 0;
    gNoticeLevels.clear();
    gNoticeTimes.clear();
    gSamples.clear();
    gOptionKey = gWraps = false;
    CentreScreen();
    superview = PlaceView(screen, {0, 0, 480, 320}, kNoticingViewClass);
    input = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    target = Object_NewNear(kTargetClass, transientCluster, 0);
  }
  ~ControlTest() override { iHitTheEndSound = iDefaultNumberFormatter = nilObject; }

  static std::vector<MethodEntry> Entries(std::vector<std::pair<uint32_t, CodeWord>> entries) {
    std::sort(entries.begin(), entries.end());
    std::vector<MethodEntry> sorted;
    for (const auto& [number, code] : entries) sorted.push_back(NativeEntry(number, code));
    return sorted;
  }
  // A formatter with "." between the integer and its fraction and ","
  // between groups of digits.
  RAMReference NewFormatter() {
    RAMReference currency = world.classes.World().NewObject(kCurrencyClass, kCurrencySize);
    Address c = Locator::Of(currency).BlockPointer();
    Board::Store32(c + kCurrencySymbol, NewTextOfCharacters(u"$").Value());
    Board::Store32(c + kCurrencySubUnits, 100);
    Board::Store32(c + kDefaultPrecision, 2);
    RAMReference object = world.classes.World().NewObject(kSystemNumberFormatterClass, kSize);
    Address f = Locator::Of(object).BlockPointer();
    Board::Store32(f + kCurrency, currency.Value());
    Board::Store32(f + kLocaleCode, NewTextOfCharacters(u"en-US").Value());
    Board::Store32(f + kFormatterFlags, 0x4421);
    const char16_t characters[kCharacterCount] = {u'0', u'.', u',', u'\'', u'e', u'E', u'-', u'(', u')', u' ', u'*'};
    for (uint32_t i = 0; i < kCharacterCount; ++i) Board::Store16(f + kCharacters + 2 * i, characters[i]);
    Board::Store32(f + kNumberWords, NewTextOfCharacters(u"zero\none\ntwo\n").Value());
    Board::Store32(f + kSpecialNumberValues,
                   NewTextOfCharacters(u" KB\n<0.1\nno number\nNAN\ninfinity\n-infinity\nINF\n-INF\n").Value());
    Board::Store32(f + kLettersText, NewTextOfCharacters(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ").Value());
    return object;
  }

  static constexpr uint32_t kControlBytes = _Control_fixedOffset_ + _Control_leafSize_;

  // A control of 100 x 20 pixels at (100, 100) in the noticing view.
  RAMReference NewControl(uint32_t flags, int32_t min = 0, int32_t max = 10 * F, ClassNumber kind = kControlClass,
                          bool shown = true) {
    const RAMReference c = shown ? PlaceView(superview, {100, 100, 200, 120}, kind) : NewView(kind);
    WriteWordField(c, _Control_controlFlags_fixedOffset_, flags);
    WriteWordField(c, _Control_min_fixedOffset_, uint32_t(min));
    WriteWordField(c, _Control_max_fixedOffset_, uint32_t(max));
    WriteWordField(c, _Control_level_fixedOffset_, uint32_t(min));
    return c;
  }
  void Bind(RAMReference c, RAMReference to, uint32_t attribute = kNumberAttribute) {
    WriteReferenceField(c, _Control_target_fixedOffset_, to);
    WriteOperationSelectorField(c, _Control_targetAttribute_fixedOffset_, OperationNumber(attribute));
  }
  static int32_t Stored(RAMReference c) { return int32_t(ReadWordField(c, _Control_level_fixedOffset_)); }
  static int32_t Level(RAMReference c) { return int32_t(ObjectMethod(c.Value(), operation_Level)); }
  static void SetLevel(RAMReference c, int32_t level) { ObjectMethod(c.Value(), operation_SetLevel, Arguments(uint32_t(level))); }
  static void Push(RAMReference c, int32_t level) { ObjectMethod(c.Value(), operation_PushLevel, Arguments(uint32_t(level))); }
  static uint32_t Flags(RAMReference c) { return ReadWordField(c, _Control_controlFlags_fixedOffset_); }
  uint32_t Held() const { return ReadWordField(target, 0); }
  void Hold(uint32_t value) const { WriteWordField(target, 0, value); }
  static std::string Text(ArgumentWord text) {
    const RAMReference t{uint32_t(text)};
    if (t.IsNil()) return "(nil)";
    return TextToString(t);
  }

  // A touch through the points (pixels) at the times; the pen goes up at
  // the last.
  static void Pen(std::vector<std::pair<Dot, uint32_t>> samples) {
    gSamples.clear();
    gAt = 0;
    for (size_t i = 0; i < samples.size(); ++i)
      gSamples.push_back({{samples[i].first.h * P, samples[i].first.v * P}, samples[i].second, i + 1 == samples.size()});
  }
  // The pen held still at the point from time 0 to the time, one sample a
  // millisecond.
  static void Hold(Dot point, uint32_t until) {
    std::vector<std::pair<Dot, uint32_t>> samples;
    for (uint32_t t = 0; t <= until; ++t) samples.push_back({point, t});
    Pen(samples);
  }

  RAMReference superview, input, target;
};

constexpr uint32_t Type(uint32_t type) { return type << kControlAttributeTypeShift; }
constexpr uint32_t Action(uint32_t action, int32_t actWhen) {
  return action << kControlValueActionShift | uint32_t(actWhen) << kControlActWhenShift;
}

TEST_F(ControlTest, ALevelThatIsStoredAlreadyOrClampsToTheStoredOneChangesNothing) {
  const RAMReference c = NewControl(0);
  SetLevel(c, 10 * F);
  ASSERT_EQ(Stored(c), 10 * F);
  struct Case {
    int32_t requested;
    int32_t stored;
    size_t notices;
  } cases[] = {
      {10 * F, 10 * F, 0},
      {12 * F, 10 * F, 0},  // clamps to the maximum, which is stored
      {-3 * F, 0, 1},
      {-3 * F, 0, 0},
      {5 * F, 5 * F, 1},
  };
  for (const Case& k : cases) {
    gNoticeLevels.clear();
    ClearDirtyBoxes();
    SetLevel(c, k.requested);
    EXPECT_EQ(Stored(c), k.stored) << k.requested;
    EXPECT_EQ(gNoticeLevels.size(), k.notices) << k.requested;
    EXPECT_EQ(NumDirtyBoxes() > 0, k.notices > 0) << k.requested;
  }
}

TEST_F(ControlTest, NoValueShowsTwoDashesAndSetsTheNoValueFlagExactlyWhileItLasts) {
  const RAMReference c = NewControl(0, kNoLevel, 10 * F);
  SetLevel(c, 3 * F);
  EXPECT_EQ(Flags(c) & kControlNoValue, 0u);
  SetLevel(c, kNoLevel);
  EXPECT_NE(Flags(c) & kControlNoValue, 0u);
  EXPECT_EQ(Text(ObjectMethod(c.Value(), operation_ValueAsText, Arguments(uint32_t(kNoLevel)))), "--");
  SetLevel(c, 3 * F);
  EXPECT_EQ(Flags(c) & kControlNoValue, 0u);
}

TEST_F(ControlTest, TheAttributeTypeSaysHowTheTargetsValueReadsAsALevel) {
  struct Case {
    uint32_t flags;
    uint32_t held;
    int32_t level;
  } cases[] = {
      {Type(0), 7, 7 * F},
      {Type(1), 1, 10 * F},
      {Type(1), 0, 2 * F},
      {Type(1) | kControlInvertedBoolean, 0, 10 * F},
      {Type(1) | kControlInvertedBoolean, 1, 2 * F},
      {Type(2), 7, 0},
      {Type(3), 7, 7 * F},
      {Type(3) | kControlScaleBy256, 7, 7 * 256},
      {Type(3), 40000, 0x7FFFFFFF},  // saturates
      {Type(4), 0x38000, 0x38000},
      {Type(5), 0xFFFF, 0x7FFFFFFF},
      {Type(5), 9, 9 * F},
      {Type(6), 0xFFFE, -2 * F},
      {Type(7), 7, 0},
  };
  for (const Case& k : cases) {
    const bool boolean = (k.flags >> kControlAttributeTypeShift) == 1;
    const RAMReference c = NewControl(k.flags, boolean ? 2 * F : -100 * F, boolean ? 10 * F : 100 * F);
    Hold(k.held);
    Bind(c, target);
    ObjectMethod(c.Value(), operation_UpdateLevel);
    const int32_t expected = k.level == 0x7FFFFFFF ? 100 * F : k.level;  // the level is clamped to the limits
    EXPECT_EQ(Stored(c), expected) << std::hex << k.flags << " " << k.held;
  }
}

TEST_F(ControlTest, PushingALevelWritesItByTheAttributeTypeAndShowsWhatTheTargetTook) {
  struct Case {
    uint32_t flags;
    int32_t level;
    bool writes;
    uint32_t held;
  } cases[] = {
      {Type(0), 3 * F, false, 99},
      {Type(1), 2 * F, true, 0},
      {Type(1), 5 * F, true, 1},
      {Type(1) | kControlInvertedBoolean, 2 * F, true, 1},  // true for the minimum
      {Type(1) | kControlInvertedBoolean, 10 * F, true, 0},
      {Type(2), 3 * F, false, 99},
      {Type(3), 3 * F + F / 2, true, 4},  // halves round away from zero
      {Type(3), -(3 * F + F / 2), true, uint32_t(-4)},
      {Type(3) | kControlScaleBy256, -(7 * 256 + 255), true, uint32_t(-7)},  // truncated toward zero
      {Type(4), 0x38000, true, 0x38000},
      {Type(5), 9 * F, true, 9},
      {Type(6), -2 * F, true, 0xFFFE},
      {Type(7), 3 * F, false, 99},
  };
  for (const Case& k : cases) {
    const RAMReference c = NewControl(k.flags, (k.flags >> kControlAttributeTypeShift) == 1 ? 2 * F : -100 * F, 10 * F);
    Hold(99);
    Bind(c, target);
    gSetterCalls = 0;
    Push(c, k.level);
    EXPECT_EQ(gSetterCalls, k.writes ? 1u : 0u) << std::hex << k.flags << " " << k.level;
    EXPECT_EQ(Held() & ((k.flags >> kControlAttributeTypeShift) >= 5 ? 0xFFFF : 0xFFFFFFFF),
              k.held & ((k.flags >> kControlAttributeTypeShift) >= 5 ? 0xFFFF : 0xFFFFFFFF))
        << std::hex << k.flags << " " << k.level;
  }
}

TEST_F(ControlTest, ATextAttributeIsReadAsANumeralAndWrittenAsOne) {
  const RAMReference c = NewControl(Type(3) | kControlTextAttribute, 0, 100 * F);
  WriteWordField(target, 4, NewTextOfCharacters(u"42").Value());
  Bind(c, target, kTextAttribute);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  EXPECT_EQ(Stored(c), 42 * F);
  Push(c, 7 * F);
  EXPECT_EQ(TextToString(RAMReference(ReadWordField(target, 4))), "07");
  EXPECT_EQ(Stored(c), 7 * F);
  // A text that is no numeral changes nothing.
  ObjectMethod(c.Value(), operation_SetLevelText, Arguments(NewTextOfCharacters(u"many").Value()));
  EXPECT_EQ(Stored(c), 7 * F);
}

TEST_F(ControlTest, AVanishedTargetReadsZeroAndIsClearedUnlessNamedThroughAnIndexical) {
  for (bool throughIndexical : {false, true}) {
    const RAMReference c = NewControl(Type(3), -10 * F, 10 * F, kControlClass, false);
    const RAMReference gone = Object_NewNear(kTargetClass, transientCluster, 0);
    const RAMReference indexical = world.classes.World().NewIndexical(gone);
    Bind(c, throughIndexical ? indexical : gone);
    WriteWordField(gone, 0, 5);
    ObjectMethod(c.Value(), operation_UpdateLevel);
    ASSERT_EQ(Stored(c), 5 * F);
    Object_Destroy(gone);
    EXPECT_EQ(Level(c), 0) << throughIndexical;
    ObjectMethod(c.Value(), operation_UpdateLevel);
    EXPECT_EQ(ReadWordField(c, _Control_target_fixedOffset_), throughIndexical ? indexical.Value() : 0u);
  }
}

TEST_F(ControlTest, WritingThroughAnIndexicalToASharedObjectLeavesItOnANewSharedObject) {
  const RAMReference c = NewControl(Type(3), 0, 10 * F);
  // An object cluster keeps the tables of its shared objects.
  const RAMReference cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
  const RAMReference anchor = world.AddObject(cluster, 4, kTargetClass);
  RAMReference held = Object_NewNear(kTargetClass, anchor, 0);
  WriteWordField(held, 0, 3);
  RAMReference shared = Object_MakeShared(held);
  ASSERT_EQ(Object_SharedState(shared), objectIsShared);
  // Another owner shares the same object.
  RAMReference equal = Object_NewNear(kTargetClass, anchor, 0);
  WriteWordField(equal, 0, 3);
  ASSERT_EQ(Object_MakeShared(equal), shared);
  const RAMReference indexical = world.classes.World().NewIndexical(shared);
  Bind(c, indexical);
  Push(c, 8 * F);
  const RAMReference now = Object_DirectID(indexical);
  EXPECT_NE(now, shared);
  EXPECT_EQ(Object_SharedState(now), objectIsShared);
  EXPECT_EQ(ReadWordField(now, 0), 8u);
  EXPECT_EQ(ReadWordField(shared, 0), 3u) << "the other owner's object is unchanged";
  EXPECT_EQ(Stored(c), 8 * F);
}

TEST_F(ControlTest, AFixedTargetIgnoresSetTarget) {
  for (bool fixed : {false, true}) {
    const RAMReference c = NewControl(Type(3) | (fixed ? kControlFixedTarget : 0), 0, 10 * F);
    Hold(4);
    ObjectMethod(c.Value(), operation_SetTargetAttribute, Arguments(kNumberAttribute));
    ObjectMethod(c.Value(), operation_SetTarget, Arguments(target.Value()));
    EXPECT_EQ(ReadWordField(c, _Control_target_fixedOffset_), fixed ? 0u : target.Value());
    EXPECT_EQ(Stored(c), fixed ? 0 : 4 * F);
  }
}

TEST_F(ControlTest, AnOffScreenBoundControlAnswersItsTargetAndHidingStoresZero) {
  const RAMReference c = NewControl(Type(3), 0, 10 * F, kControlClass, false);
  Hold(6);
  Bind(c, target);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  ASSERT_EQ(Stored(c), 6 * F);
  ObjectMethod(c.Value(), operation_AboutToHide);
  EXPECT_EQ(Stored(c), 0);
  Hold(9);
  EXPECT_EQ(Level(c), 9 * F) << "read from the target while hidden";
  EXPECT_EQ(Stored(c), 0);
}

TEST_F(ControlTest, FormDataIsTheLevelsFourBytesMostSignificantFirstAndNothingForZero) {
  const RAMReference c = NewControl(0, -100 * F, 100 * F);
  SetLevel(c, 0);
  EXPECT_NE(ObjectMethod(c.Value(), kControlIsFormElementOperation) & 0xFF, 0u) << "no attribute: a form element";
  uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  uint32_t first = 9, length = 9;
  EXPECT_EQ(Control_FormData(c, bytes), 0u);
  ObjectMethod(c.Value(), kControlFormDataInfoOperation, Arguments(HostWord(&first), HostWord(&length)));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(bytes[0], 0xEE) << "nothing written for level 0";

  const uint8_t written[] = {0x00, 0x03, 0x80, 0x00};  // 3.5
  ObjectMethod(c.Value(), kControlSetFormDataOperation, Arguments(HostWord(written), 4));
  EXPECT_EQ(Stored(c), 0x38000);
  ObjectMethod(c.Value(), kControlFormDataInfoOperation, Arguments(HostWord(&first), HostWord(&length)));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(length, 4u);
  ASSERT_EQ(Control_FormData(c, bytes), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(written, written + 4));

  SetLevel(c, -2 * F);
  Control_FormData(c, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x00}));
  ObjectMethod(c.Value(), kControlSetFormDataOperation, Arguments(HostWord(written), 3));
  EXPECT_EQ(Stored(c), 0) << "fewer than four bytes read as 0";
}

TEST_F(ControlTest, AStepArrowAtTheEndPlaysTheEndSoundOnceAndDoesNotRepeat) {
  const RAMReference c = NewControl(kControlEditable | Action(kValueActionPlusMinus, 3), 0, 10 * F);
  Hold({102, 110}, 600);  // the left arrow
  ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
  EXPECT_EQ(fakes::RecordCount("played the end"), 1u);
  EXPECT_EQ(Stored(c), 0);
  EXPECT_TRUE(gNoticeLevels.empty());
}

TEST_F(ControlTest, AHeldArrowRepeatsAfter250MsThenEverFasterDownTo2Ms) {
  const RAMReference c = NewControl(kControlEditable | Action(kValueActionPlusMinus, 3), 0, 100 * F);
  Hold({198, 110}, 500);  // the right arrow
  ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
  std::vector<uint32_t> gaps;
  for (size_t i = 1; i < gNoticeTimes.size(); ++i) gaps.push_back(gNoticeTimes[i] - gNoticeTimes[i - 1]);
  ASSERT_GE(gaps.size(), 10u);
  EXPECT_EQ(gNoticeTimes[0], 0u) << "the first step at the press";
  EXPECT_EQ(std::vector<uint32_t>(gaps.begin(), gaps.begin() + 10),
            (std::vector<uint32_t>{250, 62, 52, 42, 32, 22, 12, 2, 2, 2}));
  EXPECT_EQ(Stored(c), int32_t(gNoticeTimes.size()) * F);
}

TEST_F(ControlTest, WithTheOptionKeyAStepIsTenAndAWrappingControlGoesRoundTheEnds) {
  struct Case {
    bool option;
    bool wraps;
    Dot pen;
    int32_t from;
    int32_t to;
  } cases[] = {
      {false, false, {198, 110}, 3 * F, 4 * F},
      {true, false, {198, 110}, 3 * F, 13 * F},
      {true, false, {102, 110}, 3 * F, 0},  // clamped at the minimum
      {false, true, {102, 110}, 0, 20 * F},
      {false, true, {198, 110}, 20 * F, 0},
      {false, false, {150, 110}, 3 * F, 3 * F},  // between the arrows
  };
  for (const Case& k : cases) {
    const RAMReference c =
        NewControl(kControlEditable | Action(kValueActionPlusMinus, 2), 0, 20 * F, kStandInMeterClass);
    SetLevel(c, k.from);
    gOptionKey = k.option;
    gWraps = k.wraps;
    Pen({{k.pen, 0}, {k.pen, 5}});
    ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(Stored(c), k.to) << k.option << k.wraps << " " << k.pen.h << " " << k.from;
  }
}

TEST_F(ControlTest, APositionControlFollowsThePenAlongItsOrientation) {
  struct Case {
    uint32_t orientation;
    Dot pen;
    int32_t level;
  } cases[] = {
      {kControlVertical | kControlFromBottom, {150, 120}, 0},  // the bottom edge
      {kControlVertical | kControlFromBottom, {150, 100}, 10 * F},
      {kControlVertical | kControlFromBottom, {150, 115}, F * 10 / 4},
      {kControlVertical, {150, 100}, 0},
      {0, {125, 110}, F * 10 / 4},
      {kControlFromRight, {125, 110}, F * 30 / 4},
      {0, {300, 110}, 10 * F},  // pinned to the box
  };
  for (const Case& k : cases) {
    const RAMReference c = NewControl(k.orientation | Action(kValueActionPosition, 4), 0, 10 * F);
    SetLevel(c, 5 * F);
    Pen({{{150, 110}, 0}, {k.pen, 1}});
    ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(Stored(c), k.level) << k.orientation << " " << k.pen.h << "," << k.pen.v;
  }
}

TEST_F(ControlTest, ValueModesAboveThreeAreRefusedAndLeaveTheFlagBitsAlone) {
  const RAMReference c = NewControl(kControlScaleBy256 | kControlInvertedBoolean);
  ObjectMethod(c.Value(), operation_SetValueMode, Arguments(2));
  EXPECT_EQ(Flags(c), kControlScaleBy256 | kControlInvertedBoolean | 2u << kControlValueModeShift);
  for (uint32_t mode : {4u, 5u, 31u}) {
    ObjectMethod(c.Value(), operation_SetValueMode, Arguments(mode));
    EXPECT_EQ(Flags(c), kControlScaleBy256 | kControlInvertedBoolean | 2u << kControlValueModeShift) << mode;
  }
}

TEST_F(ControlTest, ABlinkingValueModeSwapsEvery1500Ms) {
  const RAMReference c = NewControl(1u << kControlValueModeShift);
  const RAMReference steady = NewControl(0);
  const uint64_t base = 100000;
  std::vector<uint32_t> modes, requests;
  for (uint32_t t : {0u, 1000u, 1500u, 2000u, 3000u, 3100u}) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(base + t));
    requests.push_back(Control_Idle(c));
    modes.push_back((Flags(c) >> kControlValueModeShift) & 3);
  }
  EXPECT_EQ(modes, (std::vector<uint32_t>{2, 2, 1, 1, 2, 2}));
  EXPECT_EQ(requests, (std::vector<uint32_t>{1500, 0, 1500, 0, 1500, 0}));
  EXPECT_EQ(Control_Idle(steady), 0u);
}

}  // namespace
