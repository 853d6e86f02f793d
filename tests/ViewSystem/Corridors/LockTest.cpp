// The password lock on small recording classes: a keypad window (shown,
// hidden, named, targeted), a text keypad, a locked thing that is a
// HasLock with a destination (tapped when opened), a scene, a password
// scene, the prompts and texts (a line is recorded by its number), the
// sounds, the honk and the clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "../ViewFramework/ViewWorld.h"

// Set before the include that follows, since a macro defined after an include cannot affect the
// text that include brings in.
#define TAVEL_GENERATED_HEADER "Lock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kPromptsClass{2005};
constexpr ClassNumber kLineClass{2006};
constexpr ClassNumber kLockedThingClass{2007};
constexpr ClassNumber kSoundClass{2008};
constexpr ClassNumber kKeypadWindowClass{178};
constexpr ClassNumber kTextKeypadClass{249};
constexpr ClassNumber kFixtureSceneClass{277};
constexpr ClassNumber kFixturePasswordSceneClass{532};
// Turns a byte offset into a count of four-byte words, taking the milliseconds as the lock's last
// field. An offset of 36, for instance, would give 36 / 4 + 1 = 10 words. A field placed after it
// would fall outside the objects made here.
constexpr uint32_t kLockWords = _Lock_milliseconds_fixedOffset_ / 4 + 1;
// 12 * 3600000 + 34 * 60000 + 56 * 1000 = 45296000, so the time is counted in milliseconds since
// midnight.
constexpr uint32_t kLocalTime = 45296000;  // 12:34:56
constexpr uint32_t kLocalDate = 9500;

// The log that the recording routines append to and the tests compare as a whole, so order counts
// as much as content. It is global because the routines are lambdas without captures. Tests clear
// it after their setup steps to look at one step alone.
std::vector<std::string> gEvents;
// The keypad window's visibility: Show and Hide set it and OnScreen reads it, which lets the lock
// see the result of its own earlier calls.
bool gShown = false;
RAMReference gSwitch, gOrvik, gPrompts, gTexts;
// The alternate key's value, kept here because the key source in the test that uses it captures
// nothing and has to read it from a global.
uint32_t gAlternate = 0;

// Keyed by the number a copied line carries in its first word. The lookup uses at(), so a prompt
// number outside 1 to 4 throws instead of being logged as an empty name.
const std::map<uint32_t, std::string> kPrompts = {
    {1, "Enter password:"}, {2, "Enter old password:"}, {3, "Enter new password:"}, {4, "Confirm password:"}};

// Returns 0 so that a routine can log and answer in one return statement, and so that its lambda
// deduces ArgumentWord as its return type.
ArgumentWord Record(std::string what) {
  gEvents.push_back(std::move(what));
  return 0;
}

// Tells the two sounds apart by object identity. They share one class and one routine, so the
// receiver is the only thing that differs.
std::string Said(ArgumentWord s) {
  const RAMReference r{uint32_t(s)};
  if (r == gSwitch) return "switch sound";
  if (r == gOrvik) return "orvik sound";
  return "a sound";
}

// The CRC-32 register of the system, bit by bit: reflected 0x04C11DB7, no
// inversion, from the value given.
uint32_t Crc(uint32_t crc, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) {
    // The byte enters at the low end because the register is reflected and shifts to the right. A
    // zero byte on a zero register leaves zero, so the leading 0x00 of the first digit changes
    // nothing, while the 0x00 before each later digit does move the value on.
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
  }
  return crc;
}
// The expected value of a password, worked out apart from the lock's own arithmetic so that the
// two check each other. Each digit goes in as a 16-bit character, high byte first: "234" feeds 00
// 32 00 33 00 34. An empty string gives 0.
uint32_t ValueOf(const std::string& digits) {
  uint32_t v = 0;
  for (char c : digits) v = Crc(v, {0x00, uint8_t(c)});
  return v;
}

