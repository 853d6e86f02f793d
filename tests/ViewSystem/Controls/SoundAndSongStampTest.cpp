// The sound stamp and the song stamp against small stand-ins: a microphone,
// the shared control windows, sounds, songs (whose class answers whether a
// song plays), a duration choice box, a touch input and an announcement,
// each recording what it is asked. The recording length for a table of
// levels, the telephone holding the sound hardware, the percentage
// recorded (no division by zero), the lips that follow the sound (shown
// on Stop even where dirtying is held back), the taps, the windows kept
// on their target, and the song stamp's flags, visibility, idling and
// forwarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ControlsWorld.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "ViewSystem/Controls/SongStamp.h"
#include "ViewSystem/Controls/SoundStamp.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#include "SystemNumbers.h"

// Sends operations to sound and song stamps in a test world whose other objects are fakes, then
// compares what the fakes were told with an expected list of lines. A fake's routine either
// appends a line to the log or answers from a global that the test has set. The fixture resets
// those globals, registers the routines and classes, creates the named objects and binds them to
// the system's globals, in that order. Taking the log also empties it, so a test takes it once
// before the step under test to drop the lines left by its own setup.
#define TAVEL_GENERATED_HEADER "SongStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using native_routine_table::A;
using native_routine_table::W;

// The test world's class table ends at 1999: the stand-ins take numbers
// below it.
constexpr ClassNumber kFakeMicrophoneClass{1980}, kFakeControlWindowClass{1981}, kFakeSoundClass{1982},
    kFakeChoiceBoxClass{1983}, kFakeTouchClass{1984}, kFakeAnnouncementClass{1985};
// The song class is defined below as a subclass of the fake sound with two class operations added.
// The other four become plain viewables, which is enough for placing stamps inside them or
// offering them as coupons.
constexpr ClassNumber kSongClass{449}, kWindowClass{178}, kSceneClass{277}, kSoundCouponClass{24},
    kImageCouponClass{58};
// First code word of the block used here. The twelve logged routines take kCode + 0 to kCode + 11
// in table order, and the answering routines continue from kCode + 12.
constexpr CodeWord kCode = SystemCode(20470);

// What the stand-ins were asked, one line each: "<object> <operation>
// <arguments>", objects by the names the test gave them.
std::vector<std::string> gLog;
// Keyed by the reference's word value. Naming another object with the same value replaces the
// earlier name, and several objects may share one name, as the many called "sound" do.
std::map<uint32_t, std::string> gNames;
// Sounds that count as playing one by one, answered by IsThisPlaying. This is separate from
// gSongPlays, which the song class answers for songs as a whole; changing one leaves the other as
// it was.
std::set<uint32_t> gPlaying;
// Which stamp each control window is set on, keyed by the window. SetUpTargetWindow is only logged
// and never writes here, so a test that needs a target enters it by hand.
std::map<uint32_t, RAMReference> gTargets;
// Windows that answer yes to OnScreen. Hide and ShowOrHide only log and leave this set alone, so a
// window stays "up" until the test takes it out.
std::set<uint32_t> gWindowsOnScreen;
struct Microphone {
  bool available = true;
  uint32_t count = 0;
  uint32_t inputLevel = 0;
} gMicrophone;
bool gSongPlays = false;
bool gOptionKey = false;
int32_t gDurationLevel = 0;
RAMReference gTouchSound;

// Plain numbers and unnamed objects come out in decimal, so a length of 1000 reads "1000" and a
// nil or zero argument reads "0", as long as no named object has that value.
std::string NameOf(uint32_t value) {
  const auto named = gNames.find(value);
  return named != gNames.end() ? named->second : std::to_string(value);
}

// The stand-ins' operations that only record what they are asked, with
// the number of their arguments.
struct Logged {
  // The row's position is its identity: LogCall, the registration and LoggedEntry all use the same
  // index, so a row can be added or moved without touching them.
  OperationNumber operation;
  const char* name;
  int arguments;
};
constexpr Logged kLogged[] = {
    {operation_PlaySound, "PlaySound", 0},
    {operation_Stop, "Stop", 0},
    {operation_SetName, "SetName", 1},
    {operation_StartRecordingSound, "StartRecordingSound", 2},
    {operation_SetTempo, "SetTempo", 1},
    {operation_SetPlaybackPercentage, "SetPlaybackPercentage", 1},
    {operation_Hide, "Hide", 0},
    {operation_ShowOrHide, "ShowOrHide", 0},
    {operation_SetUpTargetWindow, "SetUpTargetWindow", 2},
    {operation_DirtyBounds, "DirtyBounds", 0},
    {operation_BoundsChanged, "BoundsChanged", 0},
    {operation_Announce, "Announce", 0},
};
constexpr size_t kLoggedCount = sizeof kLogged / sizeof kLogged[0];

template <size_t I>
ArgumentWord LogCall(ArgumentWord s, A a, uint32_t) {
  std::string line = NameOf(W(s)) + " " + kLogged[I].name;
  for (int k = 0; k < kLogged[I].arguments; ++k) line += " " + NameOf(W(a.words[k]));
  gLog.push_back(line);
  // Playing and stopping also update gPlaying, so a later IsThisPlaying agrees with what the stamp
  // just did. A stamp that sends PlaySound when a flag goes on will therefore find its song
  // playing when the flag goes off, and send Stop.
  if (kLogged[I].operation == operation_PlaySound) gPlaying.insert(W(s));
  if (kLogged[I].operation == operation_Stop) gPlaying.erase(W(s));
  return 0;
}

// Expands to one registration per row, putting LogCall<I> at kCode + I. LoggedEntry computes the
// same code word when a class lists the operation.
template <size_t... I>
void RegisterLogged(std::index_sequence<I...>) {
  (NativeCodeTable::RegisterSystemRoutine(kCode + uint32_t(I), &LogCall<I>), ...);
}

