// The calibration pad of the linked image. Through dispatch: the control
// panel's button opens it at stage 1, host pen inputs at the targets' pixels
// move it through the stages, the second reading commits bounds that undo
// a skewed calibration into the touch server and the vault, the miss rules
// hold, and the committed bounds survive a restart. Under played-back input
// it does not open. End to end in headless Tavelsim: the host mouse taps
// the three targets and the calibration completes, pictured at each stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/CalibrationPad.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Platform/Host/HostWindow.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "HeadlessTavelsim.h"
#include "Input/InputQueue.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "Input/TouchServer.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"

#define TAVEL_GENERATED_HEADER "CalibrationPad.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The targets' pixels: 23 in from the top-left corner, 23 in from the
// bottom-right one, and the centre.
constexpr Dot kFirst{23, 23}, kSecond{457, 297}, kCentre{240, 160};

uint32_t StageOf(RAMReference pad) { return ReadWordField(pad, _CalibrationPad_stage_fixedOffset_); }

bool EverCalibratedFlag() {
  return (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kEverCalibratedBit) != 0;
}

void ClearEverCalibrated() {
  const uint32_t flags = System_Word(iSystem, SystemFields::flagsOffset);
  System_SetWord(iSystem, SystemFields::flagsOffset, flags & ~(uint32_t(SystemFields::kEverCalibratedBit) << 24));
}

bool NearlyEqual(const TouchCalibration& a, const TouchCalibration& b, uint32_t slack) {
  const auto near = [slack](uint32_t x, uint32_t y) { return (x > y ? x - y : y - x) <= slack; };
  return near(a.horizontalMin, b.horizontalMin) && near(a.verticalMin, b.verticalMin) &&
         near(a.horizontalMax, b.horizontalMax) && near(a.verticalMax, b.verticalMax);
}

class LinkedImageCalibrationPadTest : public ::testing::Test {
 protected:
  LinkedImageCalibrationPadTest() {
    PowerOnSimulatedDevice();
    pad = Object_DirectID(iCalibrationPad);
    truth = CurrentTouchCalibration();
  }
  ~LinkedImageCalibrationPadTest() override {
    if (SimulatedPowerIsOn()) PowerOffSimulatedDevice();
  }

  // A host pen input at a pixel, judged by the pad through dispatch.
  void TouchAt(Dot pixel) {
    const RAMReference input = NewWindowsMouseInput(pixel.h, pixel.v, false, false);
    ObjectMethod(pad.Value(), operation_Touch, Arguments(input.Value()));
  }
  // The current calibration moved by the amount on every bound: the pad
  // still expects the targets within its tolerance.
  void Skew(int32_t by) {
    TouchCalibration skewed = truth;
    skewed.horizontalMin += by, skewed.verticalMin += by, skewed.horizontalMax += by, skewed.verticalMax += by;
    SetCurrentTouchCalibration(skewed);
  }
  bool Shown() const { return Window_IsOnScreen(pad); }
  TouchCalibration InVault() const {
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    return {uint32_t(copy.Calibration(0)), uint32_t(copy.Calibration(1)), uint32_t(copy.Calibration(2)),
            uint32_t(copy.Calibration(3))};
  }

  SimulatorWorld world_;
  RAMReference pad;
  TouchCalibration truth;  // the converter's own, which the host's readings follow
};

