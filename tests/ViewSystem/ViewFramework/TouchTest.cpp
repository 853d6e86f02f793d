/*
 * Drives touch handling through real views while a scripted input stands in for the pen. The base
 * fixture registers native routines that answer from one global script and append what they were
 * asked to a global event list; a test fills the script, sends the view an operation, then
 * compares the events or the resulting geometry. Derived fixtures reuse that world for taps made
 * by code, for typed keys offered to subviews, and for stretching. Because the routines work on
 * globals, the fixture constructors reset them, and the tests reset them again between table rows.
 */
#include "ViewSystem/ViewFramework/Touch.h"

#include <gtest/gtest.h>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Input/InputQueue.h"
#include "Platform/Board/SystemControllerClock.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewWorld.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Dots and boxes count 256 units to a pixel, so 100 * P is 100 pixels and the movement limit of
// 5120 tested below is 20 pixels.
constexpr int32_t P = 256;
constexpr ClassNumber kScriptedTouchClass{1504};
constexpr ClassNumber kToolClass{179};
constexpr OperationNumber kIsWritingOrTouchTool{0xf7d};

// What the scripted touch input answers: the sample it is at.
struct Script {
  // startTime and start are read from here in both modes. now, latest and done are used only while
  // samples is empty.
  uint32_t startTime = 0;
  uint32_t now = 0;
  Dot start{};
  Dot latest{};
  bool done = false;
  bool writingTool = false;
  // When there are samples, the input answers the one it is at, and each
  // question whether it is done moves it on to the next (the last stays).
  struct Sample {
    uint32_t time;
    Dot point;
    bool done;
  };
  std::vector<Sample> samples;
  // Index of the current sample, meaningful only while samples is not empty. Assigning a fresh
  // Script rewinds it along with the rest.
  size_t at = 0;
  const Sample* Current() const { return samples.empty() ? nullptr : &samples[at]; }
};
// The native routines are lambdas without captures, so whatever they answer or record has to be
// reachable as a global.
Script gScript;
// What the recording view, its sounds and the fake song were asked, in order.
std::vector<std::string> gEvents;
bool gSongPlaying = false;

constexpr ClassNumber kRecordingViewClass{1505};
constexpr ClassNumber kFakeSoundClass{1506};
constexpr ClassNumber kMIDISongClass{449};
constexpr OperationNumber kPlaySound{0x92}, kStopSound{0x327}, kIsThisPlaying{0x3b00};
// Each code is the key under which a routine is registered and the value a class's method entry
// refers to, so the codes used by one fixture and its base must differ.
constexpr CodeWord kRecordAction = SystemCode(10457), kRecordPressing = SystemCode(10458),
                   kRecordPlaySound = SystemCode(10459), kRecordStop = SystemCode(10460),
                   kSongIsPlaying = SystemCode(10461);
constexpr CodeWord kInputTime = SystemCode(10451), kStartTime = SystemCode(10452), kDone = SystemCode(10453),
                   kLatest = SystemCode(10454), kStart = SystemCode(10455), kWriting = SystemCode(10456);