// Builds a small world in which the lock, HasLock and HasDestination use their own operation
// tables and everything they talk to is a recording double. Tests make objects with New and
// NewLock, send operations or keys, then compare gEvents and the lock's raw fields. Classes have
// to be defined before objects of them are made, so the constructor creates the sounds and prompts
// last.
class LockTest : public ViewWorld, public ::testing::Test {
 protected:
  LockTest() : ViewWorld(0x80000) {
    EnterLockRoutines();
    EnterHasLockRoutines();
    EnterHasDestinationRoutines();
    // The globals outlive a fixture, and each test gets a fresh one, so log, visibility and
    // alternate key settings are put back to a known start here.
    gEvents.clear();
    gShown = false;
    gAlternate = 0;
    SetLockAlternateKeySource(nullptr);
    SetLockAlternateKeyAllowed(true);
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(22850 + n); };
    // The return type is spelled out because the conditional alone would make the lambda return
    // int, unlike the routines that end in Record.
    R::RegisterSystemRoutine(code(0), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gShown ? 1 : 0;
    });
    R::RegisterSystemRoutine(code(1), [](ArgumentWord, const ArgumentWords&, uint32_t) {
      gShown = true;
      return Record("show");
    });
    R::RegisterSystemRoutine(code(2), [](ArgumentWord, const ArgumentWords&, uint32_t) {
      gShown = false;
      return Record("hide");
    });
    // The argument is a line object made by the copy routine below, and its first word is the
    // prompt number. Number 3 is logged as "named Enter new password:".
    R::RegisterSystemRoutine(code(3), [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      return Record("named " + kPrompts.at(ReadWordField(RAMReference(uint32_t(a.words[0])), 0)));
    });
    // Stands in for copying a line of text: the new object holds just the requested number, which
    // is enough for the name and text routines to report which line was chosen.
    R::RegisterSystemRoutine(code(4), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference line = Object_NewNear(kLineClass, transientCluster, 0);
      WriteWordField(line, 0, uint32_t(a.words[0]));
      return line.Value();
    });
    R::RegisterSystemRoutine(code(5), [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      return Record("text " + std::to_string(ReadWordField(RAMReference(uint32_t(a.words[0])), 0)));
    });
    // Reads the receiver's lock at the moment of the tap, so the log shows whether the lock was
    // off during the tap and not merely before or after it.
    R::RegisterSystemRoutine(code(6), [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return Record(std::string("tapped, locked ") +
                    (HasLock_Lock(RAMReference(uint32_t(s))).IsNil() ? "no" : "yes"));
    });
    R::RegisterSystemRoutine(code(7), [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record(Said(s)); });
    R::RegisterSystemRoutine(code(8), [](ArgumentWord, const ArgumentWords&, uint32_t) { return Record("honk"); });
    // Time and date are constants so that the stamps an opening leaves in the lock can be compared
    // exactly.
    R::RegisterSystemRoutine(code(9), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return kLocalTime; });
    R::RegisterSystemRoutine(code(10), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return kLocalDate; });
    R::RegisterSystemRoutine(code(11), [](ArgumentWord, const ArgumentWords&, uint32_t) { return Record("gone to"); });
    R::RegisterSystemRoutine(code(12), [](ArgumentWord, const ArgumentWords&, uint32_t) { return Record("bad password"); });
    // Answers without logging, so redraw requests to the locked thing do not appear in the
    // expected event lists.
    R::RegisterSystemRoutine(code(13), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    // Logs only whether a target was given, since the keypad's target is an object whose reference
    // differs from run to run.
    R::RegisterSystemRoutine(code(14), [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      return Record(std::string("targeted ") + (a.words[0] != 0 ? "at something" : "at nothing"));
    });
    // The honk and the clock are reached through the intrinsic table and not as operations on an
    // object, so their routines are installed there by intrinsic number.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(8), 0});
    IntrinsicList().SetEntry(system_services::kLocalTimeIntrinsic.Value(), TransitionVector{code(9), 0});
    IntrinsicList().SetEntry(system_services::kLocalDateIntrinsic.Value(), TransitionVector{code(10), 0});

    world.classes.DefineClass(kLockClass, {.precedence = {1}, .operations = Sorted(Listed(LockOperations()))});
    world.SetFixedWords(kLockClass, kLockWords);
    const auto entry = [](OperationNumber op, CodeWord c) { return SystemMethod{op.Value(), kNativeMethodKind, c}; };
    // The window keypad answers visibility, name and target but has no text operation, and the
    // text keypad below has only the text operation. The log therefore shows which of the two ways
    // of prompting the lock took.
    world.classes.DefineClass(kKeypadWindowClass, {.precedence = {1},
                                                   .operations = Sorted({entry(operation_OnScreen, code(0)),
                                                                         entry(operation_Show, code(1)),
                                                                         entry(operation_Hide, code(2)),
                                                                         entry(operation_SetName, code(3)),
                                                                         entry(operation_SetTarget, code(14))})});
    world.SetFixedWords(kKeypadWindowClass, 1);
    world.classes.DefineClass(kTextKeypadClass,
                              {.precedence = {1},
                               .operations = Sorted({entry(system_services::kReplaceTextOperation, code(5))})});
    world.SetFixedWords(kTextKeypadClass, 1);
    world.classes.DefineClass(kPromptsClass,
                              {.precedence = {1}, .operations = Sorted({entry(kCopyLineOperation, code(4))})});
    world.SetFixedWords(kPromptsClass, 1);
    world.classes.DefineClass(kLineClass, {.precedence = {1}});
    world.SetFixedWords(kLineClass, 1);
    world.classes.DefineClass(kHasLockClass, {.precedence = {1}, .operations = Sorted(Listed(HasLockOperations()))});
    world.SetFixedWords(kHasLockClass, 0);
    world.classes.DefineClass(kHasDestinationClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasDestinationOperations()))});
    world.SetFixedWords(kHasDestinationClass, 0);
    std::vector<SystemMethod> thing = {entry(operation_TapCenter, code(6)), entry(operation_DirtyContent, code(13))};
    // A thing with two mixins, each keeping one reference in it: HasLock's at byte 0 and
    // HasDestination's at byte 4, which fill the two words set below. Equal offsets would make the
    // lock and the destination overwrite each other.
    world.classes.DefineClass(kLockedThingClass,
                              {.precedence = {uint32_t(kHasLockClass.Value()), uint32_t(kHasDestinationClass.Value()), 1},
                               .operations = Sorted(thing),
                               .mixinOffsets = {{kHasLockClass, 0}, {kHasDestinationClass, 4}}});
    world.SetFixedWords(kLockedThingClass, 2);
    world.classes.DefineClass(kSoundClass, {.precedence = {1},
                                            .operations = Sorted({entry(system_services::kPlaySoundOperation, code(7))})});
    world.SetFixedWords(kSoundClass, 1);
    world.classes.DefineClass(kFixtureSceneClass,
                              {.precedence = {1}, .operations = Sorted({entry(operation_GoTo, code(11))})});
    world.SetFixedWords(kFixtureSceneClass, 1);
    // A class of its own, because only a password scene is told of a wrong entry. Tests that do
    // not make one current expect no "bad password" line.
    world.classes.DefineClass(kFixturePasswordSceneClass,
                              {.precedence = {1}, .operations = Sorted({entry(operation_BadPassword, code(12))})});
    world.SetFixedWords(kFixturePasswordSceneClass, 1);

    // Each sound goes both to the system global the lock plays from and to the copy that Said
    // compares with, so the two must be assigned together.
    gSwitch = iSwitchSound = New(kSoundClass);
    gOrvik = iOrvikSound = New(kSoundClass);
    gPrompts = iPasswordPrompts = New(kPromptsClass);
    gTexts = iPasswordText = New(kPromptsClass);
    SetCurrentScene(nilObject);
  }
  // Clears the system globals before the ViewWorld base is destroyed, since they refer to objects
  // of this world. The history list is included because one test sets it.
  ~LockTest() override {
    iSwitchSound = iOrvikSound = iPasswordPrompts = iPasswordText = iHistoryList = nilObject;
    SetCurrentScene(nilObject);
    SetLockAlternateKeySource(nullptr);
  }

  RAMReference New(ClassNumber k) { return Object_NewNear(k, transientCluster, 0); }
  // A lock on a locked thing with a keypad of the class, holding the
  // password's value (0 for none).
  RAMReference NewLock(RAMReference thing, ClassNumber keypad, const std::string& password) {
    // An empty password is stored as 0, the value of a lock that has none. With a nil thing the
    // lock gets no target and is hung on nothing, as for a scene set later or a text keypad.
    const RAMReference lock = New(kLockClass);
    WriteReferenceField(lock, _Lock_keypad_fixedOffset_, New(keypad));
    WriteReferenceField(lock, _Lock_target_fixedOffset_, thing);
    WriteWordField(lock, _Lock_password_fixedOffset_, password.empty() ? 0 : ValueOf(password));
    if (!thing.IsNil()) HasLock_SetLock(thing, lock);
    return lock;
  }
  // Sends one key as a pointer to a 16-bit character and a count of 1, and returns whether the
  // lock accepted it. The local copy gives the key an address that stays valid for the call.
  static bool Type(RAMReference lock, char16_t key) {
    const uint16_t k = uint16_t(key);
    return ObjectMethod(lock.Value(), operation_TypeKeys, Arguments(HostWord(&k), 1u)) != 0;
  }
  // One call per character, as from real typing, so the lock can act in the middle of a string.
  // The answers are dropped; use the single-key form to check acceptance.
  static void Type(RAMReference lock, const std::u16string& keys) {
    for (char16_t k : keys) Type(lock, k);
  }
  // The modes met in these tests are 0 for opening, 1 for entering a new password, 2 for removal,
  // 3 for the old password before a change and 4 for confirmation.
  static int32_t Mode(RAMReference lock) { return int32_t(ObjectMethod(lock.Value(), operation_Mode)); }
  static uint32_t Field(RAMReference lock, uint32_t offset) { return ReadWordField(lock, offset); }
};