MethodEntry LoggedEntry(OperationNumber operation) {
  for (size_t i = 0; i < kLoggedCount; ++i)
    if (kLogged[i].operation == operation) return NativeEntry(operation.Value(), kCode + uint32_t(i));
  // An operation missing from kLogged fails the running test by number here, instead of leaving a
  // class entry that points at some other routine.
  ADD_FAILURE() << "no logged routine for " << operation.Value();
  return {};
}

// Orders the entries by operation number before they go into a class definition, so the lists
// below can be written in any order.
std::vector<MethodEntry> Entries(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return entries;
}

// The answering routines, after the logged ones.
enum Answer : uint32_t {
  // Starting at the row count keeps the two groups of code words apart: a new row in kLogged
  // shifts all the answers up by one.
  kAvailable = kLoggedCount,
  kCount,
  kInputLevel,
  kTarget,
  kOnScreen,
  kIsThisPlaying,
  kTempo,
  kPercentage,
  kSongIsPlaying,
  kStopSongs,
  kLevel,
  kStartOptionKey,
};

class SoundAndSongStampTest : public ControlsWorld, public ::testing::Test {
 protected:
  // The globals outlive a fixture, so they are reset first. The fake classes must be defined
  // before Named can create objects of them, and the objects must exist before the system's
  // globals are bound to them.
  SoundAndSongStampTest() {
    gLog.clear();
    gNames.clear();
    gPlaying.clear();
    gTargets.clear();
    gWindowsOnScreen.clear();
    gMicrophone = {};
    gSongPlays = gOptionKey = false;
    gDurationLevel = 0;
    EnterStandIns();
    EnterSoundStampRoutines();
    EnterSongStampRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   timed = uint16_t(kHasTimedActionClass.Value());
    world.classes.DefineClass(kSoundStampClass, {.precedence = {timed, stamp, view, 1},
                                                 .operations = Sorted(Listed(SoundStampOperations()))});
    // A sound stamp gets no words beyond those of a plain stamp, while the song stamp below gets
    // one more, which holds its flag byte.
    world.SetFixedWords(kSoundStampClass, kStampWords);
    world.classes.DefineClass(kSongStampClass, {.precedence = {timed, stamp, view, 1},
                                                .operations = Sorted(Listed(SongStampOperations()))});
    world.SetFixedWords(kSongStampClass, kStampWords + 1);

    // The members keep these references even after a test sets the system's global to nil. The two
    // windows also serve as keys into gTargets and gWindowsOnScreen.
    microphone = iMicrophone = Named(kFakeMicrophoneClass, "microphone");
    recordingWindow = iRecordingControlsWindow = Named(kFakeControlWindowClass, "recording window");
    songWindow = iSongControlWindow = Named(kFakeControlWindowClass, "song window");
    iTelephoneConflictsWithSound = Named(kFakeAnnouncementClass, "conflict");
    iRecordedSoundName = Named(kFakeAnnouncementClass, "recorded name");
    iSoundDurationChoiceBox = Named(kFakeChoiceBoxClass, "duration");
    iPrototypeSound = Named(kFakeSoundClass, "prototype");
    gTouchSound = Named(kFakeSoundClass, "touch");
    touch = Named(kFakeTouchClass, "touch input");
    // Three separate shared pictures. Shows tells them apart by identity and not by their pixels,
    // so each one must be an object of its own.
    iEmptyHotLips = Shared(ImageOfRows({"#."}));
    iFullHotLips = Shared(ImageOfRows({"##"}));
    iRecordingHotLips = Shared(ImageOfRows({".#"}));
  }
  ~SoundAndSongStampTest() override {
    // These globals would otherwise still refer to objects of this fixture's world when the next
    // test begins.
    for (RAMReference* global : {&iMicrophone, &iRecordingControlsWindow, &iSongControlWindow, &iCurrentSoundStamp,
                                 &iTelephoneConflictsWithSound, &iRecordedSoundName, &iSoundDurationChoiceBox,
                                 &iPrototypeSound, &iEmptyHotLips, &iFullHotLips, &iRecordingHotLips, &iOrvikWindow,
                                 &gTouchSound})
      *global = nilObject;
  }