// Points are returned through the caller's pointer: the first argument word is the host address of
// a Dot, and the returned word carries nothing.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class TouchTest : public ViewWorld, public ::testing::Test {
 protected:
  // Registers the routines, defines the classes whose methods name them, and only then creates the
  // input and the tool, whose classes must exist by that time.
  TouchTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kInputTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gScript.Current() ? gScript.Current()->time : gScript.now;
    });
    R::RegisterSystemRoutine(kStartTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gScript.startTime;
    });
    // Asking whether the touch is done is what moves time on. A caller that wants the time or
    // point belonging to an answer must read it before asking; afterwards it sees the next sample.
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Script::Sample names the struct even though the fixture has a method called Script,
      // because the lookup of a name before :: ignores functions.
      if (const Script::Sample* sample = gScript.Current()) {
        // The flag is read before the index moves, so the answer belongs to the sample just left.
        // The index stops at the last sample, which keeps answering that the touch is done.
        const bool done = sample->done;
        if (gScript.at + 1 < gScript.samples.size()) ++gScript.at;
        return done ? 1 : 0;
      }
      return gScript.done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gScript.Current() ? gScript.Current()->point : gScript.latest);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gScript.start);
    });
    R::RegisterSystemRoutine(kWriting, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gScript.writingTool ? 1 : 0;
    });
    std::vector<MethodEntry> input = {
        NativeEntry(kDoneOperation.Value(), kDone), NativeEntry(kInputTimeOperation.Value(), kInputTime),
        NativeEntry(kStartTimeOperation.Value(), kStartTime), NativeEntry(kLatestPointOperation.Value(), kLatest),
        NativeEntry(kStartPointOperation.Value(), kStart)};
    // Puts the entries in ascending operation number before the class is defined, so the list
    // above need not be written in that order.
    std::sort(input.begin(), input.end(), [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kScriptedTouchClass, {.precedence = {1}, .operations = input});
    // Instances have no fields of their own: any object of this class answers from gScript,
    // whichever instance is asked.
    world.SetFixedWords(kScriptedTouchClass, 0);
    // The system's touch inputs, for taps made by code.
    world.SetFixedWords(kTouchInputClass, kTouchInputFixedWords);
    // The tool answers a single question, whether it is a writing or touch tool, from the script,
    // so a test can switch its kind without making another tool.
    world.classes.DefineClass(kToolClass, {.precedence = {1}, .operations = {NativeEntry(kIsWritingOrTouchTool.Value(), kWriting)}});
    world.SetFixedWords(kToolClass, 0);
    R::RegisterSystemRoutine(kRecordAction, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Action");
      return 0;
    });
    // Only the low byte of the second argument is tested, as the flag for inside or outside.
    R::RegisterSystemRoutine(kRecordPressing, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back((a.words[1] & 0xFF) != 0 ? "Pressing inside" : "Pressing outside");
      return 0;
    });
    R::RegisterSystemRoutine(kRecordPlaySound, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("PlaySound");
      return 0;
    });
    // Only records the request. gSongPlaying stays as the test set it, so a song still counts as
    // playing after it was stopped.
    R::RegisterSystemRoutine(kRecordStop, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Stop");
      return 0;
    });
    R::RegisterSystemRoutine(kSongIsPlaying, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSongPlaying ? 1 : 0;
    });
    world.classes.DefineClass(kRecordingViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_Pressing.Value(), kRecordPressing),
                                              NativeEntry(operation_Action.Value(), kRecordAction)}});
    world.SetFixedWords(kRecordingViewClass, kViewWords);
    // The plain sound can only be played; stopping and being asked whether it plays are defined
    // for the song class alone.
    world.classes.DefineClass(kFakeSoundClass, {.precedence = {1}, .operations = {NativeEntry(kPlaySound.Value(), kRecordPlaySound)}});
    world.SetFixedWords(kFakeSoundClass, 0);
    world.classes.DefineClass(kMIDISongClass, {.precedence = {1},
                                               .operations = {NativeEntry(kPlaySound.Value(), kRecordPlaySound),
                                                              NativeEntry(kStopSound.Value(), kRecordStop),
                                                              NativeEntry(kIsThisPlaying.Value(), kSongIsPlaying)}});
    world.SetFixedWords(kMIDISongClass, 0);
    gEvents.clear();
    gSongPlaying = false;
    input_ = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    tool_ = Object_NewNear(kToolClass, transientCluster, 0);
    iCurrentTool = tool_;
    CentreScreen();
    gScript = {};
  }
  // The current tool is set outside the fixture's own members, so it is cleared here rather than
  // left referring to an object of this test's world.
  ~TouchTest() override { iCurrentTool = nilObject; }

  // A touch whose samples are (milliseconds after the start, point), the
  // last one with the pen up.
  void Script(std::vector<std::pair<uint32_t, Dot>> samples, uint32_t startTime = 1000) {
    gScript = {};
    gScript.startTime = startTime;
    gScript.start = samples.front().second;
    for (size_t i = 0; i < samples.size(); ++i)
      gScript.samples.push_back({startTime + samples[i].first, samples[i].second, i + 1 == samples.size()});
  }
  // Sends the whole touch to the view and hands back the reference it answers, which the tests
  // expect to be the view itself.
  RAMReference Touch(RAMReference view) {
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_Touch, Arguments(input_.Value()))));
  }
  // Adds bits to the flags and clears none, so a view that needs different flags for the next case
  // has to be a new one.
  static void SetFlag(RAMReference view, uint32_t mask) {
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | mask);
  }

  uint32_t Kind(RAMReference view) {
    return uint32_t(ObjectMethod(view.Value(), operation_TouchKind, Arguments(input_.Value())));
  }

  RAMReference input_, tool_;
};

