// The password scene on small recording classes: a scene it inherits from
// (opening and closing recorded), a control bar, a phone-line rule that
// keeps its enabled state, and the beam and power stand-ins. The limit
// word's top bit is the rule's state at opening; the count sleeps past the
// limit and is never raised beyond it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/PasswordScene.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "../../ViewSystem/ViewFramework/ViewWorld.h"

#define TAVEL_GENERATED_HEADER "PasswordScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kBaseSceneClass{2070};
constexpr ClassNumber kRuleClass{2071};
constexpr ClassNumber kControlBarClass{2072};
constexpr ClassNumber kPowerClass{2073};
constexpr uint32_t kSceneWords = _PasswordScene_errorLimit_fixedOffset_ / 4 + 1;
constexpr uint32_t kCount = _PasswordScene_errorCount_fixedOffset_;
constexpr uint32_t kLimit = _PasswordScene_errorLimit_fixedOffset_;

std::vector<std::string> gEvents;

ArgumentWord Record(std::string what) {
  gEvents.push_back(std::move(what));
  return 0;
}

class PasswordSceneTest : public ViewWorld, public ::testing::Test {
 protected:
  PasswordSceneTest() : ViewWorld(0x40000) {
    EnterPasswordSceneRoutines();
    gEvents.clear();
    PowerStandIn::Reset();
    OrvikBeamStandIn::Reset();
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(24750 + n); };
    R::RegisterSystemRoutine(code(0), [](ArgumentWord, const ArgumentWords&, uint32_t) { return Record("open"); });
    R::RegisterSystemRoutine(code(1), [](ArgumentWord, const ArgumentWords&, uint32_t) { return Record("close"); });
    R::RegisterSystemRoutine(code(2), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(code(3), [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]) & 0xFF);
      return Record(std::string("rule ") + ((a.words[0] & 0xFF) != 0 ? "on" : "off"));
    });
    R::RegisterSystemRoutine(code(4), [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      return Record(std::string("bar ") + ((a.words[0] & 0xFF) != 0 ? "disabled" : "enabled"));
    });
    R::RegisterSystemRoutine(code(5), [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      return Record("sleep " + std::to_string(uint32_t(a.words[0])));
    });
    const auto entry = [](OperationNumber op, CodeWord c) { return SystemMethod{op.Value(), kNativeMethodKind, c}; };
    world.classes.DefineClass(kBaseSceneClass, {.precedence = {1},
                                                .operations = Sorted({entry(operation_OpenScene, code(0)),
                                                                      entry(operation_CloseScene, code(1))})});
    world.SetFixedWords(kBaseSceneClass, kSceneWords - 2);
    world.classes.DefineClass(kPasswordSceneClass,
                              {.precedence = {uint32_t(kBaseSceneClass.Value()), 1},
                               .operations = Sorted(Listed(PasswordSceneOperations()))});
    world.SetFixedWords(kPasswordSceneClass, kSceneWords);
    world.classes.DefineClass(kRuleClass, {.precedence = {1},
                                           .operations = Sorted({entry(operation_Enabled, code(2)),
                                                                 entry(operation_SetEnabled, code(3))})});
    world.SetFixedWords(kRuleClass, 1);
    world.classes.DefineClass(kControlBarClass,
                              {.precedence = {1}, .operations = Sorted({entry(operation_SetDisabled, code(4))})});
    world.SetFixedWords(kControlBarClass, 1);
    world.classes.DefineClass(kPowerClass,
                              {.precedence = {1}, .operations = Sorted({entry(kTryToSleepOperation, code(5))})});
    world.SetFixedWords(kPowerClass, 1);
    iControlBar = New(kControlBarClass);
    iPhoneLineConnectedRule = nilObject;
    scene_ = New(kPasswordSceneClass);
    WriteWordField(scene_, kLimit, 3);
  }
  ~PasswordSceneTest() override {
    iControlBar = iPhoneLineConnectedRule = iPower = nilObject;
    PowerStandIn::Reset();
    OrvikBeamStandIn::Reset();
  }

  RAMReference New(ClassNumber k) { return Object_NewNear(k, transientCluster, 0); }
  RAMReference NewRule(bool on) {
    const RAMReference rule = New(kRuleClass);
    WriteWordField(rule, 0, on ? 1 : 0);
    return rule;
  }
  void Send(OperationNumber op) { ObjectMethod(scene_.Value(), op); }

  RAMReference scene_;
};

using Events = std::vector<std::string>;

// With the limit of 3 the first three are counted; the fourth and every
// later one asks to sleep and leaves the count at the limit.
TEST_F(PasswordSceneTest, WrongPasswordsPastTheLimitEachAskForSleep) {
  Send(operation_OpenScene);
  struct Step {
    uint32_t count, sleeps;
  } steps[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  for (uint32_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i + 1);
    Send(operation_BadPassword);
    EXPECT_EQ(ReadWordField(scene_, kCount), steps[i].count);
    EXPECT_EQ(PowerStandIn::SleepRequests(), steps[i].sleeps);
  }
  EXPECT_EQ(ReadWordField(scene_, kLimit), 3u) << "the limit is never touched";
}