  void EnterStandIns() {
    using R = NativeCodeTable;
    RegisterLogged(std::make_index_sequence<kLoggedCount>());
    auto answer = [](Answer a, NativeRoutine routine) { R::RegisterSystemRoutine(kCode + uint32_t(a), routine); };
    answer(kAvailable, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMicrophone.available ? 1 : 0; });
    answer(kCount, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMicrophone.count; });
    answer(kInputLevel, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMicrophone.inputLevel; });
    // A window with no entry answers nil, because the map's subscript creates an empty reference
    // for it.
    answer(kTarget, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gTargets[W(s)].Value(); });
    answer(kOnScreen, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gWindowsOnScreen.count(W(s)); });
    answer(kIsThisPlaying, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gPlaying.count(W(s)); });
    answer(kTempo, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0x8000; });
    // 42 percent in the 16.16 form that the percentage tests use (0x2A is 42). It differs from the
    // 0 that a stamp without a song answers, so a test can tell that the song was really asked.
    answer(kPercentage, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0x2A0000; });
    answer(kSongIsPlaying, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSongPlays ? 1 : 0; });
    // A class operation, so there is no single object to name and the line starts with "songs". It
    // ends the class-wide playing state but leaves gPlaying untouched.
    answer(kStopSongs, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gLog.push_back("songs StopMIDI");
      gSongPlays = false;
      return 0;
    });
    // The choice box answers its level as a fixed-point number, so the stamp has to convert it
    // before it can choose a length; the tests set gDurationLevel as a plain integer.
    answer(kLevel, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return uint32_t(math::IntToFixed(gDurationLevel));
    });
    answer(kStartOptionKey, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    auto entry = [](OperationNumber operation, Answer a) { return NativeEntry(operation.Value(), kCode + uint32_t(a)); };
    // Defines a class and its object size in one step. The entries are for instances;
    // classEntries, empty unless given, are for operations sent to the class itself.
    auto define = [&](ClassNumber number, std::vector<uint32_t> precedence, std::vector<MethodEntry> entries,
                      uint32_t words, std::vector<MethodEntry> classEntries = {}) {
      world.classes.DefineClass(number, {.precedence = precedence,
                                         .operations = Entries(entries),
                                         .classOperations = Entries(classEntries)});
      world.SetFixedWords(number, words);
    };
    define(kFakeMicrophoneClass, {1},
           {entry(operation_RecordingResourceIsAvailable, kAvailable), entry(operation_Count, kCount),
            entry(operation_InputLevel, kInputLevel)},
           0);
    define(kFakeControlWindowClass, {1},
           {entry(operation_Target, kTarget), entry(operation_OnScreen, kOnScreen), LoggedEntry(operation_Hide),
            LoggedEntry(operation_ShowOrHide), LoggedEntry(operation_SetUpTargetWindow),
            LoggedEntry(operation_DirtyBounds), LoggedEntry(operation_BoundsChanged)},
           0);
    const std::vector<MethodEntry> sound = {
        LoggedEntry(operation_PlaySound),       LoggedEntry(operation_Stop),
        entry(operation_IsThisPlaying, kIsThisPlaying), LoggedEntry(operation_SetName),
        LoggedEntry(operation_StartRecordingSound),     entry(operation_Tempo, kTempo),
        LoggedEntry(operation_SetTempo),        entry(operation_PlaybackPercentage, kPercentage),
        LoggedEntry(operation_SetPlaybackPercentage)};
    define(kFakeSoundClass, {1}, sound, 0);
    // Instances inherit every operation of the fake sound and so log in the same way. What sets a
    // song apart is its class number and the two operations answered by the class.
    define(kSongClass, {kFakeSoundClass.Value(), 1}, {}, 0,
           {NativeEntry(operation_IsPlaying.Value(), kCode + uint32_t(kSongIsPlaying)),
            NativeEntry(operation_StopMIDI.Value(), kCode + uint32_t(kStopSongs))});
    define(kFakeChoiceBoxClass, {1}, {entry(operation_Level, kLevel)}, 0);
    define(kFakeTouchClass, {1}, {entry(operation_StartOptionKey, kStartOptionKey)}, 0);
    define(kFakeAnnouncementClass, {1}, {LoggedEntry(operation_Announce)}, 0);
    const uint32_t view = kViewableClass.Value();
    for (ClassNumber place : {kWindowClass, kSceneClass, kSoundCouponClass, kImageCouponClass})
      define(place, {view, 1}, {}, kViewWords);
    // The scenes' touch sound, which this world has no scenes to register.
    static RAMReference* const touchSound = [] {
      // The static initialiser runs once in the process although the fixture is built for every
      // test. The entry points at gTouchSound and not at an object, so each fixture can bind a new
      // touch sound without registering again.
      static const ImageIndexical touchIndexical[] = {{"iTouchSound", &gTouchSound}};
      RegisterImageIndexicals(touchIndexical);
      return &gTouchSound;
    }();
    (void)touchSound;
  }

  static RAMReference Named(ClassNumber number, const std::string& name) {
    const RAMReference object = Object_NewNear(number, transientCluster, 0);
    gNames[object.Value()] = name;
    return object;
  }
  RAMReference Shared(RAMReference image) { return Object_MakeSharedNear(image, screen); }
  // A stamp of the class on the screen (or in the superview), named.
  RAMReference NewStampOf(ClassNumber number, const std::string& name, RAMReference superview = nilObject) {
    const RAMReference stamp = NewStamp(nilObject, superview.IsNil() ? screen : superview, OnScreen(50, 50), number);
    gNames[stamp.Value()] = name;
    return stamp;
  }
  static RAMReference SoundOf(RAMReference stamp) { return ReadReferenceField(stamp, _Viewable_sound_fixedOffset_); }
  // Goes through SetSound and so sets off all that the stamp does when its sound changes: new
  // lips, a window hidden, a flag set or cleared. Tests that want none of this write the sound
  // field directly.
  static void GiveSound(RAMReference stamp, RAMReference sound) {
    ObjectMethod(stamp.Value(), operation_SetSound, Arguments(sound.Value()));
  }
  // Whether the stamp shows (a shared copy of) the picture.
  static bool Shows(RAMReference stamp, RAMReference picture) {
    // The stamp may hold a different reference to the same shared picture, so both sides are
    // resolved to their direct object before they are compared.
    const RAMReference image = Stamp_Image(stamp);
    return !image.IsNil() && Object_DirectID(image) == Object_DirectID(picture);
  }
  // Passes one argument word even to operations that take none. For yes or no answers the callers
  // mask the result with 0xFF, as only the low byte is meant.
  static uint32_t Ask(RAMReference object, OperationNumber operation, ArgumentWord a = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a)));
  }
  static std::vector<std::string> TakeLog() {
    // Swapping with an empty vector returns the lines and clears the log together, so every call
    // reports only what happened since the last one.
    std::vector<std::string> log;
    log.swap(gLog);
    return log;
  }
  // The option key is set anew by every tap, so a tap without the argument also releases a key
  // held by the one before.
  void Tap(RAMReference stamp, bool option = false) {
    gOptionKey = option;
    ObjectMethod(stamp.Value(), operation_Tap, Arguments(touch.Value()));
  }

  RAMReference microphone, recordingWindow, songWindow, touch;
};

using Log = std::vector<std::string>;