TEST_F(LinkedImageCalibrationPadTest, TheImagesPadHasTheScreensBoxItsTargetsAndItsPressure) {
  ASSERT_TRUE(Object_Implements(pad, kCalibrationPadClass));
  Box box{};
  Viewable_ContentBox(pad, &box);
  EXPECT_EQ(box.right - box.left, 122880);
  EXPECT_EQ(box.bottom - box.top, 81920);
  EXPECT_EQ(ReadWordField(pad, _CalibrationPad_minPressure_fixedOffset_), 50u);
  Dot origins[4];
  ASSERT_TRUE(CalibrationPad_TargetOrigins(pad, origins));
  const Dot expected[4] = {{5888, 5888}, {116992, 76032}, {61440, 40960}, {61440, 40960}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(origins[i], expected[i]) << "dot " << i + 1;
  EXPECT_TRUE((ObjectMethod(pad.Value(), operation_KeepFrontmost) & 0xFF) != 0);
  EXPECT_FALSE((ObjectMethod(pad.Value(), operation_AutoMove) & 0xFF) != 0);
  ASSERT_TRUE(Object_HasObject(iCalibrationMessage.Value()));
}

// The button opens the pad over the screen; two readings commit, the check
// at the centre completes, and the skew is undone everywhere it is kept.
TEST_F(LinkedImageCalibrationPadTest, TheButtonOpensThePadAndThreeTapsCommitAndComplete) {
  ClearEverCalibrated();
  Skew(40);
  ObjectMethod(iControlPanel.Value(), operation_GoTo);
  RAMReference button;
  const RAMReference lists = ReadReferenceField(Object_DirectID(iControlPanel), _ControlScene_buttonLists_fixedOffset_);
  const RAMReference normal = ObjectList_At(lists, 1);
  for (uint32_t i = 1; i <= FixedList_Count(normal) && button.IsNil(); ++i) {
    const RAMReference candidate = ObjectList_At(normal, i);
    const RAMReference place(uint32_t(ObjectMethod(candidate.Value(), operation_Destination)));
    if (Object_HasObject(place.Value()) && Object_DirectID(place) == pad) button = candidate;
  }
  ASSERT_FALSE(button.IsNil()) << "a button of the panel leads to the pad";
  ObjectMethod(button.Value(), operation_Action);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(StageOf(pad), 1u);
  Box box{}, screen{};
  Viewable_ContentBox(pad, &box);
  Viewable_ContentBox(iScreen, &screen);
  EXPECT_EQ(box, screen);

  TouchAt(kFirst);
  EXPECT_EQ(StageOf(pad), 2u);
  EXPECT_FALSE(EverCalibratedFlag());
  TouchAt(kSecond);
  EXPECT_EQ(StageOf(pad), 3u);
  // The readings follow the converter: the bounds they commit are its own
  // (within the commit's truncation), in the server and in the vault.
  const TouchCalibration committed = CurrentTouchCalibration();
  EXPECT_TRUE(NearlyEqual(committed, truth, 3)) << committed.horizontalMin << " " << committed.verticalMin << " "
                                                << committed.horizontalMax << " " << committed.verticalMax;
  EXPECT_TRUE(NearlyEqual(InVault(), committed, 0));
  {
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    EXPECT_TRUE(copy.Flag1(VaultRecord::calibrationValid));
  }
  EXPECT_TRUE(Shown());
  TouchAt(kCentre);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(EverCalibratedFlag());
  // A pixel aimed at now lands within one pixel of it.
  const Dot raw = MicronToRaw({100 * 256, 200 * 256});
  const Dot back = ScaleRawTouchPoint(uint16_t(raw.h), uint16_t(raw.v));
  EXPECT_LE(std::abs(back.h - 100 * 256), 256);
  EXPECT_LE(std::abs(back.v - 200 * 256), 256);
}

// The miss rules, one table: where each touch takes the stage.
TEST_F(LinkedImageCalibrationPadTest, MissesHonkAndTakeTheStageWhereTheTableSays) {
  ObjectMethod(pad.Value(), operation_Calibrate);
  // 175 raw units are about 40 pixels on this converter: a touch 100
  // pixels off the first target misses.
  const Dot offFirst{kFirst.h + 200, kFirst.v};
  const Dot offCentre{kCentre.h + 30, kCentre.v};
  struct Step {
    Dot at;
    uint32_t stage;
    bool shown;
  } steps[] = {
      {offFirst, 1, true},   // a miss at 1 stays at 1
      {kFirst, 2, true},     {offFirst, 1, true},  // a miss at 2 starts again
      {kFirst, 2, true},     {kSecond, 3, true},   // committed
      {offCentre, 4, true},                        // a miss at 3: the second check
      {offCentre, 1, true},                        // a miss at 4: from the start
      {kFirst, 2, true},     {kSecond, 3, true},   {offCentre, 4, true},
      {kCentre, 4, false},                         // a hit at 4 completes
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const TouchCalibration before = CurrentTouchCalibration();
    TouchAt(steps[i].at);
    EXPECT_EQ(StageOf(pad), steps[i].stage);
    EXPECT_EQ(Shown(), steps[i].shown);
    // Only the second reading changes the calibration; a later miss keeps it.
    if (steps[i].stage != 3) {
      EXPECT_EQ(CurrentTouchCalibration(), before);
    }
  }
}

TEST_F(LinkedImageCalibrationPadTest, PlayedBackInputLeavesThePadClosed) {
  const RAMReference saved = iCurrentTouchInput;
  iCurrentTouchInput = Object_NewTransient(kRecordedInputClass, kNoInitParameters);
  ObjectMethod(pad.Value(), operation_Calibrate);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(StageOf(pad), 0u);
  iCurrentTouchInput = saved;
  ObjectMethod(pad.Value(), operation_Calibrate);
  EXPECT_TRUE(Shown());
}

// Every touch goes to the pad, whatever lies under it, and what was
// queued meanwhile is gone after each.
TEST_F(LinkedImageCalibrationPadTest, EveryTouchIsThePadsAndTheQueueIsEmptiedAfterIt) {
  ObjectMethod(pad.Value(), operation_Calibrate);
  const RAMReference input = NewWindowsMouseInput(kCentre.h, kCentre.v, false, false);
  RAMReference tool = iTouchTool, target = Object_DirectID(iDesk);
  ObjectMethod(pad.Value(), operation_ConstrainToolTarget,
               Arguments(input.Value(), HostWord(&tool), HostWord(&target)));
  EXPECT_EQ(target, pad);
  const RAMReference queued = NewWindowsMouseInput(kSecond.h, kSecond.v, false, false);
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(queued.Value()));
  ASSERT_TRUE((ObjectMethod(iInputQueue.Value(), operation_HasElements) & 0xFF) != 0);
  TouchAt(kFirst);
  EXPECT_FALSE((ObjectMethod(iInputQueue.Value(), operation_HasElements) & 0xFF) != 0);
}