using Events = std::vector<std::string>;

TEST(LockKeysTest, LettersAreTheirTelephoneDigitsAndEachDigitFeedsItsCodeIntoTheValue) {
  struct Case {
    // Both cases of a letter give the same digit, and Q and Z give the character 0. A result of
    // numeric 0 is different from u'0': it means the key is no digit, as for punctuation, the
    // Enter key # and a bullet.
    char16_t key, digit;
  } cases[] = {{u'A', u'2'}, {u'D', u'3'}, {u'G', u'4'}, {u'c', u'2'}, {u'P', u'7'}, {u'Q', u'0'}, {u's', u'7'},
               {u'V', u'8'}, {u'y', u'9'}, {u'Z', u'0'}, {u'5', u'5'}, {u'!', 0},    {u'#', 0},    {0x2022, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    EXPECT_EQ(LockDigitForKey(c.key), c.digit);
  }
  uint32_t v = 0;
  for (char16_t d : u"1234") {
    // A string literal in a range-for includes its terminator, which would otherwise be fed in as
    // a fifth key.
    if (d == 0) break;
    v = LockValueAfterKey(v, d);
  }
  // The bytes are written out instead of calling ValueOf, which pins the byte order: high byte
  // 0x00, then the digit's code, 0x31 for 1.
  EXPECT_EQ(v, Crc(0, {0x00, 0x31, 0x00, 0x32, 0x00, 0x33, 0x00, 0x34}));
  // Zero marks a lock without a password, so these digits must not produce it.
  EXPECT_NE(v, 0u);
}

// The right digits open at the last one without Enter: the keypad hides,
// the opening sound plays, the thing is tapped with its lock off and gets
// it back, and the time and date of the opening are kept.
TEST_F(LockTest, TheRightDigitsOpenTheLockAtTheLastDigit) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "234");
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  EXPECT_EQ(gEvents, (Events{"named Enter password:", "targeted at something", "show"}));
  gEvents.clear();
  // A and D are the digits 2 and 3. The value of "23" is not that of "234", and a partial entry
  // brings no honk.
  Type(lock, u"AD");
  EXPECT_TRUE(gEvents.empty());
  // The lower-case g is 4 and completes 234, so this single key opens the lock.
  EXPECT_TRUE(Type(lock, u'g'));
  EXPECT_EQ(gEvents, (Events{"hide", "orvik sound", "tapped, locked no"}));
  EXPECT_EQ(HasLock_Lock(door), lock);
  EXPECT_EQ(Field(lock, _Lock_milliseconds_fixedOffset_), kLocalTime);
  EXPECT_EQ(Field(lock, _Lock_days_fixedOffset_), kLocalDate);
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), ValueOf("234"));
  // Left in place, the finished entry would run into the digits of the next try.
  EXPECT_EQ(Field(lock, _Lock_intermediate_fixedOffset_), 0u) << "no digits are kept";
}

