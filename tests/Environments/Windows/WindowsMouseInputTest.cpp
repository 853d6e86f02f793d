// The host mouse as the pen, end to end on the booted simulator (headless):
// a press queues one WindowsMouseInput, the tool's tracking pumps the
// host's messages one per Done, the release fixes the input's latest state,
// and ObjectAt asks the tool about a point outside the screen too.
#include "Environments/Windows/WindowsMouseInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>
#include <string>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/TouchConverter.h"
#include "Platform/Host/HostEventLoop.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "ViewSystem/Tools/Tool.h"

namespace {

using Host::MessageKind;

// The window's pen messages as the program's loop hands them on.
void DispatchPen(const Host::Message& message) {
  switch (message.kind) {
    case MessageKind::kButtonDown: WindowButtonDown(message.x, message.y, message.keyFlags); break;
    case MessageKind::kButtonUp: WindowButtonUp(message.x, message.y, message.keyFlags); break;
    case MessageKind::kMouseMove: WindowMouseMove(message.x, message.y, message.keyFlags); break;
    default: break;
  }
}

// A tool's tracking as the view system does it: the latest point and
// option key, then Done, until the input is done; each call's count of host
// messages still waiting tells what it pumped.
struct Tracking {
  ClassNumber inputClass;
  Dot start;
  std::vector<Dot> latest;
  std::vector<size_t> waiting;
  bool latestOptionKey = false, anyOptionKey = false;
  std::optional<Dot> afterNextPress;
};
std::vector<Tracking> gTracks;
Host::EventLoop* gLoop = nullptr;
bool gPressAgainWhenDone = false;

size_t Waiting() {
  Host::Message m;
  std::vector<Host::Message> taken;
  while (gLoop->Peek(m)) taken.push_back(m);
  for (const Host::Message& each : taken) gLoop->Post(each);
  return taken.size();
}

Dot Latest(RAMReference input) {
  Dot dot;
  ObjectMethod(input.Value(), kLatestPointOperation, Arguments(HostWord(&dot)));
  return dot;
}

bool Ask(RAMReference input, OperationNumber operation) { return (ObjectMethod(input.Value(), operation) & 0xFF) != 0; }

void Track(RAMReference, RAMReference, RAMReference input) {
  gTracks.emplace_back();
  Tracking& track = gTracks.back();
  track.inputClass = Object_ClassNumberOfObject(input);
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(HostWord(&track.start)));
  for (int calls = 0; calls < 8; ++calls) {
    track.latest.push_back(Latest(input));
    track.waiting.push_back(Waiting());
    const bool done = Ask(input, kDoneOperation);
    track.waiting.push_back(Waiting());
    if (done) break;
  }
  track.latestOptionKey = Ask(input, kLatestOptionKeyOperation);
  track.anyOptionKey = Ask(input, kAnyOptionKeyOperation);
  if (gPressAgainWhenDone) {
    gPressAgainWhenDone = false;
    WindowButtonDown(200, 101, Host::kLeftButtonFlag);  // the live pen moves on
    track.afterNextPress = Latest(input);
    WindowButtonUp(200, 101, 0);
  }
}

void AnyTarget(RAMReference, RAMReference* tool, RAMReference* target) {
  *tool = *target = iCurrentTool;
}

class WindowsMouseInputTest : public ::testing::Test {
 protected:
  WindowsMouseInputTest() {
    gLoop = &loop;
    SetPumpedLoop(&loop, &DispatchPen);
    PowerOnSimulatedDevice();
    InstallRecordingToolHooks();
    // Scenes stand for the tool and its target.
    iCurrentTool = Object_NewTransient(ClassNumber(277), 0);
    target = Object_NewTransient(ClassNumber(277), 0);
    SetToolTarget(target);
    gPressAgainWhenDone = false;
    gTracks.clear();
  }
  ~WindowsMouseInputTest() override {
    EnterToolRoutines();
    ResetToolRecord();
    SetPumpedLoop(nullptr, nullptr);
    gLoop = nullptr;
  }
  void Queue(MessageKind kind, int32_t x, int32_t y, uint32_t flags) { loop.Post({kind, 0, x, y, flags}); }
  static void TrackLikeATool() { SetTouchToolHooks({&AnyTarget, &Track}); }