// Upside down, the first target shows where the second dot is seen: the
// host pen touches the screen's bottom right first, that reading is kept as
// the maximum, and the bounds come out as for an upright screen.
TEST_F(LinkedImageCalibrationPadTest, UpsideDownTheFirstTouchIsTheMaximumAndTheBoundsAreTheSame) {
  System_SetUpsideDownScreen(iSystem, true);
  ObjectMethod(pad.Value(), operation_Calibrate);
  TouchAt(kSecond);
  EXPECT_EQ(StageOf(pad), 2u);
  const Dot maxReading{int32_t(ReadWordField(pad, _CalibrationPad_maxCorrection_h_fixedOffset_)),
                       int32_t(ReadWordField(pad, _CalibrationPad_maxCorrection_v_fixedOffset_))};
  EXPECT_EQ(ReadWordField(pad, _CalibrationPad_minCorrection_h_fixedOffset_), 0u) << "no minimum yet";
  EXPECT_GT(maxReading.h, int32_t(truth.horizontalMin + truth.horizontalMax) / 2);
  TouchAt(kFirst);
  EXPECT_EQ(StageOf(pad), 3u);
  EXPECT_TRUE(NearlyEqual(CurrentTouchCalibration(), truth, 3));
  System_SetUpsideDownScreen(iSystem, false);
}

// After a restart, and after the power goes off and on, the committed
// bounds are in force before any touch. The targets are touched 10 pixels
// off their centres, so that the bounds differ from the converter's own.
TEST_F(LinkedImageCalibrationPadTest, ARestartAndPowerOffAndOnKeepTheCommittedBounds) {
  ObjectMethod(pad.Value(), operation_Calibrate);
  TouchAt({kFirst.h + 10, kFirst.v + 10});
  TouchAt({kSecond.h - 10, kSecond.v - 10});
  TouchAt(kCentre);
  const TouchCalibration committed = CurrentTouchCalibration();
  ASSERT_TRUE(EverCalibratedFlag());
  ASSERT_FALSE(NearlyEqual(committed, truth, 10)) << "the fixture's bounds are the converter's";
  struct Case {
    const char* what;
    void (*again)();
  } cases[] = {
      {"restart", [] { RestartSimulatedDevice(); }},
      {"power off and on",
       [] {
         PowerOffSimulatedDevice();
         PowerOnSimulatedDevice();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A calibration out of the way, which must not be kept.
    Skew(-90);
    c.again();
    ASSERT_TRUE(Object_HasObject(iTouchServer.Value()));
    const TouchCalibration after{TouchServer_Bound(iTouchServer, CalibrationBound::kHorizontalMin),
                                 TouchServer_Bound(iTouchServer, CalibrationBound::kVerticalMin),
                                 TouchServer_Bound(iTouchServer, CalibrationBound::kHorizontalMax),
                                 TouchServer_Bound(iTouchServer, CalibrationBound::kVerticalMax)};
    EXPECT_TRUE(NearlyEqual(after, committed, 0)) << after.horizontalMin << " " << after.verticalMin << " "
                                                  << after.horizontalMax << " " << after.verticalMax << " / "
                                                  << committed.horizontalMin << " " << committed.verticalMin;
    EXPECT_TRUE(NearlyEqual(CurrentTouchCalibration(), committed, 0));
  }
}

}  // namespace

namespace {

// End to end: the host mouse taps the three targets of a pad opened on the
// running simulator. Each touch first pictures the window as the last one
// left it; a fourth tap, once the pad has closed, only pictures.
struct Seen {
  uint32_t pad = 0;
  std::vector<uint32_t> targets;  // what each touch went to
  std::vector<uint32_t> stages;   // the pad's stage after each
  std::vector<headless_tavelsim::Pixels> pictures;
  bool shownAtTheEnd = true, everCalibrated = false;
  TouchCalibration vault{};
  bool vaultValid = false;
};
Seen gSeen;

void TapAt(Dot pixel) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, pixel.h, pixel.v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, pixel.h, pixel.v + 1, 0});
}