TEST_F(LockTest, KeysThatAreNeitherDigitsLettersEnterNorClearHonkAndAreRefused) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "12");
  // The lock takes keys here without its keypad having been shown; the mode and the typed value
  // alone decide.
  EXPECT_FALSE(Type(lock, u'!'));
  EXPECT_FALSE(Type(lock, u'.'));
  EXPECT_EQ(gEvents, (Events{"honk", "honk"}));
  EXPECT_EQ(Field(lock, _Lock_intermediate_fixedOffset_), 0u);
}

// A wrong entry: Enter honks, hides the keypad and tells a password scene;
// the lock stays. Clear with digits typed starts over; with nothing typed
// it hides the keypad.
TEST_F(LockTest, AWrongEntryHonksAndClearStartsOverOrHidesTheKeypad) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "12");
  const RAMReference passwordScene = New(kFixturePasswordSceneClass);
  SetCurrentScene(passwordScene);
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  gEvents.clear();
  // The # is Enter. It is needed to report a failure, because a wrong digit by itself could still
  // be the start of a right entry.
  Type(lock, u"9#");
  EXPECT_EQ(gEvents, (Events{"honk", "hide", "bad password"}));
  EXPECT_EQ(HasLock_Lock(door), lock);
  EXPECT_EQ(Field(lock, _Lock_intermediate_fixedOffset_), 0u);

  // The failed entry hid the keypad, so this call shows it again; with the keypad still up it
  // would hide it.
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  gEvents.clear();
  // The * is Clear. It finds the 9 typed, so it only sets the running value back to 0.
  Type(lock, u"9*");
  EXPECT_TRUE(gEvents.empty()) << "started over, the keypad still up";
  EXPECT_EQ(Field(lock, _Lock_intermediate_fixedOffset_), 0u);
  // Had the 9 been kept, the value would be that of "912" and the lock would stay shut.
  Type(lock, u"12");
  EXPECT_EQ(gEvents, (Events{"hide", "orvik sound", "tapped, locked no"})) << "the entry started over";
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  gEvents.clear();
  Type(lock, u'*');
  EXPECT_EQ(gEvents, (Events{"hide"}));
  EXPECT_EQ(HasLock_Lock(door), lock);
}