  SimulatorWorld world;
  Host::EventLoop loop;
  RAMReference target;
};

TEST_F(WindowsMouseInputTest, ThePenClassIsInTheImageWithItsMethodsInOrder) {
  // The linked class binds each of the module's methods to its routine.
  const LinkedSystemClass* linked = FindLinkedSystemClass(kWindowsMouseInputClass);
  ASSERT_NE(linked, nullptr);
  ASSERT_EQ(linked->operations.size(), WindowsMouseInputOperations().size());
  for (const SystemMethod& method : WindowsMouseInputOperations()) {
    const auto found = std::find_if(linked->operations.begin(), linked->operations.end(),
                                    [&](const MethodEntry& entry) { return entry.Number() == method.number; });
    ASSERT_NE(found, linked->operations.end()) << method.number;
    EXPECT_GE(method.code, kFirstNamedRoutineCode) << method.number << ": entered by name";
    EXPECT_EQ(found->codeAddress, method.code) << method.number;
  }
  ASSERT_FALSE(linked->implementation.empty());
  EXPECT_EQ(linked->implementation.front(), 197u) << "a TouchInput";
}

TEST_F(WindowsMouseInputTest, APressStartsAtItsUnitPoint) {
  TrackLikeATool();
  struct Row {
    int32_t x, y;
    Dot start;
  } rows[] = {{0, 1, {0, 0}}, {-5, 10, {0, 9 * 256}}, {600, 2, {479 * 256, 256}}, {12, 400, {12 * 256, 399 * 256}}};
  for (const Row& row : rows) {
    Queue(MessageKind::kButtonUp, row.x, row.y, 0);
    WindowButtonDown(row.x, row.y, Host::kLeftButtonFlag);
    ASSERT_FALSE(gTracks.empty());
    const Tracking& track = gTracks.back();
    EXPECT_EQ(track.inputClass, kWindowsMouseInputClass);
    EXPECT_EQ(track.start, row.start) << row.x << ", " << row.y;
  }
}

TEST_F(WindowsMouseInputTest, MovesAndTheReleaseReachTheInputOneMessageADone) {
  TrackLikeATool();
  gPressAgainWhenDone = true;
  Queue(MessageKind::kMouseMove, 30, 41, Host::kLeftButtonFlag);
  Queue(MessageKind::kMouseMove, 35, 46, Host::kLeftButtonFlag);
  Queue(MessageKind::kButtonUp, 40, 51, 0);
  WindowButtonDown(20, 31, Host::kLeftButtonFlag);
  ASSERT_EQ(gTracks.size(), 2u) << "the press inside the tracking queued the next input";
  const Tracking& track = gTracks.front();
  EXPECT_EQ(track.inputClass, kWindowsMouseInputClass) << "the press, the moves and the release are one input";
  EXPECT_EQ(track.start, (Dot{20 * 256, 30 * 256}));
  // LatestPoint's Done took the first move, Done the second, the next
  // LatestPoint the release; the last Done found the input done.
  EXPECT_EQ(track.waiting, (std::vector<size_t>{2, 1, 0, 0}));
  EXPECT_EQ(track.latest, (std::vector<Dot>{{30 * 256, 40 * 256}, {40 * 256, 50 * 256}}));
  ASSERT_TRUE(track.afterNextPress.has_value());
  EXPECT_EQ(*track.afterNextPress, (Dot{40 * 256, 50 * 256})) << "the stored point, not the live one";
  EXPECT_EQ(LivePen().x, 200);
}