// Levels up to 1 give one second, 2 gives two and 3 gives five. From 4 on the checked values grow
// by ten seconds a level: 4 gives 10000, 5 gives 20000 and 7 gives 40000 milliseconds.
TEST_F(SoundAndSongStampTest, TheRecordingLengthFollowsTheDurationChoice) {
  struct Case {
    int32_t level;
    const char* milliseconds;
  } cases[] = {{-1, "1000"}, {0, "1000"}, {1, "1000"}, {2, "2000"}, {3, "5000"}, {4, "10000"}, {7, "40000"}};
  for (const Case& c : cases) {
    const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
    const RAMReference sound = Named(kFakeSoundClass, "sound");
    // With a sound already in place the stamp records into it, so the lines below name "sound" and
    // not a copy of the blank one. No song plays here, and so no StopMIDI line is expected either.
    GiveSound(stamp, sound);
    TakeLog();
    gDurationLevel = c.level;
    ObjectMethod(stamp.Value(), operation_BeginRecord);
    EXPECT_EQ(TakeLog(), (Log{"sound SetName recorded name", std::string("sound StartRecordingSound ") + c.milliseconds + " 0"}))
        << c.level;
    EXPECT_TRUE(Shows(stamp, iRecordingHotLips)) << c.level;
  }
  // The pure table, with the levels no choice box offers.
  EXPECT_EQ(RecordingMilliseconds(-100000), 1000u);
  EXPECT_EQ(RecordingMilliseconds(5), 20000u);
  // At ten seconds a level this would be about 21 trillion milliseconds, far beyond 32 bits. The
  // answer stays at the largest word instead of keeping just the low bits.
  EXPECT_EQ(RecordingMilliseconds(0x7FFFFFFF), 0xFFFFFFFFu) << "a huge level never wraps to a short recording";
}

TEST_F(SoundAndSongStampTest, RecordingMakesASoundFromTheBlankOneOrStopsTheSongsFirst) {
  // Without a sound the stamp records into a copy of the blank sound.
  const RAMReference empty = NewStampOf(kSoundStampClass, "stamp");
  // A song is playing during the first recording, yet no StopMIDI is expected: the songs are
  // stopped only when the stamp had a sound before recording began.
  gSongPlays = true;
  ObjectMethod(empty.Value(), operation_BeginRecord);
  const RAMReference made = SoundOf(empty);
  ASSERT_FALSE(made.IsNil());
  EXPECT_NE(made, iPrototypeSound);
  EXPECT_EQ(Object_ClassNumberOfObject(made), kFakeSoundClass);
  // The copy was made by the stamp and never named, so its lines carry its reference value in
  // decimal. The expected lines are built from the same text.
  const std::string copy = NameOf(made.Value());
  EXPECT_EQ(TakeLog(), (Log{copy + " SetName recorded name", copy + " StartRecordingSound 1000 0"}))
      << "a new sound leaves the songs alone";
  EXPECT_TRUE(gSongPlays);

  // Recording over a sound stops the songs first.
  ObjectMethod(empty.Value(), operation_BeginRecord);
  // The song from above is still playing and the stamp now owns a sound, so StopMIDI comes first.
  // Both conditions are needed: the length test records over a sound with no song playing and sees
  // no such line.
  EXPECT_EQ(TakeLog(), (Log{"songs StopMIDI", copy + " SetName recorded name", copy + " StartRecordingSound 1000 0"}));

  // No blank sound: nothing to record into, and no crash.
  iPrototypeSound = nilObject;
  const RAMReference other = NewStampOf(kSoundStampClass, "other");
  ObjectMethod(other.Value(), operation_BeginRecord);
  EXPECT_TRUE(SoundOf(other).IsNil());
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SoundAndSongStampTest, WhileTheTelephoneHoldsTheSoundHardwareNothingIsRecorded) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  // Gives the stamp its empty lips beforehand, so the last check shows that the refused recording
  // did not replace them with the recording picture.
  ObjectMethod(stamp.Value(), operation_AboutToShow);
  gMicrophone.available = false;
  ObjectMethod(stamp.Value(), operation_BeginRecord);
  EXPECT_EQ(TakeLog(), Log{"conflict Announce"});
  EXPECT_TRUE(SoundOf(stamp).IsNil()) << "no sound is made";
  EXPECT_TRUE(Shows(stamp, iEmptyHotLips)) << "the lips stay empty";
}

// The percentage is the microphone's count times 100 over the sound's extra size, rounded down and
// shifted into 16.16. A count of 1 over a size of 3 gives 33, stored as 33 << 16; a size of 0
// gives 0 whatever the count.
TEST_F(SoundAndSongStampTest, ThePercentageRecordedIsZeroWithoutDataAndTheMicrophonesShareOtherwise) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  struct Case {
    const char* name;
    bool withSound;
    uint32_t size, count, percentage;
  } cases[] = {
      {"no sound", false, 0, 50, 0},
      {"a sound without data", true, 0, 50, 0},
      {"a quarter", true, 200, 50, 25u << 16},
      {"a third, rounded down", true, 3, 1, 33u << 16},
      {"all of it", true, 3, 3, 100u << 16},
  };
  for (const Case& c : cases) {
    const RAMReference sound = c.withSound ? Named(kFakeSoundClass, "sound") : nilObject;
    if (c.withSound) Object_SetExtraSize(sound, c.size);
    // Written straight into the field so that only the percentage is exercised, without the lips
    // or the recording window reacting to a changed sound.
    WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, sound);
    gMicrophone.count = c.count;
    EXPECT_EQ(Ask(stamp, operation_PlaybackPercentage), c.percentage) << c.name;
  }
  gMicrophone.inputLevel = 17;
  EXPECT_EQ(Ask(stamp, operation_InputLevel), 17u);
  // The stamp still holds the last case's sound of size 3 with a count of 3, which gave 100
  // percent. The zeros below therefore come from the missing microphone alone.
  iMicrophone = nilObject;
  EXPECT_EQ(Ask(stamp, operation_InputLevel), 0u) << "no microphone";
  EXPECT_EQ(Ask(stamp, operation_PlaybackPercentage), 0u) << "no microphone";
}

