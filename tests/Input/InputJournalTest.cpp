// Input journals: a journal stamp's tap starts a playback actor that queues
// each recorded touch at its recorded offset (or, played fast, as soon as
// the one before it was released), announces the time a fast playback
// took, and destroys the copy of the list it played.
#include "Input/InputJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Input/InputQueueMonitor.h"
#include "Input/KeyInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Input/RecordedInput.h"
#include "TouchWorld.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Input/InputCodeWords.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"

namespace {

using namespace touch_world;

// The announcement's part: its text, its flag and its Announce recorded;
// the text layer's NewTextFromLiteral makes an object and records the
// characters.
inline constexpr ClassNumber kAnnouncementClass{1388};
inline constexpr CodeWord kSetInfoCode = SystemCode(5280);
inline constexpr CodeWord kFlagCode = SystemCode(5281);
inline constexpr CodeWord kAnnounceCode = SystemCode(5282);
inline constexpr CodeWord kNewTextCode = SystemCode(5283);
// A queue that fails every QueueInput.
inline constexpr ClassNumber kFailingQueueClass{1389};
inline constexpr CodeWord kFailingQueueCode = SystemCode(5284);
RAMReference gQueueFailure;

struct Announced {
  uint32_t announcement;
  std::string text;
  uint32_t flag;
};
struct JournalRecords {
  std::vector<std::pair<uint32_t, std::string>> texts;
  std::vector<Announced> announced;
  std::string info;
  uint32_t flag = 0;
};
JournalRecords journal;

std::string TextOf(uint32_t text) {
  for (const auto& [object, characters] : journal.texts)
    if (object == text) return characters;
  return "?";
}

class InputJournalTest : public ::testing::Test, public TouchWorld {
 protected:
  InputJournalTest() {
    world.SetFixedWords(kRecordedInputClass, kRecordedInputFixedWords);
    world.SetFixedWords(kInputQueueMonitorClass, kInputQueueMonitorFixedWords);
    DefineRecordingMonitor();
    world.SetFixedWords(kPlaybackJournalClass, kPlaybackJournalFixedWords);
    world.SetFixedWords(kJournalStampClass, kJournalStampFixedWords);
    world.SetFixedWords(kAnnouncementClass, 0);
    world.classes.DefineClass(kAnnouncementClass, {.precedence = {1},
                                                   .operations = {NativeEntry(0x3ed, kAnnounceCode),
                                                                  NativeEntry(0x70b, kFlagCode),
                                                                  NativeEntry(system_services::kSetInfoOperation.Value(), kSetInfoCode)}});
    NativeCodeTable::RegisterSystemRoutine(kSetInfoCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      journal.info = TextOf(uint32_t(a.words[0]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kFlagCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      journal.flag = uint32_t(a.words[0]);
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      journal.announced.push_back({uint32_t(self), journal.info, journal.flag});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kNewTextCode, [](ArgumentWord literal, const ArgumentWords&, uint32_t) -> ArgumentWord {
      RAMReference text = Object_NewTransient(kViewClass, 0);
      journal.texts.push_back({text.Value(), reinterpret_cast<const char*>(literal)});
      return text.Value();
    });
    IntrinsicList().SetEntry(kNewTextFromLiteralIntrinsic.Value(), TransitionVector{kNewTextCode, 0});
    world.SetFixedWords(kFailingQueueClass, 0);
    world.classes.DefineClass(kFailingQueueClass, {.precedence = {1}, .operations = {NativeEntry(0x40e, kFailingQueueCode)}});
    NativeCodeTable::RegisterSystemRoutine(kFailingQueueCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Fail(gQueueFailure);
    });
    gQueueFailure = Object_NewTransient(kViewClass, 0);
    journal = {};
    iInputQueueMonitor = Object_NewTransient(kInputQueueMonitorClass, 0);
    iScreen = Object_NewTransient(kViewClass, 0);
    iGeneralAnnouncement = Object_NewTransient(kAnnouncementClass, 0);
  }
  ~InputJournalTest() override { gQueueFailure = nilObject; }

  // The simulator's monitor, which stands in for the input queue while it
  // records: the linked class with the queue's operations and the start
  // and stop of monitoring, which the simulator host gives it.
  void DefineRecordingMonitor() {
    using SystemRoutineCode::JournalCode;
    const LinkedSystemClass* linked = FindLinkedSystemClass(kInputQueueMonitorClass);
    ASSERT_NE(linked, nullptr);
    const std::initializer_list<std::pair<OperationNumber, uint32_t>> recording = {
        {kQueueInputOperation, 4},       {kDequeueInputOperation, 5}, {kReleaseInputOperation, 6},
        {kEachPendingInputOperation, 7}, {kHasElementsOperation, 8},  {kInputQueueClearOperation, 9},
        {kStartMonitoringOperation, 10}, {kStopMonitoringOperation, 11}};
    std::vector<MethodEntry> operations = linked->operations;
    for (const auto& [operation, slot] : recording) {
      std::erase_if(operations, [&](const MethodEntry& entry) { return entry.Number() == operation.Value(); });
      operations.push_back(NativeEntry(operation.Value(), JournalCode(slot)));
    }
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kInputQueueMonitorClass, {.precedence = linked->implementation,
                                                        .extraInterfaces = linked->interfaces,
                                                        .operations = operations,
                                                        .mixinOffsets = linked->mixinOffsets});
  }