// Checks the decision for a single moment of a touch, on both sides of each limit: 499 and 500 ms
// without a writing tool, 119999 and 120000 ms with one, and movement just under and exactly at
// 5120.
TEST_F(TouchTest, TouchKindDecidesByTheViewsCriteriaTheToolAndTheUnsignedTimeSinceTheStart) {
  const RAMReference shown = NewView(screen, {0, 0}, {100 * P, 100 * P});
  const RAMReference hidden = NewView(screen, {0, 0}, {100 * P, 100 * P});
  Send(hidden, operation_SetVisible, 0);
  // Without a superview the view is not on the screen, which the last row needs.
  const RAMReference offScreen = NewView(nilObject, {0, 0}, {100 * P, 100 * P});
  enum Where { kShown, kHidden, kOffScreen };
  struct Case {
    const char* what;
    Where where;
    bool writing;
    int32_t elapsed;  // milliseconds from the start; negative: a sample from before it
    Dot moved;
    bool done;
    uint32_t kind;
  };
  // The limit is on straight-line distance and the limit itself already counts as moved: 3072 and
  // 4096 are 12 and 16 pixels, giving exactly 20 pixels or 5120 units, while 3072 and 4095 stay
  // just below.
  const Case cases[] = {
      {"released at once", kShown, false, 0, {0, 0}, true, kTouchTap},
      {"released just before the tap time, moved just under the limit", kShown, false, 499, {3072, 4095}, true,
       kTouchTap},
      {"held, not yet long enough", kShown, false, 499, {0, 0}, false, kTouchUndecided},
      {"held for the tap time", kShown, false, 500, {0, 0}, false, kTouchPress},
      {"held for the tap time, released", kShown, false, 500, {0, 0}, true, kTouchPress},
      {"moved the largest tap movement (diagonally)", kShown, false, 100, {3072, 4096}, false, kTouchPress},
      {"moved back and left", kShown, false, 100, {-5120, 0}, true, kTouchPress},
      {"writing tool, a long tap", kShown, true, 10000, {0, 0}, true, kTouchTap},
      {"writing tool, held just under two minutes", kShown, true, 119999, {0, 0}, false, kTouchUndecided},
      {"writing tool, held two minutes", kShown, true, 120000, {0, 0}, false, kTouchPress},
      {"writing tool, moved", kShown, true, 100, {0, 5120}, false, kTouchPress},
      {"a sample before the start: no movement test", kShown, false, -5, {6000, 0}, false, kTouchUndecided},
      {"an invisible view", kHidden, false, 1000, {6000, 0}, false, kTouchTap},
      {"a view off the screen", kOffScreen, false, 1000, {6000, 0}, false, kTouchTap},
  };
  // Away from the wrap, and with the start just below the 32-bit wrap of the
  // millisecond clock, so that start + limit wraps.
  for (uint32_t startTime : {1000u, 0xFFFFFFFFu - 100u}) {
    for (const Case& c : cases) {
      // The samples stay empty, so now, latest and done answer directly and asking about done
      // advances nothing. The order in which the view asks its questions cannot change the result.
      gScript = {};
      gScript.startTime = startTime;
      // The sum wraps on purpose. From 1000, an elapsed time of -5 gives 995; from 0xFFFFFF9B, 500
      // gives 399, a sample whose number is smaller than the start although it is later.
      gScript.now = startTime + uint32_t(c.elapsed);
      gScript.start = {50 * P, 50 * P};
      gScript.latest = {gScript.start.h + c.moved.h, gScript.start.v + c.moved.v};
      gScript.done = c.done;
      gScript.writingTool = c.writing;
      // Hidden and off-screen views are expected to answer a tap even for 1000 ms and a movement
      // of 6000, values that would make a press on the shown view.
      const RAMReference view = c.where == kShown ? shown : c.where == kHidden ? hidden : offScreen;
      EXPECT_EQ(Kind(view), c.kind) << c.what << " from " << startTime;
    }
  }
}