TEST_F(SoundAndSongStampTest, TheLipsFollowTheSoundAndTheRecordingWindowLetsGoOfALostStamp) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  const RAMReference other = NewStampOf(kSoundStampClass, "other");
  ObjectMethod(stamp.Value(), operation_AboutToShow);
  EXPECT_TRUE(Shows(stamp, iEmptyHotLips));
  const RAMReference sound = Named(kFakeSoundClass, "sound");
  // The window is on this stamp before the first sound arrives, so the empty log below shows that
  // going from no sound to a sound does not hide it. Only replacing or losing a sound does.
  gTargets[recordingWindow.Value()] = stamp;
  GiveSound(stamp, sound);
  EXPECT_TRUE(Shows(stamp, iFullHotLips));
  EXPECT_EQ(TakeLog(), Log{}) << "gaining a first sound keeps the window";
  GiveSound(stamp, sound);
  EXPECT_EQ(TakeLog(), Log{}) << "the same sound changes nothing";

  ObjectMethod(stamp.Value(), operation_BeginRecord);
  EXPECT_TRUE(Shows(stamp, iRecordingHotLips));
  // Drops the SetName and StartRecordingSound lines, leaving Stop to be checked on its own.
  TakeLog();
  ObjectMethod(stamp.Value(), operation_Stop);
  EXPECT_EQ(TakeLog(), Log{"sound Stop"});
  EXPECT_TRUE(Shows(stamp, iFullHotLips));
  ObjectMethod(stamp.Value(), operation_Pause);
  EXPECT_EQ(TakeLog(), Log{}) << "Pause does nothing";

  // Another sound: the window on this stamp goes; on another stamp it stays.
  GiveSound(stamp, Named(kFakeSoundClass, "second"));
  EXPECT_EQ(TakeLog(), Log{"recording window Hide"});
  // With the window moved to the other stamp, losing the sound still changes this stamp's lips but
  // must not hide a window that is not on it.
  gTargets[recordingWindow.Value()] = other;
  GiveSound(stamp, nilObject);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_TRUE(Shows(stamp, iEmptyHotLips));
  ObjectMethod(stamp.Value(), operation_Stop);
  EXPECT_EQ(TakeLog(), Log{}) << "stopping without a sound";

  // Destroyed, the stamp hides the window only when it is the target.
  Object_Destroy(stamp);
  EXPECT_EQ(TakeLog(), Log{});
  // This stamp never had a sound. Being the window's target is enough for its destruction to hide
  // the window.
  Object_Destroy(other);
  EXPECT_EQ(TakeLog(), Log{"recording window Hide"});
}

TEST_F(SoundAndSongStampTest, StoppingRedrawsTheLipsEvenWhereDirtyingIsHeldBack) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  GiveSound(stamp, Named(kFakeSoundClass, "sound"));
  for (OperationNumber operation : {operation_Stop, operation_RefreshImage}) {
    // Puts the recording lips up again on each pass, so that both operations have a picture to
    // change. The boxes are cleared only afterwards, or those from this change would be counted
    // too.
    ObjectMethod(stamp.Value(), operation_BeginRecord);
    ClearDirtyBoxes();
    DontDirty();
    ObjectMethod(stamp.Value(), operation);
    // Counted while dirtying is still held back. Once DoDirty has run, new boxes could no longer
    // be credited to the operation.
    const uint32_t dirtied = NumDirtyBoxes();
    // Stop has to let dirtying through for its own redraw and then restore the hold it found, or
    // its caller would lose the bracket halfway.
    EXPECT_FALSE(ShouldDirty()) << operation.Value() << ": the bracket holds again after";
    DoDirty();
    EXPECT_TRUE(Shows(stamp, iFullHotLips)) << operation.Value();
    if (operation == operation_Stop)
      EXPECT_GT(dirtied, 0u) << "Stop shows the new lips inside the bracket";
    else
      EXPECT_EQ(dirtied, 0u) << "RefreshImage alone keeps to the bracket";
  }
}

// Without a sound, or with the option key, a tap opens the recording controls; otherwise it plays
// the sound, or stops it if it is playing. Inside the palette window neither rule holds: the
// option key opens nothing, and a playing sound is started again instead of stopped.
TEST_F(SoundAndSongStampTest, ATapPlaysStopsOrOpensTheRecordingControls) {
  const std::string touchSound = "touch PlaySound", setUp = "recording window SetUpTargetWindow stamp stamp";
  struct Case {
    const char* name;
    bool withSound, playing, option, windowUp, inPalette;
    Log log;
    bool opens;
  } cases[] = {
      {"no sound", false, false, false, false, false, {touchSound, setUp}, true},
      {"no sound, the window up", false, false, false, true, false,
       {"recording window ShowOrHide", touchSound, setUp}, true},
      {"a sound with the option key", true, false, true, false, false, {touchSound, setUp}, true},
      {"a sound", true, false, false, false, false, {"sound PlaySound"}, false},
      {"a playing sound", true, true, false, false, false, {"sound Stop"}, false},
      {"in the palette window", false, false, true, false, true, {}, false},
      {"a sound in the palette window", true, true, false, false, true, {"sound PlaySound"}, false},
  };
  iOrvikWindow = NewView(kWindowClass, screen);
  for (const Case& c : cases) {
    const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp", c.inPalette ? iOrvikWindow : nilObject);
    // Cleared for every case, since the check below takes the global naming this stamp as the sign
    // that the controls were opened.
    iCurrentSoundStamp = nilObject;
    gWindowsOnScreen.clear();
    if (c.windowUp) gWindowsOnScreen.insert(recordingWindow.Value());
    gPlaying.clear();
    const RAMReference sound = Named(kFakeSoundClass, "sound");
    // Setting the field directly keeps SetSound's effects out of the case, so the log holds only
    // what the tap does.
    if (c.withSound) WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, sound);
    if (c.playing) gPlaying.insert(sound.Value());
    TakeLog();
    Tap(stamp, c.option);
    EXPECT_EQ(TakeLog(), c.log) << c.name;
    EXPECT_EQ(iCurrentSoundStamp == stamp, c.opens) << c.name;
    EXPECT_FALSE(Viewable_Highlighted(stamp)) << c.name;
  }
}