TEST_F(WindowsMouseInputTest, ControlLetGoBeforeTheReleaseLeavesOnlyAnyOptionKey) {
  TrackLikeATool();
  struct Row {
    const char* what;
    uint32_t moveFlags, releaseFlags;
    bool latest, any;
  } rows[] = {
      {"let go before the release", Host::kLeftButtonFlag, 0, false, true},
      {"held through the release", Host::kLeftButtonFlag | Host::kControlKeyFlag, Host::kControlKeyFlag, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Queue(MessageKind::kMouseMove, 12, 12, row.moveFlags);
    Queue(MessageKind::kButtonUp, 12, 12, row.releaseFlags);
    WindowButtonDown(10, 10, Host::kLeftButtonFlag | Host::kControlKeyFlag);
    ASSERT_FALSE(gTracks.empty());
    EXPECT_EQ(gTracks.back().latestOptionKey, row.latest);
    EXPECT_EQ(gTracks.back().anyOptionKey, row.any);
  }
  // Without Ctrl at the press nothing is set.
  Queue(MessageKind::kButtonUp, 12, 12, 0);
  WindowButtonDown(10, 10, Host::kLeftButtonFlag);
  EXPECT_FALSE(gTracks.back().latestOptionKey);
  EXPECT_FALSE(gTracks.back().anyOptionKey);
}

TEST_F(WindowsMouseInputTest, ObjectAtAsksTheToolAndReportsAPointOutsideTheScreen) {
  struct Row {
    int32_t h, v;
    bool outside;
  } rows[] = {{100, 100, false}, {100, 0, true}, {5, 321, true}};
  for (const Row& row : rows) {
    ClearDebugLog();
    EXPECT_EQ(HostObjectAt(row.h, row.v), target) << row.h << ", " << row.v;
    const bool reported = std::any_of(DebugLogLines().begin(), DebugLogLines().end(), [](const std::string& line) {
      return line.ends_with("BoxBoundsDot(&screenBox, &startPoint)");
    });
    EXPECT_EQ(reported, row.outside) << row.h << ", " << row.v;
  }
}

TEST_F(WindowsMouseInputTest, HostPointsAndUnitsConvertBothWays) {
  struct Row {
    int32_t h, v;
    int32_t unitH, unitV;
  } rows[] = {{0, 1, 0, 0}, {479, 320, 479 * 256, 319 * 256}, {7, 0, 7 * 256, -256}};
  for (const Row& row : rows) {
    int32_t uh, uv, h, v;
    HostPointToDot(row.h, row.v, &uh, &uv);
    EXPECT_EQ(uh, row.unitH);
    EXPECT_EQ(uv, row.unitV);
    DotToHostPoint(uh, uv, &h, &v);
    EXPECT_EQ(h, row.h);
    EXPECT_EQ(v, row.v);
  }
}

// The pen's raw reading is what the chip revision's converter reads at the
// pixel pressed: the revision's default bounds, worked out by hand at the
// calibration pad's three targets (23 pixels in from the corners, and the
// centre).
TEST_F(WindowsMouseInputTest, ThePensRawStartPointIsTheChipRevisionsReadingAtThePixel) {
  struct Row {
    uint32_t revision;
    Dot pixel;
    Dot raw;
  } rows[] = {
      // Revision 0: 136 ... 959 across, 212 ... 885 down.
      {0, {23, 23}, {175, 260}},   {0, {457, 297}, {919, 836}}, {0, {240, 160}, {547, 548}},
      // Revision 3: 148 ... 1023 and 191 ... 1023.
      {3, {23, 23}, {189, 250}},   {3, {457, 297}, {981, 963}}, {3, {240, 160}, {585, 607}},
  };
  const uint32_t revision = Board::TouchChipRevision();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "revision " << row.revision << " at " << row.pixel.h << ", " << row.pixel.v);
    Board::SetTouchChipRevision(row.revision);
    int32_t x = 0, y = 0;
    DotToHostPoint(row.pixel.h * 256, row.pixel.v * 256, &x, &y);
    const RAMReference input = NewWindowsMouseInput(x, y, false, false);
    Dot start, raw;
    ObjectMethod(input.Value(), kStartPointOperation, Arguments(&start));
    ASSERT_EQ(start, (Dot{row.pixel.h * 256, row.pixel.v * 256}));
    ObjectMethod(input.Value(), kRawStartPointOperation, Arguments(&raw));
    EXPECT_EQ(raw, row.raw);
  }
  Board::SetTouchChipRevision(revision);
}

}  // namespace