// With no current tool, 510 - 10 is exactly 500 ms, which is enough for a press. Start and latest
// are both zero here, so movement plays no part.
TEST_F(TouchTest, WithoutAToolTheShortTapTimeHoldsAndTheCriteriaAreViewables) {
  const RAMReference shown = NewView(screen, {0, 0}, {100 * P, 100 * P});
  iCurrentTool = nilObject;
  gScript.startTime = 10;
  gScript.now = 510;
  EXPECT_EQ(Kind(shown), kTouchPress);
  uint32_t a = 0, b = 0;
  int32_t c = 0;
  // The three criteria come back through host addresses, so the variables must outlive the call.
  // They match the limits in the table above: long time, short time and movement.
  ObjectMethod(shown.Value(), operation_TapPressCriteria, Arguments(HostWord(&a), HostWord(&b), HostWord(&c)));
  EXPECT_EQ(a, 120000u);
  EXPECT_EQ(b, 500u);
  EXPECT_EQ(c, 5120);
}

TEST_F(TouchTest, ATouchTapsOrPressesAndTheActionRunsOnlyForATapOrAReleaseInside) {
  // in and near are 10 pixels apart, under the 20-pixel limit, so going between them does not
  // itself make a press. out is 160 pixels from in and does so at once.
  const Dot in{240 * P, 160 * P}, near{250 * P, 160 * P}, out{400 * P, 160 * P};
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<std::pair<uint32_t, Dot>> samples;
    std::vector<std::string> events;
  };
  // The expected events include one Pressing entry per report, so a change in how often a view is
  // told about the press shows up here as well as a change in the final Action.
  const Case cases[] = {
      {"a quick tap", 0, {{0, in}, {100, in}}, {"Action"}},
      {"a press released inside", 0, {{0, in}, {300, in}, {600, near}, {700, near}},
       {"Pressing inside", "Pressing inside", "Action"}},
      {"a press that leaves and comes back", 0, {{0, in}, {600, in}, {650, out}, {680, in}, {700, in}},
       {"Pressing outside", "Pressing inside", "Pressing inside", "Pressing inside", "Action"}},
      {"a press released outside", 0, {{0, in}, {600, in}, {700, out}}, {"Pressing outside", "Pressing outside"}},
      {"a move makes a press at once", 0, {{0, in}, {10, out}, {20, out}}, {"Pressing outside", "Pressing outside"}},
      {"acting on the downstroke taps before any sample is judged", view_flags::kActOnDownstroke,
       {{0, in}, {5000, out}}, {"Action"}},
      {"an untouchable view ignores the touch", view_flags::kUntouchable, {{0, in}, {100, in}}, {}},
  };
  for (const Case& c : cases) {
    // Each row gets a new view because flags are only ever added to it. It is unlinked at the end
    // so that the next row's view does not share the screen with it.
    const RAMReference view = NewView(screen, {0, 0}, {100 * P, 100 * P}, kRecordingViewClass);
    SetFlag(view, c.flags);
    Script(c.samples);
    gEvents.clear();
    // The view answers itself in each row, the untouchable one included; that the touch was
    // ignored shows only in the empty event list.
    EXPECT_EQ(Touch(view), view) << c.what;
    EXPECT_EQ(gEvents, c.events) << c.what;
    Viewable_Unlink(view);
  }
}