TEST_F(LockTest, ASecondTryToOpenWhileTheKeypadShowsHidesIt) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "12");
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  gEvents.clear();
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  EXPECT_EQ(gEvents, (Events{"hide"}));
  EXPECT_EQ(HasLock_Lock(door), lock);
}

// A new password: the same digits twice set it; different digits drop the
// half-made lock; Enter with nothing typed is a wrong entry.
TEST_F(LockTest, ANewPasswordIsSetByTheSameDigitsTwiceAndDroppedOtherwise) {
  struct Case {
    const char* name;
    std::u16string keys;
    // Whether the lock survives: if so it stays on the door with the new value, if not it is taken
    // off and destroyed. In "45#45" the second 45 matches at its last digit and needs no Enter,
    // while "45#46#" needs the final Enter to be judged wrong.
    bool kept;
    Events events;
  } cases[] = {
      {"the same digits", u"45#45", true,
       {"hide", "named Enter new password:", "targeted at something", "show", "switch sound",
        "named Confirm password:", "hide", "orvik sound"}},
      {"different digits", u"45#46#", false,
       {"hide", "named Enter new password:", "targeted at something", "show", "switch sound",
        "named Confirm password:", "honk", "hide"}},
      {"Enter with nothing typed", u"#", false,
       {"hide", "named Enter new password:", "targeted at something", "show", "honk", "hide"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    const RAMReference door = New(kLockedThingClass);
    const RAMReference lock = NewLock(door, kKeypadWindowClass, "");
    // Without a password there is no old one to ask for, so the lock goes straight to mode 1. With
    // one it would start in mode 3.
    ObjectMethod(lock.Value(), operation_SetNewPassword);
    EXPECT_EQ(Mode(lock), 1);
    Type(lock, c.keys);
    EXPECT_EQ(gEvents, c.events);
    if (c.kept) {
      EXPECT_EQ(HasLock_Lock(door), lock);
      EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), ValueOf("45"));
      EXPECT_EQ(Mode(lock), 0);
    } else {
      EXPECT_TRUE(HasLock_Lock(door).IsNil());
      // The lock object is gone in this branch, so only its existence is asked about; its mode and
      // fields must not be read.
      EXPECT_FALSE(Object_HasObject(lock.Value()));
    }
  }
}

