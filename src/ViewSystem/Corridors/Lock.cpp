/*
 * Runs a password lock as a small state machine fed one key at a time. Each digit is folded into a
 * running checksum, and that checksum is what is stored and compared, with 0 meaning that nothing
 * is typed or no password is set. The mode word decides what a match does: open the target, remove
 * the lock, ask for a new password, or confirm one. The keypad is either a window, which is shown
 * and hidden, or a text view, whose wording changes. Some paths destroy the lock itself, so the
 * helpers report this and their callers return without touching it again.
 */
#include "ViewSystem/Corridors/Lock.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Utilities/Checksums.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "BuildingBlocks/Text/HasText.h"

#define TAVEL_GENERATED_HEADER "Lock.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Lock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPasswordPrompts;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSwitchSound;

static_assert(kLockClass == Lock_);
// The system layer's security check asks the owner's lock by these.
static_assert(operation_Empty == system_services::kLockEmptyOperation);
static_assert(operation_Milliseconds == system_services::kLockMillisecondsOperation);
static_assert(operation_Days == system_services::kLockDaysOperation);
static_assert(operation_Clear == system_services::kLockClearOperation);
static_assert(operation_SetTarget == system_services::kLockSetTargetOperation);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kHasTextClass{249};
constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kPasswordSceneClass{532};
// The telephone keypad panel beside a text keypad (the phone
// application's PhonePanel).
constexpr ClassNumber kPhonePanelClass{291};

// The telephone digits of the letters A to Z.
constexpr char16_t kLetterDigits[] = u"22233344455566670778889990";

// Line numbers in iPasswordPrompts, used as the name of a keypad window.
enum Prompt : uint32_t { kEnterPassword = 1, kEnterOldPassword = 2, kEnterNewPassword = 3, kConfirmPassword = 4 };
// Line numbers in iPasswordText, used for a text keypad. Confirmed also reaches lines from 5
// upward by adding the security mode.
enum TextLine : uint32_t { kAddPassword = 1, kTapNewPassword = 3, kTapAgain = 4, kAuthorize = 5 };

// Answers whether there is an alternate key and, if so, fills it in. The key must be in the form
// LockValueAfterKey builds, since it is compared with the typed value directly.
TAVEL_SYSTEM_GLOBAL constinit AlternateKeySource gAlternateKey = nullptr;
TAVEL_SYSTEM_GLOBAL constinit bool gAlternateKeyAllowed = true;