// The song rows differ only in gSongPlaying, which decides between PlaySound and Stop. Action
// follows in both, so stopping a song does not use up the tap.
TEST_F(TouchTest, ATapPlaysTheSoundThenActsAndStopsAPlayingSongInsteadOfRestartingIt) {
  const RAMReference view = NewView(screen, {0, 0}, {100 * P, 100 * P}, kRecordingViewClass);
  const RAMReference sound = Object_NewNear(kFakeSoundClass, transientCluster, 0);
  const RAMReference song = Object_NewNear(kMIDISongClass, transientCluster, 0);
  struct Case {
    const char* what;
    RAMReference sound;
    bool playing;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"no sound", nilObject, false, {"Action"}},
      {"a sound", sound, false, {"PlaySound", "Action"}},
      {"a song not playing", song, false, {"PlaySound", "Action"}},
      {"a song playing", song, true, {"Stop", "Action"}},
  };
  for (const Case& c : cases) {
    // One view serves all the rows, so its sound is written each time, nil included, to replace
    // what the row before left there.
    WriteReferenceField(view, _Viewable_sound_fixedOffset_, c.sound);
    gSongPlaying = c.playing;
    gEvents.clear();
    // 50 ms without movement is well inside the tap limits, so each row takes the tap path.
    Script({{0, {240 * P, 160 * P}}, {50, {240 * P, 160 * P}}});
    Touch(view);
    EXPECT_EQ(gEvents, c.events) << c.what;
  }
}

// Taps made by code: a view that keeps the input it was touched with as
// it acts, and can fail instead.
constexpr ClassNumber kTapKeepingViewClass{1782};
constexpr CodeWord kKeepTheTap = SystemCode(14300);
// A copy of what the made input answered while the view acted. The input is expected to be gone
// once the tap returns, so the test can ask it nothing later.
struct KeptTap {
  uint32_t actions = 0;
  RAMReference input;
  ClassNumber inputClass{0};
  RAMReference dispatched;  // iCurrentTouchInput while acting
  Dot start{};
  bool optionKey = false, done = false;
  uint32_t startTime = 0, inputTime = 0;
  bool fail = false;
};
KeptTap gKept;

// Uses the real touch input class for the taps and keeps a scripted input as the one already being
// dispatched, which lets the tests tell the two apart by class and by reference.
class SyntheticTapTest : public TouchTest {
 protected:
  SyntheticTapTest() {
    InstallSystemExceptions(world.classes.World());
    NativeCodeTable::RegisterSystemRoutine(kKeepTheTap, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Action");
      ++gKept.actions;
      // The input the tool's tracking would be asked about is the one the
      // view is touched with.
      gKept.dispatched = iCurrentTouchInput;
      gKept.input = iCurrentTouchInput;
      gKept.inputClass = Object_ClassNumberOfObject(iCurrentTouchInput);
      ObjectMethod(iCurrentTouchInput.Value(), kStartPointOperation, Arguments(HostWord(&gKept.start)));
      gKept.optionKey = (ObjectMethod(iCurrentTouchInput.Value(), kStartOptionKeyOperation) & 0xFF) != 0;
      gKept.done = (ObjectMethod(iCurrentTouchInput.Value(), kDoneOperation) & 0xFF) != 0;
      gKept.startTime = uint32_t(ObjectMethod(iCurrentTouchInput.Value(), kStartTimeOperation));
      gKept.inputTime = uint32_t(ObjectMethod(iCurrentTouchInput.Value(), kInputTimeOperation));
      // Failing comes last, after all answers are stored, so the failing test can still look up
      // the input that was made.
      if (gKept.fail) Fail(iSilentException);
      return 0;
    });
    world.classes.DefineClass(kTapKeepingViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                     .operations = {NativeEntry(operation_Action.Value(), kKeepTheTap)}});
    world.SetFixedWords(kTapKeepingViewClass, kViewWords);
    gKept = {};
    // Moves the clock away from zero, so that a time left at the zero of a fresh KeptTap does not
    // pass for a recorded one.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(70000));
    // An input being dispatched already, which a tap made by code must give
    // back.
    outer_ = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    iCurrentTouchInput = outer_;
    // The box runs from 100 to 140 and from 60 to 90 pixels, so its centre is (120, 75), the start
    // expected from the two centre taps.
    view_ = PlaceView(screen, {100, 60, 140, 90}, kTapKeepingViewClass);
    WriteReferenceField(view_, _Viewable_sound_fixedOffset_, Object_NewNear(kFakeSoundClass, transientCluster, 0));
  }
  // Clears the dispatched input before the base destructor clears the tool.
  ~SyntheticTapTest() override { iCurrentTouchInput = nilObject; }

  RAMReference outer_, view_;
};