// Once the power manager exists the sleep is its TryToSleep, asked to
// power off, and the stand-in hears nothing.
TEST_F(PasswordSceneTest, PastTheLimitThePowerManagerIsAskedToSleepWhenItExists) {
  iPower = New(kPowerClass);
  Send(operation_OpenScene);
  gEvents.clear();
  for (int i = 0; i < 5; ++i) Send(operation_BadPassword);
  EXPECT_EQ(gEvents, (Events{"sleep 1", "sleep 1"}));
  EXPECT_EQ(PowerStandIn::SleepRequests(), 0u);
}

// Opening again starts the count over; a limit word whose top bit is set
// (the rule was on at an earlier opening) still counts to its low bits.
TEST_F(PasswordSceneTest, OpeningStartsTheCountOverAndTheFlagBitIsNotPartOfTheLimit) {
  iPhoneLineConnectedRule = NewRule(true);
  Send(operation_OpenScene);
  EXPECT_EQ(ReadWordField(scene_, kLimit), 3u | kPasswordSceneRuleWasOn);
  for (int i = 0; i < 3; ++i) Send(operation_BadPassword);
  EXPECT_EQ(PowerStandIn::SleepRequests(), 0u) << "the flag must not raise the limit past 3, nor lower it";
  Send(operation_BadPassword);
  EXPECT_EQ(PowerStandIn::SleepRequests(), 1u);
  Send(operation_CloseScene);
  Send(operation_OpenScene);
  EXPECT_EQ(ReadWordField(scene_, kCount), 0u);
  Send(operation_BadPassword);
  EXPECT_EQ(ReadWordField(scene_, kCount), 1u);
  EXPECT_EQ(PowerStandIn::SleepRequests(), 1u);
}

// What opening and closing do, in order, for each state of the rule and of
// beaming: the rule is turned off only when it was on and gets back what
// it had; without a rule none is touched; the listener is stopped at
// opening and started at closing only while beaming is enabled.
TEST_F(PasswordSceneTest, OpeningAndClosingLockDownAndRestoreWhatTheyFound) {
  enum class Rule { kNone, kOn, kOff };
  struct Case {
    const char* name;
    Rule rule;
    bool beaming;
    Events opening, closing;
    uint32_t starts;
  } cases[] = {
      {"no rule, beaming", Rule::kNone, true, {"bar disabled", "open"}, {"bar enabled", "close"}, 1},
      {"rule on", Rule::kOn, true, {"rule off", "bar disabled", "open"}, {"bar enabled", "rule on", "close"}, 1},
      {"rule off", Rule::kOff, true, {"bar disabled", "open"}, {"bar enabled", "rule off", "close"}, 1},
      {"rule on, beaming off", Rule::kOn, false, {"rule off", "bar disabled", "open"},
       {"bar enabled", "rule on", "close"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrvikBeamStandIn::Reset();
    OrvikBeamStandIn::SetEnabled(c.beaming);
    iPhoneLineConnectedRule = c.rule == Rule::kNone ? nilObject : NewRule(c.rule == Rule::kOn);
    gEvents.clear();
    Send(operation_OpenScene);
    EXPECT_EQ(gEvents, c.opening);
    EXPECT_FALSE(OrvikBeamStandIn::Listening());
    EXPECT_EQ(OrvikBeamStandIn::StopCount(), 1u);
    EXPECT_EQ(ReadWordField(scene_, kLimit) & ~kPasswordSceneRuleWasOn, 3u);
    gEvents.clear();
    Send(operation_CloseScene);
    EXPECT_EQ(gEvents, c.closing);
    EXPECT_EQ(OrvikBeamStandIn::StartCount(), c.starts);
    EXPECT_EQ(OrvikBeamStandIn::Listening(), c.starts != 0);
    if (c.rule != Rule::kNone) {
      EXPECT_EQ(ReadWordField(iPhoneLineConnectedRule, 0), c.rule == Rule::kOn ? 1u : 0u);
    }
  }
}

// A rule that was on at the first opening and off by the second: the
// second opening clears the remembered bit, so closing leaves it off.
TEST_F(PasswordSceneTest, EachOpeningRemembersTheRuleAnew) {
  iPhoneLineConnectedRule = NewRule(true);
  Send(operation_OpenScene);
  Send(operation_CloseScene);
  WriteWordField(iPhoneLineConnectedRule, 0, 0);
  Send(operation_OpenScene);
  EXPECT_EQ(ReadWordField(scene_, kLimit), 3u);
  Send(operation_CloseScene);
  EXPECT_EQ(ReadWordField(iPhoneLineConnectedRule, 0), 0u);
}

}  // namespace