int32_t Mode(RAMReference self) { return int32_t(ReadWordField(self, _Lock_mode_fixedOffset_)); }
void SetMode(RAMReference self, LockMode mode) { WriteWordField(self, _Lock_mode_fixedOffset_, uint32_t(mode)); }
uint32_t Word(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetWord(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
RAMReference Keypad(RAMReference self) { return ReadReferenceField(self, _Lock_keypad_fixedOffset_); }
RAMReference Target(RAMReference self) { return ReadReferenceField(self, _Lock_target_fixedOffset_); }

bool IsWindow(RAMReference keypad) { return Is(keypad, kWindowClass); }
bool IsText(RAMReference keypad) { return Is(keypad, kHasTextClass); }

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
void Play(RAMReference sound) {
  if (Exists(sound)) Ask(sound, system_services::kPlaySoundOperation);
}

// The keypad window's name from the prompts.
void SetPasswordPrompt(RAMReference keypad, uint32_t line) {
  if (!Exists(iPasswordPrompts)) return;
  Ask(keypad, operation_SetName, Arguments(CopyLineOfText(iPasswordPrompts, line).Value()));
}

// The text keypad's text from the password texts.
void SetPasswordText(RAMReference view, uint32_t line) {
  if (!Exists(iPasswordText)) return;
  Ask(view, system_services::kReplaceTextOperation, Arguments(CopyLineOfText(iPasswordText, line).Value()));
}

bool OnScreen(RAMReference view) { return Answers(view, operation_OnScreen); }

// A text keypad's phone panel: the first phone panel among the views
// beside it (nil when there is none).
uint32_t CheckPhonePanel(RAMReference subview, void*) { return Is(subview, kPhonePanelClass) ? subview.Value() : 0; }
// The callback answers 0 to go on and a view's value to stop, and that value becomes the result. A
// keypad that is not viewable, or that has no superview, has no panel beside it.
RAMReference PhonePanelBeside(RAMReference keypad) {
  if (!Is(keypad, kViewableClass)) return nilObject;
  const RAMReference superview = Viewable_Superview(keypad);
  if (!Exists(superview)) return nilObject;
  return RAMReference(Viewable_ShallowEachSubview(superview, &CheckPhonePanel, nullptr));
}
void DisablePhonePanel(RAMReference keypad) {
  const RAMReference panel = PhonePanelBeside(keypad);
  if (Exists(panel)) Ask(panel, operation_SetDisabled, Arguments(1u));
}
// The digits the panel shows (its first view's text) are emptied.
void EmptyPhonePanel(RAMReference keypad) {
  const RAMReference panel = PhonePanelBeside(keypad);
  if (!Exists(panel)) return;
  // This callback answers with whatever view it is given, so the walk ends at the panel's first
  // one. The class check below covers a panel with no views or with another kind of view first.
  const RAMReference digits = RAMReference(Viewable_ShallowEachSubview(
      panel, [](RAMReference subview, void*) -> uint32_t { return subview.Value(); }, nullptr));
  static const char kNothing[] = "";
  if (Is(digits, kHasTextClass)) Ask(digits, kReplaceTextWithLiteralOperation, Arguments(HostWord(kNothing)));
}

// A keypad window asking the prompt, targeted at the lock's target.
void ShowWindow(RAMReference self, RAMReference keypad, uint32_t prompt) {
  SetPasswordPrompt(keypad, prompt);
  Ask(keypad, operation_SetTarget, Arguments(Target(self).Value()));
  Ask(keypad, operation_Show);
}

// Drops the lock from its target (a HasLock still holding it): the
// target's content is dirtied and the lock destroyed.
bool DropFromTarget(RAMReference self) {
  const RAMReference target = Target(self);
  if (!Is(target, kHasLockClass)) return false;
  SetMode(self, LockMode::kOpen);
  // Cleared only when the target still holds this very lock, so a different lock put there since
  // is kept. It has to happen before the destroy, or the target would be left holding a destroyed
  // object.
  if (Same(HasLock_Lock(target), self)) HasLock_SetLock(target, nilObject);
  Ask(target, operation_DirtyContent);
  Object_Destroy(self);
  return true;
}

// The keypad window goes away; a window lock that never got a password
// goes with it.
bool HideWindow(RAMReference self, RAMReference keypad) {
  Ask(keypad, operation_Hide);
  if (Word(self, _Lock_password_fixedOffset_) == 0) return DropFromTarget(self);
  return false;
}

bool AlternateKeyMatches(uint32_t typed) {
  uint32_t key = 0;
  // The source is asked only while alternate keys are allowed. A key of 0 is refused because 0
  // stands for nothing typed.
  return gAlternateKeyAllowed && gAlternateKey != nullptr && gAlternateKey(&key) && key != 0 && key == typed;
}

// A match in mode 0: the target is opened (the desk when there is none).
void Open(RAMReference self) {
  // The time and date of this opening are kept in the lock, where the Milliseconds and Days
  // operations read them.
  SetWord(self, _Lock_milliseconds_fixedOffset_, uint32_t(IntrinsicIfEntered(system_services::kLocalTimeIntrinsic)));
  SetWord(self, _Lock_days_fixedOffset_, uint32_t(IntrinsicIfEntered(system_services::kLocalDateIntrinsic)));
  RAMReference target = Target(self);
  if (!Exists(target)) target = iDesk;
  if (Is(target, kSceneClass)) {
    Ask(target, operation_GoTo);
  } else if (Is(target, kHasLockClass)) {
    // The lock is taken off for the length of the tap, or the target would find it and ask for the
    // password again. It is put back afterwards, also when the tap throws, so a failed opening
    // does not leave the target unlocked.
    HasLock_SetLock(target, nilObject);
    try {
      Ask(target, operation_TapCenter);
    } catch (...) {
      HasLock_SetLock(target, self);
      throw;
    }
    HasLock_SetLock(target, self);
  }
}

void Confirmed(RAMReference self, RAMReference keypad) {
  // The new password takes effect only here. Until the second typing matches, an earlier password
  // stays in its field and the new one waits as the candidate.
  SetWord(self, _Lock_password_fixedOffset_, Word(self, _Lock_candidate_fixedOffset_));
  if (IsText(keypad)) {
    if (Exists(iSystem)) SetPasswordText(keypad, System_Word(iSystem, SystemFields::securityModeOffset) + 5);
    DisablePhonePanel(keypad);
  }
  const RAMReference target = Target(self);
  if (Is(target, kHasDestinationClass) && Exists(iHistoryList)) {
    const RAMReference destination = HasDestination_Destination(target);
    // Takes the destination that is now behind the lock out of the history list.
    if (Exists(destination)) Ask(iHistoryList, operation_Remove, Arguments(destination.Value()));
  }
}

}  // namespace

void SetLockAlternateKeySource(AlternateKeySource source) { gAlternateKey = source; }
void SetLockAlternateKeyAllowed(bool allowed) { gAlternateKeyAllowed = allowed; }

// One step of the running checksum, 16 bits per digit, starting from 0. The order of the digits
// counts, so 12 and 21 give different values, and the digits themselves are not kept.
uint32_t LockValueAfterKey(uint32_t value, char16_t digit) {
  AccumulateHalfwordCRC32(uint16_t(digit), value);
  return value;
}

// Letters become telephone digits, so a password can be typed either way: h has index 7 in the
// table and gives the character 4, the same as H. The answer 0 means no digit; it differs from the
// character for zero, which is 0x30.
char16_t LockDigitForKey(char16_t key) {
  if (key >= u'0' && key <= u'9') return key;
  if (key >= u'A' && key <= u'Z') return kLetterDigits[key - u'A'];
  if (key >= u'a' && key <= u'z') return kLetterDigits[key - u'a'];
  return 0;
}

// Forgets a half-typed entry and returns to plain opening. The password and the candidate are left
// as they are.
void Lock_Clear(RAMReference self) {
  SetWord(self, _Lock_intermediate_fixedOffset_, 0);
  SetMode(self, LockMode::kOpen);
}

void Lock_TryToOpen(RAMReference self, RAMReference opener) {
  const RAMReference keypad = Keypad(self);
  if (IsWindow(keypad)) {
    if (OnScreen(keypad)) {
      // A second try while the window is up puts it away. This can destroy a lock that has no
      // password, so the function returns at once.
      HideWindow(self, keypad);
      return;
    }
    SetPasswordPrompt(keypad, kEnterPassword);
    // The opener becomes the target before any key can arrive, because Open and DropFromTarget
    // both act on it.
    WriteReferenceField(self, _Lock_target_fixedOffset_, opener);
    Ask(keypad, operation_SetTarget, Arguments(opener.Value()));
    Lock_Clear(self);
    Ask(keypad, operation_Show);
  } else if (IsText(keypad)) {
    SetPasswordText(keypad, kAddPassword);
  }
}

void Lock_SetNewPassword(RAMReference self) {
  const bool exists = Word(self, _Lock_password_fixedOffset_) != 0;
  // With a password already set, the old one must be typed first; Lock_TypeKey moves from kChange
  // to kNewPassword once it matches.
  SetMode(self, exists ? LockMode::kChange : LockMode::kNewPassword);
  SetWord(self, _Lock_intermediate_fixedOffset_, 0);
  const RAMReference keypad = Keypad(self);
  if (IsWindow(keypad)) {
    // Hidden directly and not through HideWindow, which would destroy a lock that has no password
    // yet.
    Ask(keypad, operation_Hide);
    ShowWindow(self, keypad, exists ? kEnterOldPassword : kEnterNewPassword);
  } else if (IsText(keypad)) {
    SetPasswordText(keypad, exists ? kAuthorize : kTapNewPassword);
  }
}

void Lock_RemoveLock(RAMReference self) {
  // Nothing is removed here. The lock goes, or its password is emptied, when a matching password
  // is typed in this mode.
  SetMode(self, LockMode::kRemove);
  SetWord(self, _Lock_intermediate_fixedOffset_, 0);
  const RAMReference keypad = Keypad(self);
  if (IsWindow(keypad)) {
    ShowWindow(self, keypad, kEnterOldPassword);
  } else if (IsText(keypad)) {
    SetPasswordText(keypad, kAuthorize);
  }
}

// Handles one key: enter, erase or a digit. Digits are compared as they come, so for the password
// 12 the lock opens on the 2 without an enter. False is answered only for a key that stands for no
// digit; self may be destroyed by the time true is returned.
bool Lock_TypeKey(RAMReference self, char16_t key) {
  uint32_t typed = Word(self, _Lock_intermediate_fixedOffset_);
  const int32_t mode = Mode(self);
  const RAMReference keypad = Keypad(self);
  const bool window = IsWindow(keypad), text = IsText(keypad);
  bool cancel = false;
  // Enter is needed only to end the first typing of a new password. A correct entry would already
  // have matched at its last digit, so in other modes enter means the password was wrong.
  if (key == 0x03 || key == 0x0D || key == u'#') {
    if (mode == int32_t(LockMode::kNewPassword) && typed != 0) {
      // The first typing is kept as the candidate and the count starts over, so the second typing
      // is compared with it from its first digit.
      SetWord(self, _Lock_candidate_fixedOffset_, typed);
      SetMode(self, LockMode::kConfirm);
      typed = 0;
      Play(iSwitchSound);
      if (window) SetPasswordPrompt(keypad, kConfirmPassword);
      if (text) SetPasswordText(keypad, kTapAgain);
    } else {
      SetWord(self, _Lock_intermediate_fixedOffset_, 0);
      typed = 0;
      Honk();
      bool dropped = false;
      if (window) dropped = HideWindow(self, keypad);
      const RAMReference scene = CurrentScene();
      if (Is(scene, kPasswordSceneClass)) Ask(scene, operation_BadPassword);
      // The lock is already destroyed here, so its fields must not be read or written.
      if (dropped) return true;
      if (mode == int32_t(LockMode::kConfirm)) {
        DropFromTarget(self);
        return true;
      }
    }
  } else if (key == 0x08 || key == 0x1B || key == u'*') {
    // The first erase empties the whole entry, since the running value holds no separate digits to
    // take back. An erase with nothing typed cancels.
    if (typed != 0) {
      typed = 0;
    } else {
      cancel = true;
    }
  } else {
    const char16_t digit = LockDigitForKey(key);
    if (digit == 0) {
      Honk();
      return false;
    }
    typed = LockValueAfterKey(typed, digit);
  }
  // The calls to the keypad and scene above can run other code, so the lock is checked before its
  // fields are written.
  if (!Exists(self)) return true;
  SetWord(self, _Lock_intermediate_fixedOffset_, typed);
  // Read again because enter may have just moved the mode from kNewPassword to kConfirm, which
  // also changes the value to compare with.
  const int32_t now = Mode(self);
  const uint32_t expected = Word(self, now == int32_t(LockMode::kConfirm) ? _Lock_candidate_fixedOffset_ : _Lock_password_fixedOffset_);
  // Without the test for 0, an empty entry would match a lock that has no password, as both are 0.
  bool match = typed != 0 && typed == expected;
  // The alternate key counts for opening and removing only; changing a password takes the password
  // itself, and confirming takes the candidate.
  if (!match && typed != 0 && (now == int32_t(LockMode::kOpen) || now == int32_t(LockMode::kRemove)))
    match = AlternateKeyMatches(typed);
  if (cancel && window && HideWindow(self, keypad)) return true;
  // While a new password is typed, the field still holds the old one. A match with it must not end
  // the entry, which ends with enter.
  if (!match || now == int32_t(LockMode::kNewPassword) || cancel) return true;

  // The field returns to kOpen before the action runs, while now keeps the mode that was matched.
  // An action that needs another mode, such as kChange, sets it again.
  SetMode(self, LockMode::kOpen);
  SetWord(self, _Lock_intermediate_fixedOffset_, 0);
  // HideWindow would not do here: a lock being confirmed for the first time still has the password
  // 0 and would be destroyed before Confirmed could store the new one.
  if (window) Ask(keypad, operation_Hide);
  Play(iOrvikSound);
  switch (LockMode(now)) {
    case LockMode::kOpen:
      Open(self);
      break;
    case LockMode::kRemove:
      // A text keypad keeps its lock object and only loses the password, ready for a new one. A
      // window's lock is dropped from its target and destroyed, hence the early return.
      if (text) {
        Lock_Clear(self);
        SetWord(self, _Lock_password_fixedOffset_, 0);
        DisablePhonePanel(keypad);
        SetPasswordText(keypad, kAddPassword);
      } else {
        DropFromTarget(self);
        return true;
      }
      break;
    case LockMode::kChange:
      // The old password was right, so the new one is asked for. The window was hidden above and
      // is shown again with the new prompt.
      SetMode(self, LockMode::kNewPassword);
      SetWord(self, _Lock_intermediate_fixedOffset_, 0);
      if (window) ShowWindow(self, keypad, kEnterNewPassword);
      if (text) {
        SetPasswordText(keypad, kTapNewPassword);
        EmptyPhonePanel(keypad);
      }
      break;
    case LockMode::kConfirm:
      Confirmed(self, keypad);
      break;
    case LockMode::kNewPassword:
      break;
  }
  PermitIdle();
  return true;
}

namespace {

using namespace graphics_routines;

ArgumentWord WordAt(ArgumentWord s, uint32_t offset) { return ReadWordField(Ref(s), offset); }

// Most entries read or write one field directly, and the rest call the functions above. Empty is
// answered from the password word, with 0 meaning no password.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Empty.Value(), LockCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordAt(s, _Lock_password_fixedOffset_) == 0 ? 1 : 0; }},
    {operation_Milliseconds.Value(), LockCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordAt(s, _Lock_milliseconds_fixedOffset_); }},
    {operation_SetMilliseconds.Value(), LockCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), _Lock_milliseconds_fixedOffset_, W(a.words[0]));
       return 0;
     }},
    {operation_Days.Value(), LockCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordAt(s, _Lock_days_fixedOffset_); }},
    {operation_SetDays.Value(), LockCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), _Lock_days_fixedOffset_, W(a.words[0]));
       return 0;
     }},
    {operation_Mode.Value(), LockCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordAt(s, _Lock_mode_fixedOffset_); }},
    {operation_SetMode.Value(), LockCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Stores the mode alone; what has been typed so far stays, unlike with Lock_Clear or
       // Lock_SetNewPassword.
       WriteWordField(Ref(s), _Lock_mode_fixedOffset_, W(a.words[0]));
       return 0;
     }},
    {operation_SetNewPassword.Value(), LockCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Lock_SetNewPassword(Ref(s));
       return 0;
     }},
    {operation_TryToOpen.Value(), LockCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Lock_TryToOpen(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_RemoveLock.Value(), LockCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Lock_RemoveLock(Ref(s));
       return 0;
     }},
    {operation_Image.Value(), LockCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), _Lock_image_fixedOffset_).Value(); }},
    {operation_TypeKeys.Value(), LockCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero second word returns before the address in the first word is read. Otherwise the
       // 16-bit key at that address is handled.
       if (W(a.words[1]) == 0) return 0;
       return Lock_TypeKey(Ref(s), char16_t(*P<const uint16_t>(a.words[0]))) ? 1 : 0;
     }},
    {operation_Target.Value(), LockCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), LockCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _Lock_target_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_Clear.Value(), LockCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Lock_Clear(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Lock_Empty", LockCode(0)},          {"Lock_Milliseconds", LockCode(1)}, {"Lock_SetMilliseconds", LockCode(2)},
    {"Lock_Days", LockCode(3)},           {"Lock_SetDays", LockCode(4)},      {"Lock_Mode", LockCode(5)},
    {"Lock_SetMode", LockCode(6)},        {"Lock_SetNewPassword", LockCode(7)}, {"Lock_TryToOpen", LockCode(8)},
    {"Lock_RemoveLock", LockCode(9)},     {"Lock_Image", LockCode(10)},       {"Lock_TypeKeys", LockCode(11)},
    {"Lock_Target", LockCode(12)},        {"Lock_SetTarget", LockCode(13)},   {"Lock_Clear", LockCode(14)},
};

// Pairs each name with the address of its variable. The prompts, password texts and switch sound
// are checked for existence before use, so a nil one costs only the wording or the sound and the
// keys still work.
const ImageIndexical kIndexicals[] = {
    {"iPasswordPrompts", &iPasswordPrompts},
    {"iSwitchSound", &iSwitchSound},
    {"iPasswordText", &iPasswordText},
    {"iSystemLock", &iSystemLock},
};

}  // namespace

std::span<const SystemMethod> LockOperations() { return kMethods; }

void EnterLockRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