TEST_F(SyntheticTapTest, ATapMadeByCodeIsADoneTouchAtTheDotThatTapsTheViewAndIsGoneAfterwards) {
  struct Case {
    const char* what;
    OperationNumber operation;
    Dot dot;  // for TapHere
    bool optionKey;
    Dot expectedStart;
  };
  const Dot origin{120 * P, 75 * P};
  // The first TapHere dot, (400, 10), lies outside the view's box and must still reach its Action:
  // the dot is reported as given, not moved into the view.
  const Case cases[] = {
      {"TapCenter", operation_TapCenter, {}, false, origin},
      {"OptionTapCenter", operation_OptionTapCenter, {}, true, origin},
      {"TapHere with the option key, away from the view", operation_TapHere, {400 * P, 10 * P}, true,
       {400 * P, 10 * P}},
      {"TapHere without it", operation_TapHere, {101 * P, 61 * P}, false, {101 * P, 61 * P}},
  };
  for (const Case& c : cases) {
    gKept = {};
    gEvents.clear();
    // Read before the tap and compared for equality afterwards, so the check relies on the clock
    // standing still during the call.
    const uint32_t now = Now();
    if (c.operation == operation_TapHere)
      ObjectMethod(view_.Value(), c.operation, Arguments(HostWord(&c.dot), c.optionKey ? 1 : 0));
    else
      ObjectMethod(view_.Value(), c.operation);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"PlaySound", "Action"})) << c.what << ": a tap, sound first";
    EXPECT_EQ(gKept.inputClass, kTouchInputClass) << c.what;
    EXPECT_NE(gKept.dispatched, outer_) << c.what;
    EXPECT_EQ(gKept.start, c.expectedStart) << c.what;
    EXPECT_EQ(gKept.optionKey, c.optionKey) << c.what;
    EXPECT_TRUE(gKept.done) << c.what;
    EXPECT_EQ(gKept.startTime, now) << c.what;
    EXPECT_EQ(gKept.inputTime, now) << c.what << ": it ended as it began";
    EXPECT_EQ(iCurrentTouchInput, outer_) << c.what << ": the dispatched input is back";
    // gKept.input holds only a reference, and the question is whether an object still exists
    // behind it.
    EXPECT_FALSE(Object_HasObject(gKept.input.Value())) << c.what << ": the made input is destroyed";
  }
  // A view off the screen taps at once as well.
  Viewable_Unlink(view_);
  // Resets the count, so that exactly one action below belongs to the tap on the unlinked view.
  gKept = {};
  ObjectMethod(view_.Value(), operation_TapCenter);
  EXPECT_EQ(gKept.actions, 1u);
}

// The same cleanup must happen when the Action leaves by an exception: Try returns what was
// raised, and actions being 1 shows that the failure came from inside the tap.
TEST_F(SyntheticTapTest, ATapWhoseActionFailsGivesTheDispatchedInputBackAndDestroysTheMadeOne) {
  gKept.fail = true;
  const RAMReference failure = Try([&] { ObjectMethod(view_.Value(), operation_TapCenter); });
  EXPECT_EQ(failure, iSilentException);
  EXPECT_EQ(gKept.actions, 1u);
  EXPECT_EQ(iCurrentTouchInput, outer_);
  EXPECT_FALSE(Object_HasObject(gKept.input.Value()));
}