void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  gSeen.pictures.push_back(headless_tavelsim::WindowPixels(MainWindow()));
  if (gSeen.stages.size() == 3) {
    MainLoop()->Post({Host::MessageKind::kClose});
    return;
  }
  gSeen.targets.push_back(Object_HasObject(target.Value()) ? Object_DirectID(target).Value() : 0);
  DispatchTouchTarget(tool, target, input);
  const RAMReference pad = Object_DirectID(iCalibrationPad);
  gSeen.stages.push_back(StageOf(pad));
  const Dot next[] = {kSecond, kCentre, {20, 8}};
  TapAt(next[gSeen.stages.size() - 1]);
  if (gSeen.stages.size() == 3) {
    gSeen.shownAtTheEnd = Window_IsOnScreen(pad);
    gSeen.everCalibrated = EverCalibratedFlag();
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    gSeen.vaultValid = copy.Flag1(VaultRecord::calibrationValid);
    gSeen.vault = {uint32_t(copy.Calibration(0)), uint32_t(copy.Calibration(1)), uint32_t(copy.Calibration(2)),
                   uint32_t(copy.Calibration(3))};
  }
}

void OpenThePadAndTapTheFirstTarget() {
  {
    SimulatorEntry entry(true);
    gSeen.pad = Object_DirectID(iCalibrationPad).Value();
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
    ObjectMethod(iCalibrationPad.Value(), operation_Calibrate);
  }
  TapAt(kFirst);
}

bool Black(const headless_tavelsim::Pixels& pixels, Dot at) {
  return (pixels[size_t((at.v + 1) * headless_tavelsim::kWindowWidth + at.h)] & 0xFFFFFF) == 0;
}

class TavelsimCalibrationTest : public ::testing::Test {
 protected:
  TavelsimCalibrationTest() { gSeen = {}; }
  ~TavelsimCalibrationTest() override { SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget}); }
  headless_tavelsim::Folder folder;
};

TEST_F(TavelsimCalibrationTest, TappingTheThreeTargetsCompletesTheCalibration) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(folder.dir, &OpenThePadAndTapTheFirstTarget);
  ASSERT_EQ(RunTavelsim(start), 0);
  const char* names[] = {"tavelsim-calibration-1", "tavelsim-calibration-2", "tavelsim-calibration-3",
                         "tavelsim-calibration-done"};
  for (size_t i = 0; i < gSeen.pictures.size() && i < 4; ++i) headless_tavelsim::Picture(names[i], gSeen.pictures[i]);
  ASSERT_NE(gSeen.pad, 0u);
  ASSERT_EQ(gSeen.stages.size(), 3u);
  // Every touch went to the pad, whatever lay under it.
  for (uint32_t target : gSeen.targets) EXPECT_EQ(target, gSeen.pad);
  EXPECT_EQ(gSeen.stages, (std::vector<uint32_t>{2, 3, 3})) << "complete: the stage stays at 3";
  EXPECT_FALSE(gSeen.shownAtTheEnd);
  EXPECT_TRUE(gSeen.everCalibrated);
  EXPECT_TRUE(gSeen.vaultValid);
  EXPECT_TRUE(gSeen.vault.horizontalMax > gSeen.vault.horizontalMin && gSeen.vault.verticalMax > gSeen.vault.verticalMin);
  // Each stage's picture shows the target's centre at its pixel, and not
  // at the others'.
  ASSERT_EQ(gSeen.pictures.size(), 4u);
  const Dot at[] = {kFirst, kSecond, kCentre};
  for (size_t stage = 0; stage < 3; ++stage)
    for (size_t other = 0; other < 3; ++other) {
      if (at[other] == at[stage]) continue;
      EXPECT_FALSE(Black(gSeen.pictures[stage], at[other])) << "stage " << stage + 1 << " at target " << other + 1;
    }
  for (size_t stage = 0; stage < 3; ++stage) EXPECT_TRUE(Black(gSeen.pictures[stage], at[stage])) << stage + 1;

  // The message: 23 pixels in from the left below the first target and for
  // the checks, ending 24 pixels in from the right above the second.
  struct Ink {
    int32_t left = 480, right = -1;
  };
  const auto inkIn = [](const headless_tavelsim::Pixels& pixels, int32_t top, int32_t bottom) {
    Ink ink;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = 0; h < 480; ++h)
        if (Black(pixels, {h, v})) ink.left = std::min(ink.left, h), ink.right = std::max(ink.right, h);
    return ink;
  };
  const Ink first = inkIn(gSeen.pictures[0], 35, 150), second = inkIn(gSeen.pictures[1], 150, 285),
            check = inkIn(gSeen.pictures[2], 0, 140);
  EXPECT_GE(first.left, 23);
  EXPECT_LE(first.left, 24);
  EXPECT_LE(second.right, 455);
  EXPECT_GE(second.right, 450);
  EXPECT_GE(check.left, 23);
  EXPECT_LE(check.left, 24);
}

}  // namespace