TEST_F(SoundAndSongStampTest, TheCurrentSoundStampIndexicalIsBoundToTheTappedStamp) {
  const RAMReference before = NewStampOf(kSoundStampClass, "before");
  const RAMReference indexical = world.classes.World().NewIndexical(before);
  // Since the global holds an indexical, the tap must rebind that indexical and leave the global
  // itself alone, so that whoever else holds the indexical is led to the new stamp too. When the
  // global is nil, the tap stores the stamp in it directly.
  iCurrentSoundStamp = indexical;
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  Tap(stamp);
  EXPECT_EQ(iCurrentSoundStamp, indexical) << "the global keeps the indexical";
  EXPECT_EQ(Object_DirectID(indexical), Object_DirectID(stamp)) << "which now leads to the tapped stamp";
}

TEST_F(SoundAndSongStampTest, MovingAStampMovesTheRecordingWindowOnItOnly) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  // Coordinates are in 256ths of a pixel, so this is the point (3, 4).
  const Dot to{3 * 256, 4 * 256};
  struct Case {
    const char* name;
    bool onScreen, targets;
    Log log;
  } cases[] = {
      {"up, on the stamp", true, true,
       {"recording window DirtyBounds", "recording window BoundsChanged", "recording window DirtyBounds"}},
      {"up, on another stamp", true, false, {}},
      {"hidden, on the stamp", false, true, {}},
  };
  for (const Case& c : cases) {
    gWindowsOnScreen.clear();
    // The window is told to move only if it is both on the screen and set on this stamp. It is
    // then dirtied on both sides of BoundsChanged, so the area before the change and the one after
    // it are both redrawn.
    if (c.onScreen) gWindowsOnScreen.insert(recordingWindow.Value());
    gTargets[recordingWindow.Value()] = c.targets ? stamp : nilObject;
    TakeLog();
    ObjectMethod(stamp.Value(), operation_SetOrigin, Arguments(HostWord(&to)));
    EXPECT_EQ(TakeLog(), c.log) << c.name;
    EXPECT_EQ(Origin(stamp), to) << c.name;
  }
}

TEST_F(SoundAndSongStampTest, ASoundStampRefusesSoundCouponsAndPlaysWhenItsMomentComes) {
  const RAMReference stamp = NewStampOf(kSoundStampClass, "stamp");
  auto accepts = [&](ClassNumber coupon) {
    // The coupon is a new view that is on no screen, so the answer depends on its class alone.
    // Only the low byte of the result is the yes or no.
    return (ObjectMethod(stamp.Value(), operation_CanAcceptCoupon, Arguments(NewView(coupon).Value(), 0u)) & 0xFF) != 0;
  };
  EXPECT_FALSE(accepts(kSoundCouponClass));
  EXPECT_TRUE(accepts(kImageCouponClass)) << "as a stamp";
  GiveSound(stamp, Named(kFakeSoundClass, "sound"));
  TakeLog();
  ObjectMethod(stamp.Value(), operation_TimedAction);
  EXPECT_EQ(TakeLog(), Log{"sound PlaySound"});
}

TEST_F(SoundAndSongStampTest, WithNothingBoundEveryOperationRunsAndTheBootCanBindItAll) {
  // The boot binds each shared object by name; the image may have none.
  const std::map<std::string, RAMReference*> bound = {
      {"iRecordingControlsWindow", &iRecordingControlsWindow},
      {"iSongControlWindow", &iSongControlWindow},
      {"iCurrentSoundStamp", &iCurrentSoundStamp},
      {"iTelephoneConflictsWithSound", &iTelephoneConflictsWithSound},
      {"iRecordedSoundName", &iRecordedSoundName},
      {"iSoundDurationChoiceBox", &iSoundDurationChoiceBox},
      {"iFullHotLips", &iFullHotLips},
      {"iEmptyHotLips", &iEmptyHotLips},
      {"iRecordingHotLips", &iRecordingHotLips},
      {"iMicrophone", &iMicrophone},
      {"iPrototypeSound", &iPrototypeSound},
      {"iOrvikWindow", &iOrvikWindow},
  };
  // Two checks in one pass: the name must be registered with exactly this global, and the global
  // is then emptied, so that the rest of the test runs with nothing bound.
  for (const auto& [name, global] : bound) {
    RAMReference* registered = nullptr;
    for (const ImageIndexical& entry : RegisteredImageIndexicals())
      if (name == entry.name) registered = entry.global;
    EXPECT_EQ(registered, global) << name;
    *global = nilObject;
  }
  gTouchSound = nilObject;
  const RAMReference sound = NewStampOf(kSoundStampClass, "sound stamp");
  const RAMReference song = NewStampOf(kSongStampClass, "song stamp");
  const Dot to{256, 256};
  // The same sequence covers taps without a sound, taps with a song and the option key, a move,
  // and gaining and losing the song. Each of these steps would normally reach a window, a picture
  // or the touch sound, all nil now.
  for (RAMReference stamp : {sound, song}) {
    ObjectMethod(stamp.Value(), operation_AboutToShow);
    Tap(stamp);
    Tap(stamp, true);
    ObjectMethod(stamp.Value(), operation_SetOrigin, Arguments(HostWord(&to)));
    GiveSound(stamp, Named(kSongClass, "song"));
    Tap(stamp, true);
    GiveSound(stamp, nilObject);
    ObjectMethod(stamp.Value(), operation_AboutToHide);
  }
  ObjectMethod(sound.Value(), operation_BeginRecord);
  EXPECT_TRUE(SoundOf(sound).IsNil()) << "no microphone: nothing recorded";
  EXPECT_EQ(Ask(sound, operation_InputLevel), 0u);
  EXPECT_TRUE(Stamp_Image(sound).IsNil()) << "no lips to show";
  // The global was nil at the first tap, with no indexical to rebind, so the stamp itself was
  // stored there.
  EXPECT_EQ(iCurrentSoundStamp, sound) << "without an indexical the global names the stamp";
  Object_Destroy(sound);
  Object_Destroy(song);
  EXPECT_EQ(TakeLog(), Log{}) << "an option tap opens controls that are not there, and plays nothing";
}