// Typed keys offered down the tree: views that take keys by the number
// they answer, one that accepts typing itself (the system's mixin), and
// plain views between.
constexpr ClassNumber kKeyTakingViewClass{1783};
constexpr ClassNumber kTypingTargetViewClass{1784};
constexpr ClassNumber kAcceptsTypingClass{345};
constexpr CodeWord kTakeKeys = SystemCode(14301);
std::vector<std::string> gOffers;
// Looked up with operator[], which adds an empty name and a count of 0 for an unknown view. A view
// missing from the map therefore refuses the keys.
std::map<uint32_t, std::pair<std::string, uint32_t>> gTakers;  // view -> name, keys taken

class TypeKeysTest : public TouchTest {
 protected:
  TypeKeysTest() {
    NativeCodeTable::RegisterSystemRoutine(kTakeKeys, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Both here and where takers are entered, the reference is turned into its direct ID, so the
      // lookup does not depend on which reference to the view the method received.
      const auto& [name, taken] = gTakers[Object_DirectID(RAMReference(uint32_t(s))).Value()];
      // The keys arrive as a host address of 16-bit units with their count in the second word.
      // Three keys abc offered to front are logged as "front 3 from a".
      const uint16_t* keys = reinterpret_cast<const uint16_t*>(uintptr_t(a.words[0]));
      gOffers.push_back(name + " " + std::to_string(a.words[1]) + " from " + char(keys[0]));
      return taken;
    });
    const std::vector<MethodEntry> takes = {NativeEntry(operation_TypeKeys.Value(), kTakeKeys)};
    world.classes.DefineClass(kKeyTakingViewClass, {.precedence = {kViewableClass.Value(), 1}, .operations = takes});
    // Typing targets use the same recording method as the other takers, so if one were asked, its
    // name would appear in gOffers.
    world.classes.DefineClass(kTypingTargetViewClass,
                              {.precedence = {kViewableClass.Value(), kAcceptsTypingClass.Value(), 1}, .operations = takes});
    world.SetFixedWords(kKeyTakingViewClass, kViewWords);
    world.SetFixedWords(kTypingTargetViewClass, kViewWords);
    gOffers.clear();
    gTakers.clear();
  }
  // Views are listed back to front by the order of creation, so the order of calls to Taker
  // decides who is asked first.
  RAMReference Taker(RAMReference superview, ClassNumber viewClass, const std::string& name, uint32_t taken) {
    const RAMReference view = NewView(viewClass, superview);
    gTakers[Object_DirectID(view).Value()] = {name, taken};
    return view;
  }
  uint32_t Type(RAMReference view, const std::u16string& keys) {
    return uint32_t(ObjectMethod(view.Value(), operation_TypeKeys, Arguments(keys.data(), uint32_t(keys.size()))));
  }
};

// The target would answer 3 and stands in front of inner, so both the answer of 1 and the absence
// of its name show that it was passed over.
TEST_F(TypeKeysTest, KeysAreOfferedFrontmostFirstPastTypingTargetsAndTheFirstTakerAnswers) {
  const std::u16string keys = u"abc";
  // Back to front: a taker of 2, a plain view holding a taker of 1, a
  // typing target that would take 3, a refuser.
  const RAMReference container = NewView(kViewableClass, screen);
  Taker(container, kKeyTakingViewClass, "back", 2);
  const RAMReference plain = NewView(kViewableClass, container);
  const RAMReference inner = Taker(plain, kKeyTakingViewClass, "inner", 1);
  Taker(container, kTypingTargetViewClass, "target", 3);
  Taker(container, kKeyTakingViewClass, "front", 0);
  EXPECT_EQ(Type(container, keys), 1u) << "the plain view passes them on to its own subviews";
  EXPECT_EQ(gOffers, (std::vector<std::string>{"front 3 from a", "inner 3 from a"}));

  // With the inner taker refusing, the back one is asked last.
  gTakers[Object_DirectID(inner).Value()].second = 0;
  gOffers.clear();
  EXPECT_EQ(Type(container, keys), 2u);
  EXPECT_EQ(gOffers, (std::vector<std::string>{"front 3 from a", "inner 3 from a", "back 3 from a"}));

  // No subview takes them, or there is none.
  gTakers.clear();
  // inner is still a subview of plain, but with the map cleared it answers 0, so this covers a
  // refusal by the only subview.
  EXPECT_EQ(Type(plain, keys), 0u);
  EXPECT_EQ(Type(NewView(kViewableClass, screen), keys), 0u);
}