  // A list of touches recorded at these offsets from the recording's
  // start, each taking 300 ms.
  RAMReference NewRecordedList(const std::vector<uint32_t>& offsets) {
    RAMReference list = ObjectList_NewList();
    for (uint32_t offset : offsets) {
      RecordedInputParameters parameters{.nextInputSemaphore = nilObject,
                                         .startTime = kRecordedStart + offset,
                                         .startPoint = {int32_t(offset), 10},
                                         .duration = 300,
                                         .stopPoint = {int32_t(offset), 20}};
      Send(list, kAddToOperation, Arguments(Object_NewTransient(kRecordedInputClass, ArgumentWord(&parameters)).Value()));
    }
    return list;
  }
  RAMReference NewStamp(RAMReference list) {
    RAMReference stamp = Object_NewTransient(kJournalStampClass, 0);
    JournalInfo info{list, kRecordedStart};
    Send(stamp, kSetJournalStampInfoOperation, Arguments(&info));
    return stamp;
  }
  // The stamp tapped with the option key held or not.
  void Tap(RAMReference stamp, bool optionKey) {
    iCurrentTouchInput = NewTouch({1, 1}, optionKey);
    Send(stamp, kStampActionOperation);
    iCurrentTouchInput = nilObject;
  }
  static bool Finished() { return Ask(iInputQueueMonitor, kPlaybackFinishedOperation); }

  // Plays the user actor: runs the actors, then takes each queued input at
  // the moment it was queued, holds it `holdFor` ms and releases it.
  struct Taken {
    uint32_t queuedAfter;  // ms after the tap
    Dot start;
  };
  std::vector<Taken> PlayBack(uint32_t holdFor) {
    std::vector<Taken> taken;
    for (uint32_t i = 0; i < 10; ++i) {
      RunNextFromHost();
      RAMReference input(Send(iInputQueue, kDequeueInputOperation));
      if (input.IsNil()) break;
      taken.push_back({Now() - tapped, PointOf(input, kStartPointOperation)});
      Board::AdvanceClock(Board::ClockTicksForMilliseconds(holdFor));
      Send(iInputQueue, kReleaseInputOperation, Arguments(input.Value()));
    }
    return taken;
  }