// Nothing typed never matches an empty lock: a digit and Clear do not
// open it, and the empty window lock goes once its keypad is left.
TEST_F(LockTest, NothingTypedNeverOpensALockWithoutAPassword) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "");
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(door.Value()));
  gEvents.clear();
  // The 5 makes the running value nonzero and Clear returns it to 0, which equals the stored
  // password of 0. A bare comparison would open the lock here, so an entry has to hold digits
  // before it can match.
  Type(lock, u"5*");
  EXPECT_TRUE(gEvents.empty());
  // With nothing typed, Clear leaves the keypad. A window lock that still has no password then
  // comes off the door and is destroyed.
  Type(lock, u'*');
  EXPECT_EQ(gEvents, (Events{"hide"}));
  EXPECT_TRUE(HasLock_Lock(door).IsNil());
  EXPECT_FALSE(Object_HasObject(lock.Value()));
}

// Changing: the old password first, then a new one is asked for.
// Removing: the old password takes the lock off its thing.
TEST_F(LockTest, TheOldPasswordAuthorizesAChangeOrTheRemoval) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "12");
  // The stored password puts the lock in mode 3 first. Its prompt for the old password is logged
  // here and cleared below.
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  EXPECT_EQ(Mode(lock), 3);
  gEvents.clear();
  Type(lock, u"12");
  // Accepting the old password hides the keypad and shows it again under the new prompt. The door
  // is not tapped, since this entry authorizes and does not open.
  EXPECT_EQ(gEvents, (Events{"hide", "orvik sound", "named Enter new password:", "targeted at something", "show"}));
  EXPECT_EQ(Mode(lock), 1);

  gEvents.clear();
  // Sent while the new password is still being asked for. No new one was confirmed, so 12 is still
  // the old password that removal requires.
  ObjectMethod(lock.Value(), operation_RemoveLock);
  EXPECT_EQ(Mode(lock), 2);
  Type(lock, u"12");
  EXPECT_EQ(gEvents, (Events{"named Enter old password:", "targeted at something", "show", "hide", "orvik sound"}));
  EXPECT_TRUE(HasLock_Lock(door).IsNil());
  EXPECT_FALSE(Object_HasObject(lock.Value()));
}

// The owner's alternate key opens and removes a lock but does not confirm
// a new password; with the setting off it is an ordinary wrong entry.
TEST_F(LockTest, TheAlternateKeyOpensAndRemovesButDoesNotConfirm) {
  gAlternate = ValueOf("77");
  // The source hands the key back through the pointer and returns true to say that there is one.
  SetLockAlternateKeySource([](uint32_t* key) {
    *key = gAlternate;
    return true;
  });
  const RAMReference door = New(kLockedThingClass);
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "12");
  Type(lock, u"77");
  EXPECT_EQ(gEvents, (Events{"hide", "orvik sound", "tapped, locked no"}));

  // In confirmation, the alternate key is no match.
  ObjectMethod(lock.Value(), operation_SetMode, Arguments(4u));
  WriteWordField(lock, _Lock_candidate_fixedOffset_, ValueOf("45"));
  gEvents.clear();
  Type(lock, u"77");
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), ValueOf("12"));

  SetLockAlternateKeyAllowed(false);
  // Starts the entry over, so that the next 77 is taken by itself and not as the end of 7777.
  ObjectMethod(lock.Value(), operation_Clear);
  Type(lock, u"77");
  EXPECT_TRUE(gEvents.empty()) << "the setting is off";
  SetLockAlternateKeyAllowed(true);

  // Begins a new entry as well as a new mode: the 77 typed just above must not count towards the
  // one that follows.
  ObjectMethod(lock.Value(), operation_RemoveLock);
  gEvents.clear();
  Type(lock, u"77");
  EXPECT_TRUE(HasLock_Lock(door).IsNil());
}