// The song stamp -----------------------------------------------------------------

TEST_F(SoundAndSongStampTest, ASongStampWithoutASongHidesWhenShownUnlessMadeSilentOnPurpose) {
  // A nil sound has two meanings. Set through SetSound it marks the stamp as silent on purpose,
  // and the stamp stays visible; when no such call was made, the song counts as missing and
  // showing the stamp hides it, even if it was to play when shown.
  struct Case {
    const char* name;
    bool song, thenNil, playWhenShown, alreadyPlaying;
    bool visible;
    Log log;
  } cases[] = {
      {"a song", true, false, false, false, true, {}},
      {"a song set to nil", true, true, false, false, true, {}},
      {"a song gone missing", false, false, false, false, false, {}},
      {"a song played when shown", true, false, true, false, true, {"song PlaySound"}},
      {"a song already playing", true, false, true, true, true, {}},
      {"no song, played when shown", false, false, true, false, false, {}},
  };
  for (const Case& c : cases) {
    const RAMReference stamp = NewStampOf(kSongStampClass, "stamp");
    const RAMReference song = Named(kSongClass, "song");
    if (c.song) GiveSound(stamp, song);
    if (c.thenNil) GiveSound(stamp, nilObject);
    // The stamp lies directly on the screen and not in a scene, so turning the flag on plays
    // nothing yet. The song starts later, at AboutToShow, and only if it is not already playing.
    if (c.playWhenShown) Ask(stamp, operation_SetPlayWhenShown, 1);
    gPlaying.clear();
    if (c.alreadyPlaying) gPlaying.insert(song.Value());
    TakeLog();
    ObjectMethod(stamp.Value(), operation_AboutToShow);
    EXPECT_EQ((Ask(stamp, operation_Visible) & 0xFF) != 0, c.visible) << c.name;
    EXPECT_EQ(TakeLog(), c.log) << c.name;
  }
}

// Bit 0x80 is playing when shown, 0x40 playing continuously and 0x20 silent on purpose. The steps
// take the byte from 0x80 to 0xC0, then 0x40 and 0x00. Turning one flag off stops a playing song
// even while the other flag stays on.
TEST_F(SoundAndSongStampTest, TheSongFlagsLieInOneByteAndStartOrStopTheSongInAScene) {
  const RAMReference scene = NewView(kSceneClass, screen);
  const RAMReference stamp = NewStampOf(kSongStampClass, "stamp", scene);
  const RAMReference loose = NewStampOf(kSongStampClass, "loose");
  const RAMReference song = Named(kSongClass, "song");
  // Both stamps share one song, put in directly so that the flag byte still reads zero before the
  // first step.
  WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, song);
  WriteReferenceField(loose, _Viewable_sound_fixedOffset_, song);
  EXPECT_EQ(SongStamp_Flags(stamp), 0u);
  struct Step {
    const char* name;
    RAMReference stamp;
    OperationNumber setter;
    uint32_t on;
    uint8_t flags;
    Log log;
  } steps[] = {
      {"play when shown, in a scene", stamp, operation_SetPlayWhenShown, 1, 0x80, {"song PlaySound"}},
      {"again: no change", stamp, operation_SetPlayWhenShown, 1, 0x80, {}},
      {"continuously too", stamp, operation_SetPlayContinuously, 1, 0xC0, {"song PlaySound"}},
      {"off while playing", stamp, operation_SetPlayWhenShown, 0, 0x40, {"song Stop"}},
      {"off while silent", stamp, operation_SetPlayContinuously, 0, 0x00, {}},
      {"on outside a scene", loose, operation_SetPlayContinuously, 1, 0x40, {}},
  };
  // The steps depend on their order. The PlaySound lines put the song into gPlaying, which is why
  // the fourth step sends Stop; that Stop takes it out again, so the fifth sends nothing.
  for (const Step& s : steps) {
    TakeLog();
    Ask(s.stamp, s.setter, s.on);
    EXPECT_EQ(SongStamp_Flags(s.stamp), s.flags) << s.name;
    EXPECT_EQ(TakeLog(), s.log) << s.name;
  }
  EXPECT_EQ(Ask(loose, operation_PlayContinuously) & 0xFF, 1u);
  EXPECT_EQ(Ask(loose, operation_PlayWhenShown) & 0xFF, 0u);
  // Setting the song to nil marks the stamp silent on purpose (0x20); a
  // song clears it again.
  GiveSound(loose, nilObject);
  // Both bits stand side by side: 0x40 left from the last step plus 0x20 for the nil song.
  EXPECT_EQ(SongStamp_Flags(loose), 0x60u);
  GiveSound(loose, song);
  EXPECT_EQ(SongStamp_Flags(loose), 0x40u);
  // The byte as stored: the flags' byte holds exactly these bits.
  WriteByteField(loose, _SongStamp_songFlags_fixedOffset_, 0xA0);
  // 0xA0 is 0x80 plus 0x20: playing when shown is on, playing continuously is off, and the silent
  // bit must not leak into either answer.
  EXPECT_EQ(Ask(loose, operation_PlayWhenShown) & 0xFF, 1u);
  EXPECT_EQ(Ask(loose, operation_PlayContinuously) & 0xFF, 0u);
}