  static constexpr uint32_t kRecordedStart = 40000;
  static constexpr uint32_t kYieldSlack = 3;
  uint32_t tapped = 0;
};

TEST_F(InputJournalTest, TouchesAreQueuedAtTheirRecordedOffsetsOrAsSoonAsTheOneBeforeIsReleasedWhenFast) {
  struct Case {
    const char* what;
    bool fast;
    uint32_t holdFor;
    std::vector<uint32_t> queuedAfter;
  };
  const Case cases[] = {
      {"at the offsets", false, 100, {2000, 6000}},
      {"the first held past the second's offset", false, 5000, {2000, 7000}},
      {"fast", true, 100, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.announced.clear();
    RAMReference stamp = NewStamp(NewRecordedList({2000, 6000}));
    tapped = Now();
    Tap(stamp, c.fast);
    EXPECT_FALSE(Finished());
    const std::vector<Taken> taken = PlayBack(c.holdFor);
    ASSERT_EQ(taken.size(), 2u);
    // Every yield of an actor lets a virtual millisecond pass.
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_GE(taken[i].queuedAfter, c.queuedAfter[i]) << i;
      EXPECT_LE(taken[i].queuedAfter, c.queuedAfter[i] + kYieldSlack) << i;
    }
    EXPECT_EQ(taken[0].start, (Dot{2000, 10}));
    EXPECT_EQ(taken[1].start, (Dot{6000, 10}));
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(AllEnded());
    EXPECT_EQ(journal.announced.size(), c.fast ? 1u : 0u);
  }
}

TEST_F(InputJournalTest, AFastPlaybackAnnouncesTheTimeItTook) {
  RAMReference stamp = NewStamp(NewRecordedList({2000, 6000, 9000}));
  tapped = Now();
  Tap(stamp, true);
  PlayBack(250);
  ASSERT_EQ(journal.announced.size(), 1u);
  const std::string& text = journal.announced[0].text;
  const std::string prefix = "Time: ", suffix = " milliseconds";
  ASSERT_GT(text.size(), prefix.size() + suffix.size()) << text;
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  const uint32_t elapsed = uint32_t(std::stoul(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size())));
  EXPECT_GE(elapsed, 750u) << "three inputs held 250 ms each";
  EXPECT_LE(elapsed, 750u + kYieldSlack);
  EXPECT_EQ(journal.announced[0].flag, 1u);
  EXPECT_NE(journal.announced[0].announcement, iGeneralAnnouncement.Value()) << "a copy is announced";
  PlaybackTimeText(1234);
  EXPECT_EQ(journal.texts.back().second, "Time: 1234 milliseconds");
}

TEST_F(InputJournalTest, TheStampsListSurvivesAndThePlayedCopyIsDestroyedUnlessInEditMode) {
  for (bool editMode : {false, true}) {
    SCOPED_TRACE(editMode ? "edit mode" : "playing");
    Send(iInputQueueMonitor, kSetEditModeOperation, Arguments(editMode ? 1u : 0u));
    RAMReference list = NewRecordedList({100});
    RAMReference stamp = NewStamp(list);
    tapped = Now();
    Tap(stamp, false);
    const RAMReference played(Board::Load32(Locator::Of(stamp).BlockPointer() + JournalStampFields::recordListOffset));
    EXPECT_EQ(played == list, !editMode) << "in edit mode the stamp keeps the copy";
    EXPECT_EQ(Object_HasObject(list.Value()), !editMode) << "in edit mode the old list is destroyed";
    EXPECT_EQ(PlayBack(0).size(), 1u);
    EXPECT_TRUE(Object_HasObject(played.Value())) << "the stamp's list survives the playback";
  }
}