// Stretching follows the same scripted touches.
constexpr ClassNumber kOrientedViewClass{1509};
constexpr CodeWord kGetOrientation = SystemCode(10465), kSetOrientation = SystemCode(10466);
uint32_t gOrientation = 0;

class StretchingTest : public TouchTest {
 protected:
  StretchingTest() {
    NativeCodeTable::RegisterSystemRoutine(kGetOrientation, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOrientation;
    });
    NativeCodeTable::RegisterSystemRoutine(kSetOrientation, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Keeps the low three bits of the orientation; the getter then answers them from the same
      // global.
      gOrientation = uint32_t(a.words[0]) & 7;
      return 0;
    });
    world.classes.DefineClass(kOrientedViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_Orientation.Value(), kGetOrientation),
                                              NativeEntry(operation_SetOrientation.Value(), kSetOrientation)}});
    world.SetFixedWords(kOrientedViewClass, kViewWords);
    gOrientation = 0;
  }
  static Box Pixels(Box b) { return {b.left * P, b.top * P, b.right * P, b.bottom * P}; }
};

// Checks the final box of a whole drag, the flips reported as orientation, and that a subview is
// not carried along.
TEST_F(StretchingTest, AStretchMovesTheNearerEdgesFlipsAcrossTheOppositeOneAndKeepsTheSizeWithinItsLimits) {
  struct Case {
    const char* what;
    bool centered;
    std::vector<std::pair<uint32_t, Dot>> samples;  // pixels
    Box expected;                                    // pixels
    uint32_t orientation;
  };
  // The view is (200, 100) to (300, 160); every stretch starts near its
  // right-bottom corner.
  const Case cases[] = {
      {"across the left edge, then on from it", false, {{0, {290, 150}}, {10, {150, 150}}, {20, {120, 150}}},
       {130, 100, 200, 160}, kMirroredAcrossVertical},
      {"across the top edge", false, {{0, {290, 150}}, {10, {290, 40}}}, {200, 50, 300, 100},
       kMirroredAcrossHorizontal},
      {"wider than the largest size", false, {{0, {290, 150}}, {10, {1500, 150}}}, {200, 100, 1224, 160}, 0},
      {"narrower than the smallest size", false, {{0, {290, 150}}, {10, {195, 150}}}, {200, 100, 212, 160}, 0},
      {"a centred view grows both ways and keeps its centre", true, {{0, {290, 150}}, {10, {1500, 150}}},
       {-262, 100, 762, 160}, 0},
      {"a centred view at the smallest size", true, {{0, {290, 150}}, {10, {242, 150}}}, {244, 100, 256, 160}, 0},
  };
  for (const Case& c : cases) {
    const RAMReference view = PlaceView(screen, {200, 100, 300, 160}, kOrientedViewClass);
    const RAMReference subview = PlaceView(view, {210, 110, 220, 120});
    if (c.centered) SetFlag(view, view_flags::kCentered);
    const Box subviewBefore = ContentBox(subview);
    // The orientation is a global and not part of the view, so a flip in the row before would
    // otherwise carry over to this new view.
    gOrientation = 0;
    std::vector<std::pair<uint32_t, Dot>> samples;
    // Points are scaled to units here, while the times stay in milliseconds.
    for (const auto& [time, dot] : c.samples) samples.push_back({time, {dot.h * P, dot.v * P}});
    Script(samples);
    ObjectMethod(view.Value(), operation_StretchTrack, Arguments(input_.Value()));
    EXPECT_EQ(ContentBox(view), Pixels(c.expected)) << c.what;
    EXPECT_EQ(gOrientation, c.orientation) << c.what;
    EXPECT_EQ(ContentBox(subview), subviewBefore) << c.what << ": the subview keeps its place";
    Viewable_Unlink(view);
  }
}

}  // namespace