// A confirmed password on what leads somewhere takes its destination out
// of the history, so that stepping back does not pass the lock.
TEST_F(LockTest, AConfirmedPasswordTakesTheDestinationOutOfTheHistory) {
  const RAMReference door = New(kLockedThingClass);
  const RAMReference place = New(kFixtureSceneClass);
  // The door carries both a lock and a destination, so confirming its password has a place to look
  // up in the history.
  HasDestination_SetDestination(door, place);
  // The list does not own its entries, so taking the place out of the history leaves the scene
  // itself alone.
  iHistoryList = ObjectList_NewNonOwningList();
  ObjectMethod(iHistoryList.Value(), operation_AddUnique, Arguments(place.Value()));
  const RAMReference lock = NewLock(door, kKeypadWindowClass, "");
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  // 8 and Enter make the candidate, and the second 8 confirms it. Only then is the place removed.
  Type(lock, u"8#8");
  EXPECT_EQ(ObjectMethod(iHistoryList.Value(), operation_Count), 0u);
  EXPECT_EQ(HasLock_Lock(door), lock);
}

// A scene as the target is gone to; none means the desk.
TEST_F(LockTest, OpeningALockedSceneGoesToIt) {
  const RAMReference scene = New(kFixtureSceneClass);
  const RAMReference lock = NewLock(nilObject, kKeypadWindowClass, "3");
  // NewLock was given no thing, so the scene becomes the target here. It has no tap operation; the
  // lock has to choose GoTo for it.
  ObjectMethod(lock.Value(), operation_SetTarget, Arguments(scene.Value()));
  Type(lock, u'3');
  EXPECT_EQ(gEvents, (Events{"hide", "orvik sound", "gone to"}));
}

// The text keypad shows the texts' lines: the invitation, the steps of a
// new password, the authorization; its empty lock stays after a removal.
TEST_F(LockTest, TheTextKeypadShowsTheLinesOfEachStep) {
  const RAMReference lock = NewLock(nilObject, kTextKeypadClass, "");
  ObjectMethod(lock.Value(), operation_TryToOpen, Arguments(0u));
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  Type(lock, u"12#");
  Type(lock, u"12");
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), ValueOf("12"));
  // A password now exists, so this asks for the old one with text 5. The removal sent straight
  // after it replaces the request and shows text 5 a second time.
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  ObjectMethod(lock.Value(), operation_RemoveLock);
  Type(lock, u"12");
  // No show, hide or target lines appear, because a text keypad is not a window: each step
  // replaces its text. Text 1 invites, 3 asks for a new password, 4 for its confirmation and 5 for
  // the old one.
  EXPECT_EQ(gEvents, (Events{"text 1", "text 3", "switch sound", "text 4", "orvik sound", "text 5", "text 5",
                             "orvik sound", "text 1"}));
  EXPECT_TRUE(Object_HasObject(lock.Value()));
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), 0u);
  EXPECT_NE(ObjectMethod(lock.Value(), operation_Empty), 0u);
}

}  // namespace