TEST_F(InputJournalTest, APlaybackDestroysTheCopyItOwnsEvenWhenItFails) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "ending");
    RAMReference copy = ObjectList_NewList();
    RecordedInputParameters parameters{
        .nextInputSemaphore = nilObject, .startTime = kRecordedStart, .startPoint = {}, .duration = 10, .stopPoint = {}};
    Send(copy, kAddToOperation, Arguments(Object_NewTransient(kRecordedInputClass, ArgumentWord(&parameters)).Value()));
    PlaybackJournalParameters journalParameters{copy, kRecordedStart};
    const RAMReference queue = iInputQueue;
    if (fails) iInputQueue = Object_NewTransient(kFailingQueueClass, 0);
    Object_NewTransient(kPlaybackJournalClass, ArgumentWord(&journalParameters));
    RunNextFromHost();
    if (!fails) {
      EXPECT_EQ(PlayBack(0).size(), 1u);
    }
    iInputQueue = queue;
    EXPECT_TRUE(AllEnded());
    EXPECT_FALSE(Object_HasObject(copy.Value()));
    EXPECT_TRUE(Finished());
  }
}

TEST_F(InputJournalTest, AStampWithoutAListDoesNothing) {
  RAMReference stamp = NewStamp(nilObject);
  Send(iInputQueueMonitor, kSetPlaybackFinishedOperation, Arguments(1u));
  Tap(stamp, true);
  EXPECT_TRUE(Finished());
  EXPECT_FALSE(Ask(iInputQueueMonitor, kPlayFastOperation));
  EXPECT_TRUE(ReadyList().empty());
}

// Recording, the simulator's build: the monitor stands in for the queue,
// records the touches it hands out that started after the recording, and
// stopping puts a journal stamp with them on the current card.
inline constexpr ClassNumber kSceneClass{1390};
inline constexpr ClassNumber kTestStampClass{1391};
inline constexpr CodeWord kCurrentCardCode = SystemCode(5285);
inline constexpr CodeWord kSwitchContainerCode = SystemCode(5286);
inline constexpr CodeWord kDirtyShowCode = SystemCode(5287);

struct Placed {
  uint32_t stamp, container;
  bool shown;
};
RAMReference gCurrentCard;
std::vector<Placed> gPlaced;

class JournalRecordingTest : public InputJournalTest {
 protected:
  JournalRecordingTest() {
    world.SetFixedWords(kKeyInputClass, kKeyInputFixedWords);
    world.SetFixedWords(kSceneClass, 0);
    world.SetFixedWords(kTestStampClass, kJournalStampFixedWords);
    world.classes.DefineClass(kSceneClass, {.precedence = {1}, .operations = {NativeEntry(0x13e8, kCurrentCardCode)}});
    world.classes.DefineClass(kTestStampClass, {.precedence = {49, 1},
                                                .operations = {NativeEntry(0x45, kDirtyShowCode),
                                                               NativeEntry(0x346, kSwitchContainerCode)}});
    NativeCodeTable::RegisterSystemRoutine(kCurrentCardCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gCurrentCard.Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kSwitchContainerCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gPlaced.push_back({uint32_t(self), uint32_t(a.words[0]), false});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kDirtyShowCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      if (!gPlaced.empty() && gPlaced.back().stamp == uint32_t(self)) gPlaced.back().shown = true;
      return 0;
    });
    gPlaced.clear();
    gCurrentCard = nilObject;
    scene = Object_NewTransient(kSceneClass, 0);
    SetCurrentScene(scene);
    iPrototypeJournalStamp = Object_NewTransient(kTestStampClass, 0);
    queue = iInputQueue;
  }
  ~JournalRecordingTest() override {
    iInputQueue = queue;
    SetCurrentScene(nilObject);
    iPrototypeJournalStamp = gCurrentCard = nilObject;
  }

  static void Monitor(OperationNumber operation) { Send(iInputQueueMonitor, operation); }
  // Each queued input dispatched as the user actor would take it, through
  // whatever iInputQueue designates.
  static void TakeAll() {
    for (RAMReference input(Send(iInputQueue, kDequeueInputOperation)); !input.IsNil();
         input = RAMReference(Send(iInputQueue, kDequeueInputOperation)))
      Send(iInputQueue, kReleaseInputOperation, Arguments(input.Value()));
  }
  static RAMReference RecordList() {
    return RAMReference(Board::Load32(Locator::Of(iInputQueueMonitor).BlockPointer() + 4));
  }
  static RAMReference StampList(RAMReference stamp) {
    return RAMReference(Board::Load32(Locator::Of(stamp).BlockPointer() + JournalStampFields::recordListOffset));
  }

  RAMReference scene, queue;
};