TEST_F(SoundAndSongStampTest, AContinuousSongStampInASceneRestartsItsSongEveryTwoSeconds) {
  const RAMReference scene = NewView(kSceneClass, screen);
  // What a plain stamp answers to Idle is the baseline. A song stamp that has nothing to restart
  // must answer exactly this.
  const uint32_t plainIdle = uint32_t(ObjectMethod(NewStamp(nilObject).Value(), operation_Idle));
  struct Case {
    const char* name;
    bool inScene, continuously, playing;
    bool asksSooner;
    Log log;
  } cases[] = {
      {"in a scene, silent", true, true, false, true, {"song PlaySound"}},
      {"in a scene, playing", true, true, true, true, {}},
      {"outside a scene", false, true, false, false, {}},
      {"not continuously", true, false, false, false, {}},
  };
  for (const Case& c : cases) {
    const RAMReference stamp = NewStampOf(kSongStampClass, "stamp", c.inScene ? scene : nilObject);
    const RAMReference song = Named(kSongClass, "song");
    WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, song);
    // The setter would start the song at once in a scene. Writing the byte leaves any PlaySound in
    // the log to Idle alone.
    WriteByteField(stamp, _SongStamp_songFlags_fixedOffset_, c.continuously ? kPlayContinuouslyFlag : 0);
    gPlaying.clear();
    if (c.playing) gPlaying.insert(song.Value());
    TakeLog();
    // A stamp in a scene that plays continuously asks to be called sooner even while its song is
    // playing, since it has to notice when the song ends. It sends PlaySound only if the song is
    // silent.
    EXPECT_EQ(uint32_t(ObjectMethod(stamp.Value(), operation_Idle)),
              c.asksSooner ? SoonerIdle(plainIdle, kSongStampIdleMilliseconds) : plainIdle)
        << c.name;
    EXPECT_EQ(TakeLog(), c.log) << c.name;
  }
}

TEST_F(SoundAndSongStampTest, TheSongStampForwardsToItsSongAndAnswersDefaultsWithoutOne) {
  const RAMReference stamp = NewStampOf(kSongStampClass, "stamp");
  // Without a song the stamp answers from its own defaults, and the setters and the timed action
  // are accepted and dropped without a message.
  EXPECT_EQ(Ask(stamp, operation_Tempo), kSongStampDefaultTempo);
  EXPECT_EQ(Ask(stamp, operation_PlaybackPercentage), 0u);
  Ask(stamp, operation_SetTempo, 0x20000);
  Ask(stamp, operation_SetPlaybackPercentage, 0x10000);
  ObjectMethod(stamp.Value(), operation_TimedAction);
  EXPECT_EQ(TakeLog(), Log{}) << "nothing to forward to";
  EXPECT_EQ(Ask(stamp, operation_CanApply) & 0xFF, 1u);

  GiveSound(stamp, Named(kSongClass, "song"));
  EXPECT_EQ(Ask(stamp, operation_Tempo), 0x8000u);
  EXPECT_EQ(Ask(stamp, operation_PlaybackPercentage), 0x2A0000u);
  TakeLog();
  Ask(stamp, operation_SetTempo, 0x20000);
  Ask(stamp, operation_SetPlaybackPercentage, 0x10000);
  ObjectMethod(stamp.Value(), operation_TimedAction);
  // The arguments arrive unchanged and are printed in decimal: 0x20000 is 131072 and 0x10000 is
  // 65536.
  EXPECT_EQ(TakeLog(), (Log{"song SetTempo 131072", "song SetPlaybackPercentage 65536", "song PlaySound"}));
}

// The option key counts only for a sound of the song class. The last case has a plain sound, which
// the test merely names "song", and so it plays as if the key were up.
TEST_F(SoundAndSongStampTest, ASongStampTapOpensItsControlsStopsTheMusicOrPlays) {
  const std::string setUp = "song window SetUpTargetWindow stamp stamp";
  struct Case {
    const char* name;
    ClassNumber soundClass;
    bool option, songPlays;
    Log log;
  } cases[] = {
      {"a song with the option key", kSongClass, true, false, {"touch PlaySound", setUp}},
      {"a song while the music plays", kSongClass, false, true, {"song Stop"}},
      {"a song", kSongClass, false, false, {"song PlaySound"}},
      {"a plain sound with the option key", kFakeSoundClass, true, false, {"song PlaySound"}},
  };
  for (const Case& c : cases) {
    const RAMReference stamp = NewStampOf(kSongStampClass, "stamp");
    WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, Named(c.soundClass, "song"));
    // The choice between stopping and playing rests on the class-wide answer: the song is not in
    // gPlaying in the second case, and yet the tap sends it Stop.
    gSongPlays = c.songPlays;
    TakeLog();
    Tap(stamp, c.option);
    EXPECT_EQ(TakeLog(), c.log) << c.name;
  }
}

TEST_F(SoundAndSongStampTest, TheSongWindowLetsGoOfAStampThatLosesItsSongOrGoes) {
  const RAMReference stamp = NewStampOf(kSongStampClass, "stamp");
  GiveSound(stamp, Named(kSongClass, "song"));
  // Set only after the first song is in place, so the Hide below comes from replacing one song
  // with another.
  gTargets[songWindow.Value()] = stamp;
  TakeLog();
  GiveSound(stamp, Named(kSongClass, "another"));
  EXPECT_EQ(TakeLog(), Log{"song window Hide"});
  gPlaying.clear();
  const RAMReference playing = SoundOf(stamp);
  // AboutToHide stops the song only if it is playing, so it is entered as playing by hand. The
  // fake's Stop then takes it out again, and the destruction below logs no second Stop.
  gPlaying.insert(playing.Value());
  ObjectMethod(stamp.Value(), operation_AboutToHide);
  EXPECT_EQ(TakeLog(), Log{"another Stop"}) << "hidden, the stamp stops its song";
  Object_Destroy(stamp);
  // Hide is only logged and leaves the target as it was, so the window is still on this stamp and
  // is hidden once more when the stamp is destroyed.
  EXPECT_EQ(TakeLog(), Log{"song window Hide"});
}

}  // namespace