namespace {

// A text keypad among views beside a phone panel: setting a password and
// confirming it disables the first phone panel beside the keypad, an old
// password accepted for a change empties the digits the panel shows (its
// first view's text), and removing the password disables it again. A
// second panel further on is never asked.
constexpr ClassNumber kPhonePanelClass{291};  // the phone application's PhonePanel
constexpr ClassNumber kTextViewClass{2458};  // a HasText view
// The one panel and the one text expected to be addressed. The routines compare the receiver with
// these, so a call to any other view is logged as "another panel" or "a text" and fails the
// comparison.
RAMReference gFirstPanel, gDigits;

TEST_F(LockTest, ATextKeypadDisablesThePhonePanelBesideItAndEmptiesItsDigits) {
  using R = NativeCodeTable;
  // A separate number range, because the fixture's routines from 22850 on stay registered during
  // this test.
  const auto code = [](uint32_t n) { return SystemCode(44000 + n); };
  R::RegisterSystemRoutine(code(0), [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
    return Record(std::string(RAMReference(uint32_t(s)) == gFirstPanel ? "panel" : "another panel") +
                  (a.words[0] != 0 ? " disabled" : " enabled"));
  });
  R::RegisterSystemRoutine(code(1), [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
    // The argument is a plain C string in host memory, not an object reference like the lines
    // passed to the text keypad.
    const char* literal = reinterpret_cast<const char*>(a.words[0]);
    return Record(std::string(RAMReference(uint32_t(s)) == gDigits ? "digits" : "a text") + " set to \"" + literal +
                  "\"");
  });
  const auto entry = [](OperationNumber op, CodeWord c) { return SystemMethod{op.Value(), kNativeMethodKind, c}; };
  const uint32_t view = uint32_t(kViewableClass.Value());
  world.classes.DefineClass(kPhonePanelClass,
                            {.precedence = {view, 1}, .operations = Sorted({entry(operation_SetDisabled, code(0))})});
  world.SetFixedWords(kPhonePanelClass, kViewWords);
  // Inherits from the text keypad class, so it logs "text N" for replaced lines, and adds the
  // literal form. One class can then serve as both the keypad and the digits.
  world.classes.DefineClass(kTextViewClass,
                            {.precedence = {uint32_t(kTextKeypadClass.Value()), view, 1},
                             .operations = Sorted({entry(kReplaceTextWithLiteralOperation, code(1))})});
  world.SetFixedWords(kTextViewClass, kViewWords);

  // The settings view holds a plain view, the keypad and two panels, and the first panel holds two
  // texts. The plain view checks that the search passes over what is not a phone panel; the second
  // panel and second text check that it stops at the first.
  const RAMReference settings = NewView();
  NewView(settings, {0, 0}, {256, 256});
  const RAMReference keypad = NewView(settings, {0, 0}, {256, 256}, kTextViewClass);
  gFirstPanel = NewView(settings, {0, 0}, {256, 256}, kPhonePanelClass);
  gDigits = NewView(gFirstPanel, {0, 0}, {256, 256}, kTextViewClass);
  NewView(gFirstPanel, {0, 0}, {256, 256}, kTextViewClass);
  NewView(settings, {0, 0}, {256, 256}, kPhonePanelClass);
  // Put together by hand because NewLock creates its own keypad object, which would have no place
  // among these views and so no panel beside it.
  const RAMReference lock = New(kLockClass);
  WriteReferenceField(lock, _Lock_keypad_fixedOffset_, keypad);

  ObjectMethod(lock.Value(), operation_SetNewPassword);
  Type(lock, u"12#");
  Type(lock, u"12");
  EXPECT_EQ(gEvents, (Events{"text 3", "switch sound", "text 4", "orvik sound", "panel disabled"}));
  gEvents.clear();
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  Type(lock, u"12");
  // The digits are emptied after text 3 appears, and the panel is not disabled at this point:
  // authorizing a change only clears what it shows.
  EXPECT_EQ(gEvents, (Events{"text 5", "orvik sound", "text 3", "digits set to \"\""}));
  Type(lock, u"34#");
  Type(lock, u"34");
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), ValueOf("34"));
  gEvents.clear();
  ObjectMethod(lock.Value(), operation_RemoveLock);
  Type(lock, u"34");
  // The panel is disabled before the keypad returns to its invitation, text 1.
  EXPECT_EQ(gEvents, (Events{"text 5", "orvik sound", "panel disabled", "text 1"}));
  EXPECT_EQ(Field(lock, _Lock_password_fixedOffset_), 0u);
  // These globals outlast the world their views live in, and the fixture's destructor does not
  // reset them.
  gFirstPanel = gDigits = nilObject;
}

}  // namespace