TEST_F(JournalRecordingTest, TouchesThatStartedAfterTheMonitorAreRecordedAsTheyAreHandedOut) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "recording is the simulator's";
  Send(iInputQueue, kQueueInputOperation, Arguments(NewTouch({5, 5}, false, Now() - 10).Value()));
  const uint32_t begin = Now();
  Monitor(kStartMonitoringOperation);
  EXPECT_EQ(iInputQueue, iInputQueueMonitor) << "the monitor stands in for the queue";
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(20));
  Send(iInputQueue, kQueueInputOperation, Arguments(NewTouch({7, 8}, true).Value()));
  QueueKey('k', Now());
  EXPECT_TRUE(Ask(iInputQueue, kHasElementsOperation));
  TakeAll();
  EXPECT_FALSE(Ask(queue, kHasElementsOperation)) << "every input went through to the real queue";

  const RAMReference list = RecordList();
  ASSERT_TRUE(Object_HasObject(list.Value()));
  ASSERT_EQ(Send(list, kCountOperation), 1u) << "neither the touch from before nor the key";
  const RAMReference recorded(Send(list, kAtOperation, Arguments(1u)));
  EXPECT_TRUE(Object_Implements(recorded, kRecordedInputClass));
  EXPECT_EQ(Input_StartTime(recorded), begin + 20);
  EXPECT_EQ(PointOf(recorded, kStartPointOperation), (Dot{7, 8}));
  EXPECT_TRUE(TouchInput_StartOptionKey(recorded));

  Monitor(kStartMonitoringOperation);
  EXPECT_EQ(RecordList(), list) << "starting again while monitoring changes nothing";
}

TEST_F(JournalRecordingTest, StoppingPutsAJournalStampWithTheRecordingOnTheCurrentCardOrTheScene) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "recording is the simulator's";
  for (bool withCard : {true, false}) {
    SCOPED_TRACE(withCard ? "on the card" : "on the scene");
    gPlaced.clear();
    gCurrentCard = withCard ? Object_NewTransient(kSceneClass, 0) : nilObject;
    const uint32_t begin = Now();
    Monitor(kStartMonitoringOperation);
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(5));
    Send(iInputQueue, kQueueInputOperation, Arguments(NewTouch({1, 2}).Value()));
    TakeAll();
    const RAMReference recording = RecordList();
    Monitor(kStopMonitoringOperation);

    EXPECT_EQ(iInputQueue, queue) << "the real queue again";
    EXPECT_FALSE(Object_HasObject(recording.Value())) << "the record list is destroyed once copied";
    ASSERT_EQ(gPlaced.size(), 1u);
    EXPECT_EQ(gPlaced[0].container, (withCard ? gCurrentCard : scene).Value());
    EXPECT_TRUE(gPlaced[0].shown);
    const RAMReference stamp(gPlaced[0].stamp);
    EXPECT_NE(stamp, iPrototypeJournalStamp) << "a copy of the prototype";
    EXPECT_EQ(Board::Load32(Locator::Of(stamp).BlockPointer() + JournalStampFields::recordStartTimeOffset), begin);
    const RAMReference list = StampList(stamp);
    ASSERT_TRUE(Object_HasObject(list.Value()));
    ASSERT_EQ(Send(list, kCountOperation), 1u);
    EXPECT_EQ(PointOf(RAMReference(Send(list, kAtOperation, Arguments(1u))), kStartPointOperation), (Dot{1, 2}));
  }
  Monitor(kStopMonitoringOperation);
  EXPECT_EQ(gPlaced.size(), 1u) << "stopping when not monitoring does nothing";
}

}  // namespace
