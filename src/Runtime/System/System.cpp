#include "Runtime/System/System.h"

#include <string>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/MakeActive.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Runtime/System/SystemCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Kernel/TextServices.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystem;
TAVEL_SYSTEM_GLOBAL constinit uint8_t upsideDownScreen = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t stopwatch = 0;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentUser;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyUser;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNameCardScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotifyCurrentUserChangedList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInputQueue;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPasswordScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemLock;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPasswordMessageField;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPasswordText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPurgingScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMemoryAnnouncements;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScreen;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToolWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHallway;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHelpFillOutUserCardWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHelpSetupDialing;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iKeyboard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCleanUpButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStartingToCleanUpMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJustCleanedUp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCleanUpMemoryText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCleanUpALittleMemoryText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContentDescriptionMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iVersionInfo;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSpeaker;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentDialingLocation;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentDialingCountry;
TAVEL_SYSTEM_GLOBAL constinit RAMReference screenCanvas;

using namespace system_services;

namespace {

Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

uint32_t MemoryFigure(OperationNumber operation) {
  return iInternalMemory.IsNil() ? 0 : Send(iInternalMemory, operation);
}

RAMReference NewText(const std::string& literal) {
  return RAMReference(uint32_t(Intrinsic(kNewTextFromLiteralIntrinsic, ArgumentWord(literal.c_str()))));
}

void AppendText(RAMReference text, RAMReference other) {
  if (!other.IsNil()) Send(text, kAppendTextOperation, Arguments(other.Value()));
}

constexpr uint32_t kMillisecondsPerHour = 3600000;

}  // namespace

// The system object is reached through the image's indexical iSystem: its
// words are those of the indexical's target, never of the indexical's own
// locator (whose data word is a reference, not a block).
uint32_t System_Word(RAMReference self, uint32_t offset) {
  self = Object_DirectID(self);
  return Object_HasObject(self.Value()) ? Board::Load32(Field(self, offset)) : 0;
}

void System_SetWord(RAMReference self, uint32_t offset, uint32_t value) {
  self = Object_DirectID(self);
  if (Object_HasObject(self.Value())) Board::Store32(Field(self, offset), value);
}

uint32_t System_ClockRollovers(RAMReference self) { return System_Word(self, SystemFields::clockRolloversOffset); }

void System_SetClockRollovers(RAMReference self, uint32_t rollovers) {
  System_SetWord(self, SystemFields::clockRolloversOffset, rollovers);
}

void System_ClockRolledOver(RAMReference self) { System_SetClockRollovers(self, System_ClockRollovers(self) + 1); }

// ---- Memory figures ---------------------------------------------------------------------------

uint32_t System_TotalFreeBytes(RAMReference) { return MemoryFigure(kTotalFreeBytesOperation); }
uint32_t System_DisplayedTotalFreeBytes(RAMReference) { return MemoryFigure(kDisplayedTotalFreeBytesOperation); }
uint32_t System_TotalSize(RAMReference) { return MemoryFigure(kTotalSizeOperation); }
uint32_t System_BytesNeededToRecoverFromLowMemory(RAMReference) {
  return MemoryFigure(kBytesNeededToRecoverFromLowMemoryOperation);
}
uint32_t System_TotalFreeKBytes(RAMReference self) { return System_DisplayedTotalFreeBytes(self) / 1024; }

uint32_t System_PercentUsed(RAMReference self) {
  return PercentUsedOf(System_TotalSize(self), System_DisplayedTotalFreeBytes(self));
}

// Wide enough that a large total cannot overflow the product.
uint32_t PercentUsedOf(uint32_t totalSize, uint32_t freeBytes) {
  const uint64_t total = totalSize;
  if (total == 0) return 0;  // nothing to measure against: nothing used
  const uint64_t used = freeBytes < totalSize ? total - freeBytes : 0;
  return uint32_t(((used * 100) << 16) / total);
}

// ---- Version ----------------------------------------------------------------------------------

RAMReference System_SoftwareVersion(RAMReference self) {
  return NewText(std::to_string(System_Word(self, SystemFields::majorVersionOffset)) + "." +
                 std::to_string(System_Word(self, SystemFields::minorVersionOffset)));
}

RAMReference System_SoftwareVersionLongForm(RAMReference self) {
  RAMReference text = NewText("Version ");
  AppendText(text, System_SoftwareVersion(self));
  AppendText(text, iVersionInfo);
  return text;
}

// ---- The current scene ------------------------------------------------------------------------

RAMReference CurrentScene() {
  return Object_IsIndexical(iCurrentScene) ? Object_DirectID(iCurrentScene) : iCurrentScene;
}

void SetCurrentScene(RAMReference scene) {
  if (Object_IsIndexical(iCurrentScene))
    Object_SetIndexical(iCurrentScene, scene);
  else
    iCurrentScene = scene;
}

// ---- Security ---------------------------------------------------------------------------------

void System_CheckSecurity(RAMReference self) {
  const int32_t mode = int32_t(System_Word(self, SystemFields::securityModeOffset));
  RAMReference lock(System_Word(self, SystemFields::securityLockOffset));
  if (mode == 0 || lock.IsNil()) return;
  // The current scene is direct and the password scene's name may be an
  // indexical: compare the scenes themselves, so that a second check while
  // the password scene is up keeps the digits typed and the way back.
  const RAMReference scene = CurrentScene();
  if (!scene.IsNil() && !iPasswordScene.IsNil() && Object_HasObject(iPasswordScene.Value()) &&
      scene == Object_DirectID(iPasswordScene))
    return;
  if (Send(lock, kLockEmptyOperation) != 0) return;  // no password set
  const bool today = int32_t(Send(lock, kLockDaysOperation)) == int32_t(uint32_t(Intrinsic(kLocalDateIntrinsic)));
  if (mode == 1 && today) return;
  if (mode == 2 && today &&
      Send(lock, kLockMillisecondsOperation) / kMillisecondsPerHour ==
          uint32_t(Intrinsic(kLocalTimeIntrinsic)) / kMillisecondsPerHour)
    return;
  Send(lock, kLockClearOperation);
  Send(lock, kLockSetTargetOperation, Arguments(scene.Value()));
  Send(iPasswordScene, kGoToOperation);
}

void System_SetSecurityMode(RAMReference self, int32_t mode) {
  if (int32_t(System_Word(self, SystemFields::securityModeOffset)) == mode) return;
  if (mode == -1) {
    System_SetWord(self, SystemFields::securityModeOffset, 0);
    return;
  }
  if (!iSystemLock.IsNil() && Send(iSystemLock, kLockEmptyOperation) == 0 && !iPasswordMessageField.IsNil()) {
    RAMReference line(Send(iPasswordText, kCopyLineOperation, Arguments(uint32_t(mode + 5))));
    Send(iPasswordMessageField, kReplaceTextOperation, Arguments(line.Value()));
  }
  System_SetWord(self, SystemFields::securityModeOffset, uint32_t(mode));
}

// ---- The owner --------------------------------------------------------------------------------

bool System_DeviceHasOwner(RAMReference) { return !iCurrentUser.IsNil() && iCurrentUser != iEmptyUser; }

namespace {

// A contact kept outside the built-in objects moves into the system cluster
// so that the owner survives the removal of the card or package it came from.
RAMReference MoveIntoSystemCluster(RAMReference contact) {
  // The scene keeps its page: the copy is displayed in the contact's place.
  Send(iContactsMasterList, kMasterListRemoveOperation, Arguments(contact.Value(), 1));
  RAMReference copy = NearCommon(contact.Value(), systemCluster, 0, 0, 0, flatCopyObject);
  Send(iContactsMasterList, kMasterListAddOperation, Arguments(copy.Value()));
  const bool displayed =
      !iNameCardScene.IsNil() && RAMReference(Send(iNameCardScene, kDisplayedContactOperation)) == contact;
  DestroyClusterObject(contact);
  if (displayed) Send(iNameCardScene, kSetDisplayedContactOperation, Arguments(copy.Value()));
  return copy;
}

uint32_t NotifyUserChanged(RAMReference list, RAMReference user, RAMReference previous);

}  // namespace

void System_SetCurrentUser(RAMReference, RAMReference user) {
  if (!user.IsNil() && Send(user, kContactCategoryOperation) == kRefusedContactCategory) {
    Intrinsic(kHonkIntrinsic);
    return;
  }
  if (!user.IsNil() && !Object_NearBuiltIn(user)) user = MoveIntoSystemCluster(user);
  const RAMReference previous = iCurrentUser;
  iCurrentUser = user;
  NotifyUserChanged(iNotifyCurrentUserChangedList, user, previous);
  // The owner's card on screen shows the new owner; a lesson waiting for
  // the owner to be chosen goes on.
  if (!CurrentScene().IsNil() && CurrentScene() == iNameCardScene && !iCurrentCard.IsNil())
    Send(iCurrentCard, kDirtyContentOperation);
  if (!iLessonTool.IsNil()) Send(iLessonTool, kNextStepOperation);
}

namespace {
uint32_t NotifyUserChanged(RAMReference list, RAMReference user, RAMReference previous) {
  if (list.IsNil()) return 0;
  const uint32_t count = Send(list, kCountOperation);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference target(Send(list, kAtOperation, Arguments(i)));
    Send(target, kCurrentUserChangedOperation, Arguments(user.Value(), previous.Value()));
  }
  return 0;
}
}  // namespace

void System_SetDeviceOwner(RAMReference self) {
  if (System_DeviceHasOwner(self) || iNameCardScene.IsNil()) return;
  const RAMReference contact(Send(iNameCardScene, kDisplayedContactOperation));
  if (contact.IsNil()) return;
  const RAMReference name(Send(contact, kNameOperation));
  if (name.IsNil() || Send(name, kHasCharactersOperation) == 0) return;
  System_SetCurrentUser(self, contact);
  if (!iOrvikSound.IsNil()) Send(iOrvikSound, kPlaySoundOperation);
}

bool System_AnnounceIfDeviceHasNoOwner(RAMReference self, RAMReference sound) {
  if (System_DeviceHasOwner(self)) return false;
  if (!sound.IsNil()) Send(sound, kPlaySoundOperation);
  if (!iHelpFillOutUserCardWindow.IsNil()) Send(iHelpFillOutUserCardWindow, kShowOrHideOperation);
  return true;
}

// ---- Authoring mode ---------------------------------------------------------------------------

namespace {

bool OffScreen(RAMReference view) { return !view.IsNil() && Send(view, kOnScreenOperation) == 0; }

uint32_t SetSubviewAuthoringMode(RAMReference view, void* mode) {
  Send(view, kViewSetAuthoringModeOperation, Arguments(*static_cast<uint32_t*>(mode)));
  return 0;
}

}  // namespace

bool System_HighConfirmMode(RAMReference self) {
  self = Object_DirectID(self);
  return (Board::Load8(Field(self, SystemFields::flagsOffset)) & SystemFields::kHighConfirmModeBit) != 0;
}

void System_SetHighConfirmMode(RAMReference self, bool on) {
  self = Object_DirectID(self);
  const uint8_t flags = Board::Load8(Field(self, SystemFields::flagsOffset));
  Board::Store8(Field(self, SystemFields::flagsOffset), on ? uint8_t(flags | SystemFields::kHighConfirmModeBit)
                                                           : uint8_t(flags & ~SystemFields::kHighConfirmModeBit));
}

void System_SetAuthoringMode(RAMReference self, bool on) {
  self = Object_DirectID(self);
  const uint8_t flags = Board::Load8(Field(self, SystemFields::flagsOffset));
  if (((flags & SystemFields::kAuthoringModeBit) != 0) == on) return;
  Board::Store8(Field(self, SystemFields::flagsOffset),
                on ? uint8_t(flags | SystemFields::kAuthoringModeBit) : uint8_t(flags & ~SystemFields::kAuthoringModeBit));
  uint32_t mode = on ? 1 : 0;
  if (!iScreen.IsNil())
    Send(iScreen, kEachSubviewOperation,
         Arguments(reinterpret_cast<ArgumentWord>(&SetSubviewAuthoringMode), reinterpret_cast<ArgumentWord>(&mode)));
  // Windows and the corridor that are off the screen are not subviews now
  // but show the mode when they come back.
  for (RAMReference window : {iOrvikWindow, iToolWindow})
    if (OffScreen(window)) Send(window, kViewSetAuthoringModeOperation, Arguments(mode));
  if (OffScreen(iHallway)) {
    const RAMReference corridor(Send(iHallway, kCorridorOperation));
    if (!corridor.IsNil()) Send(corridor, kViewSetAuthoringModeOperation, Arguments(mode));
  }
  Intrinsic(kRedrawNowIntrinsic);
}

// ---- Screen, sound, dialing -------------------------------------------------------------------

namespace {

// What the old orientation left on the canvas goes before the redraw.
void EraseScreenContent() {
  if (iScreen.IsNil() || screenCanvas.IsNil()) return;
  Box content;
  Send(iScreen, kCalcContentBoxOperation, Arguments(reinterpret_cast<ArgumentWord>(&content)));
  Send(screenCanvas, kEraseBoxOperation, Arguments(0u, reinterpret_cast<ArgumentWord>(&content)));
}

}  // namespace

void System_SetUpsideDownScreen(RAMReference, bool flag) {
  if ((upsideDownScreen != 0) == flag) return;
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag2(VaultRecord::upsideDownScreen, flag);
  WriteVaultFields(copy);
  upsideDownScreen = flag ? 1 : 0;
  // Turning it on wraps the screen canvas; turning it off unwraps it and
  // drops the wrapper, so that the original canvas is back.
  RAMReference canvas = screenCanvas;
  if (flag) {
    NewScaledPixelMapParameters parameters{screenCanvas};
    canvas = Object_NewTransient(kUpsideDownPixelMapClass, HostWord(&parameters));
  } else if (!canvas.IsNil()) {
    canvas = RAMReference(Send(screenCanvas, kTargetOperation));
  }
  const bool wasProtected = uint32_t(Intrinsic(kUnprotectConstantsIntrinsic)) != 0;
  const RAMReference wrapper = screenCanvas;
  screenCanvas = canvas;
  if (wasProtected) Intrinsic(kProtectConstantsIntrinsic);
  if (!flag && !wrapper.IsNil()) DestroyClusterObject(wrapper);
  EraseScreenContent();
  Intrinsic(kDirtyAllIntrinsic);
  Intrinsic(kRedrawNowIntrinsic);
}

void System_SetMasterVolume(RAMReference self, uint32_t volume) {
  System_SetWord(self, SystemFields::masterVolumeOffset, volume);
  if (!iSpeaker.IsNil()) Send(iSpeaker, kSpeakerSetVolumeOperation, Arguments(volume));
}

void System_SetCurrentDialingLocation(RAMReference, RAMReference location) {
  iCurrentDialingLocation = location;
  iCurrentDialingCountry = location.IsNil() ? nilObject : RAMReference(Send(location, kDialingCountryOperation));
}

bool System_IsDialingLocationDefined(RAMReference) {
  if (iCurrentDialingLocation.IsNil()) return false;
  if (Send(iCurrentDialingLocation, kDialingCountryOperation) == 0) return false;
  const RAMReference areaCode(Send(iCurrentDialingLocation, kAreaCodeOperation));
  return !areaCode.IsNil() && Send(areaCode, kHasCharactersOperation) != 0;
}

bool System_SetupDialingLocation(RAMReference self) {
  if (System_IsDialingLocationDefined(self)) return true;
  if (!iHelpSetupDialing.IsNil()) Send(iHelpSetupDialing, kShowOperation);
  return false;
}

bool System_MakeReadyToCommunicate(RAMReference self) {
  if (System_AnnounceIfDeviceHasNoOwner(self, nilObject)) return false;
  return System_SetupDialingLocation(self);
}

bool System_HardwareKeyboardPresent(RAMReference) {
  return !iKeyboard.IsNil() && Send(iKeyboard, kKeyboardPresentOperation) != 0;
}

void System_SetHardwareKeyboardPresent(RAMReference self, bool present) {
  if (iKeyboard.IsNil() || System_HardwareKeyboardPresent(self) == present) return;
  Send(iKeyboard, kSetKeyboardPresentOperation, Arguments(present ? 1u : 0u));
}

// ---- Local date and time ---------------------------------------------------------------------

uint32_t System_IndexedDate(RAMReference) { return uint32_t(Intrinsic(kLocalDateIntrinsic)); }
uint32_t System_IndexedTime(RAMReference) { return uint32_t(Intrinsic(kLocalTimeIntrinsic)); }

// Each setter keeps the other half as it is now.
void System_SetIndexedDate(RAMReference self, uint32_t date) {
  Intrinsic(kSetLocalDateAndTimeIntrinsic, date, Arguments(System_IndexedTime(self)));
}
void System_SetIndexedTime(RAMReference self, uint32_t time) {
  Intrinsic(kSetLocalDateAndTimeIntrinsic, System_IndexedDate(self), Arguments(time));
}

// ---- Reinitialize -----------------------------------------------------------------------------

void System_Reinitialize(RAMReference self) {
  if (!iSpeaker.IsNil()) System_SetWord(self, SystemFields::masterVolumeOffset, Send(iSpeaker, kSpeakerVolumeOperation));
  // Then the next class after System in the receiver's precedence list,
  // when one of them has a method.
  const ClassNumber receiverClass = Object_ClassNumberOfObject(self);
  if (!RealSearchForMethod(receiverClass, kReinitializeOperation.Value(), kInheritedObjectDispatch, kSystemClass)
           .IsNil())
    InheritedObjectMethod(kSystemClass, self.Value(), kReinitializeOperation);
}

// ---- Stopwatch --------------------------------------------------------------------------------

// Start and stop are one computation: from a stopped total, Now minus it is
// a start reference; from a start reference, Now minus it is the total.
void System_StartStopwatch() { stopwatch = Now() - stopwatch; }
void System_StopStopwatch() { stopwatch = Now() - stopwatch; }

// ---- Class set-up -----------------------------------------------------------------------------

namespace {

ArgumentWord AnnounceCleanUp(ArgumentWord, const ArgumentWords&, uint32_t) {
  const uint32_t before = System_Word(iSystem, SystemFields::lastFreeMemoryOffset);
  const uint32_t now = System_TotalFreeKBytes(iSystem);
  const uint32_t freed = now > before ? now - before : 0;
  RAMReference text;
  if (freed == 0) {
    text = iCleanUpALittleMemoryText;
  } else {
    Send(iContentDescriptionMapping, kReplaceLineOperation, Arguments(1u, NewText(std::to_string(freed)).Value()));
    text = RAMReference(uint32_t(ObjectMethod(iContentDescriptionMapping.Value(), kMapTextOperation,
                                              Arguments(iCleanUpMemoryText.Value(), 0u))));
  }
  if (!iJustCleanedUp.IsNil()) Send(iJustCleanedUp, kSetInfoOperation, Arguments(text.Value()));
  System_SetWord(iSystem, SystemFields::lastFreeMemoryOffset, 0);
  if (!iStartingToCleanUpMemory.IsNil()) Send(iStartingToCleanUpMemory, kRetractOperation);
  if (!iJustCleanedUp.IsNil()) Send(iJustCleanedUp, kAnnounceOperation);
  return 0;
}

}  // namespace

void System_ReinitializeClass() {
  if (System_Word(iSystem, SystemFields::lastFreeMemoryOffset) != 0)
    Semaphore_RunSoon(true, TransitionVector{SystemRoutineCode::SystemObjectCode(38), 0}, 0);
  // A keyboard is attached again by its driver after the boot.
  System_SetHardwareKeyboardPresent(iSystem, false);
}

// ---- Routines ---------------------------------------------------------------------------------

namespace {

using namespace native_routine_table;
using SystemRoutineCode::SystemObjectCode;
using SystemRoutineCode::kObject_DoNothing;
using SystemRoutineCode::kSystem_ClockRolledOver;

template <uint32_t (*F)(RAMReference)>
ArgumentWord Figure(ArgumentWord s, A, uint32_t) {
  return F(Ref(s));
}

// The bits of the memory flags as the bit accessors count them (from the
// least significant end; the header counts from the most significant), and
// the code words of their accessors.
constexpr uint32_t kLowOnMemoryBit = 7 - TAVEL_FIELD_BIT(_System_lowOnMemory_fixedOffset_);
constexpr uint32_t kOutOfMemoryBit = 7 - TAVEL_FIELD_BIT(_System_outOfMemory_fixedOffset_);
static_assert(TAVEL_FIELD_BYTE(_System_outOfMemory_fixedOffset_) == SystemFields::memoryFlagsOffset &&
              (SystemFields::kLowOnMemoryMask >> 24) == 1u << kLowOnMemoryBit &&
              (SystemFields::kOutOfMemoryMask >> 24) == 1u << kOutOfMemoryBit);
constexpr CodeWord SystemMemoryStatusCode(uint32_t slot) { return SystemCode(9350 + slot); }

const Routine kRoutines[] = {
    {SystemRoutineCode::kSystem_ClockRolledOver,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_ClockRolledOver(Ref(s));
       return 0;
     }},
    {SystemObjectCode(0), &Figure<System_TotalFreeKBytes>},
    {SystemObjectCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iCurrentUser.Value(); }},
    {SystemObjectCode(2),  // SetEntity
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (!Ref(a.words[0]).IsNil()) System_SetCurrentUser(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return upsideDownScreen; }},
    {SystemObjectCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetUpsideDownScreen(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {SystemObjectCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetCurrentUser(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetMasterVolume(Ref(s), W(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(8), &Figure<System_TotalFreeBytes>},
    {SystemObjectCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetSecurityMode(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {SystemObjectCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_CheckSecurity(Ref(s));
       return 0;
     }},
    {SystemObjectCode(11), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_SoftwareVersion(Ref(s)).Value(); }},
    {SystemObjectCode(12), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_DeviceHasOwner(Ref(s)); }},
    {SystemObjectCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_SoftwareVersionLongForm(Ref(s)).Value(); }},
    {SystemObjectCode(14),  // SuggestionsForDiscarding
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Send(iPurgingScene, kSetPurgingTargetOperation, Arguments(0u));
       Send(iPurgingScene, kGoToOperation);
       return 0;
     }},
    {SystemObjectCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_CleanUpMemory(Ref(s));
       return 0;
     }},
    {SystemObjectCode(16),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       return TheVault().Flag1(VaultRecord::rebootedForOutOfMemory);
     }},
    {SystemObjectCode(17),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       VaultRecord copy = VaultWorkingCopy();
       ReadVaultFields(copy);
       copy.SetFlag1(VaultRecord::rebootedForOutOfMemory, (W(a.words[0]) & 0xFF) != 0);
       WriteVaultFields(copy);
       return 0;
     }},
    // SuggestionSearchStatus: no text, the system object's as every purger's
    // by default.
    {SystemObjectCode(18), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {SystemObjectCode(19), &Figure<System_BytesNeededToRecoverFromLowMemory>},
    {SystemObjectCode(20), &Figure<System_DisplayedTotalFreeBytes>},
    {SystemObjectCode(21), &Figure<System_TotalSize>},
    {SystemObjectCode(22), &Figure<System_PercentUsed>},
    {SystemObjectCode(23), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iCurrentDialingLocation.Value(); }},
    {SystemObjectCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetCurrentDialingLocation(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_SetDeviceOwner(Ref(s));
       return 0;
     }},
    {SystemObjectCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return System_AnnounceIfDeviceHasNoOwner(Ref(s), Ref(a.words[0]));
     }},
    {SystemObjectCode(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetAuthoringMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {SystemObjectCode(28), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_SetupDialingLocation(Ref(s)); }},
    {SystemObjectCode(29),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_MakeReadyToCommunicate(Ref(s)); }},
    {SystemObjectCode(44),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_IsDialingLocationDefined(Ref(s)); }},
    {SystemObjectCode(45),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_HardwareKeyboardPresent(Ref(s)); }},
    {SystemObjectCode(46),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetHardwareKeyboardPresent(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {SystemObjectCode(47), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_IndexedDate(Ref(s)); }},
    {SystemObjectCode(48), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return System_IndexedTime(Ref(s)); }},
    {SystemObjectCode(49),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetIndexedDate(Ref(s), W(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(50),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       System_SetIndexedTime(Ref(s), W(a.words[0]));
       return 0;
     }},
    {SystemObjectCode(51),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_Reinitialize(Ref(s));
       return 0;
     }},
    {SystemObjectCode(30),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       System_ReinitializeClass();
       return 0;
     }},
    {SystemObjectCode(38), &AnnounceCleanUp},
    {SystemObjectCode(40),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       System_StartStopwatch();
       return 0;
     }},
    {SystemObjectCode(41),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       System_StopStopwatch();
       return 0;
     }},
    {SystemObjectCode(42),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       stopwatch = 0;
       return 0;
     }},
    {SystemObjectCode(43), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return stopwatch; }},
    // The memory state (HasMemoryStatus): the first two bits of the memory
    // flags, lowOnMemory first, read and written as their automatic
    // accessors would.
    {SystemMemoryStatusCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), SystemFields::memoryFlagsOffset, kOutOfMemoryBit);
     }},
    {SystemMemoryStatusCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteBitField(Ref(s), SystemFields::memoryFlagsOffset, kOutOfMemoryBit, uint8_t(a.words[0]) != 0 ? 1 : 0);
       return 0;
     }},
    {SystemMemoryStatusCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), SystemFields::memoryFlagsOffset, kLowOnMemoryBit);
     }},
    {SystemMemoryStatusCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteBitField(Ref(s), SystemFields::memoryFlagsOffset, kLowOnMemoryBit, uint8_t(a.words[0]) != 0 ? 1 : 0);
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"System_TotalFreeKBytes", SystemObjectCode(0)},
    {"System_Entity", SystemObjectCode(1)},
    {"System_SetEntity", SystemObjectCode(2)},
    {"System_UpsideDownScreen", SystemObjectCode(3)},
    {"System_SetUpsideDownScreen", SystemObjectCode(4)},
    {"System_CurrentUser", SystemObjectCode(1)},
    {"System_SetCurrentUser", SystemObjectCode(5)},
    {"System_SetAuthoringMode", SystemObjectCode(27)},
    {"System_SetMasterVolume", SystemObjectCode(6)},
    {"System_CurrentDialingLocation", SystemObjectCode(23)},
    {"System_SetCurrentDialingLocation", SystemObjectCode(24)},
    {"System_SearchForSuggestions", kObject_DoNothing},
    {"System_SetupDialingLocation", SystemObjectCode(28)},
    {"System_IndexedDate", SystemObjectCode(47)},
    {"System_SetIndexedDate", SystemObjectCode(49)},
    {"System_TotalFreeBytes", SystemObjectCode(8)},
    {"System_MakeReadyToCommunicate", SystemObjectCode(29)},
    {"System_SetSecurityMode", SystemObjectCode(9)},
    {"System_CheckSecurity", SystemObjectCode(10)},
    {"System_IndexedTime", SystemObjectCode(48)},
    {"System_SetIndexedTime", SystemObjectCode(50)},
    {"System_SoftwareVersion", SystemObjectCode(11)},
    {"System_IsDialingLocationDefined", SystemObjectCode(44)},
    {"System_ClockRolledOver", kSystem_ClockRolledOver},
    {"System_SetDeviceOwner", SystemObjectCode(25)},
    {"System_DeviceHasOwner", SystemObjectCode(12)},
    {"System_SoftwareVersionLongForm", SystemObjectCode(13)},
    {"System_SuggestionsForDiscarding", SystemObjectCode(14)},
    {"System_CleanUpMemory", SystemObjectCode(15)},
    {"System_BootingForOutOfMemoryWindow", SystemObjectCode(16)},
    {"System_SetBootingForOutOfMemoryWindow", SystemObjectCode(17)},
    {"System_AnnounceIfDeviceHasNoOwner", SystemObjectCode(26)},
    {"System_HardwareKeyboardPresent", SystemObjectCode(45)},
    {"System_SetHardwareKeyboardPresent", SystemObjectCode(46)},
    {"System_SuggestionSearchStatus", SystemObjectCode(18)},
    {"CanOfferPurgingSuggestions_SuggestionSearchStatus", SystemObjectCode(18)},
    {"System_BytesNeededToRecoverFromLowMemory", SystemObjectCode(19)},
    {"System_DisplayedTotalFreeBytes", SystemObjectCode(20)},
    {"System_TotalSize", SystemObjectCode(21)},
    {"System_PercentUsed", SystemObjectCode(22)},
    {"System_Reinitialize", SystemObjectCode(51)},
    {"System_ReinitializeClass", SystemObjectCode(30)},
    {"System_StartStopwatch", SystemObjectCode(40)},
    {"System_StopStopwatch", SystemObjectCode(41)},
    {"System_ResetStopwatch", SystemObjectCode(42)},
    {"System_ReadStopwatch", SystemObjectCode(43)},
    {"System_OutOfMemory", SystemMemoryStatusCode(0)},
    {"System_SetOutOfMemory", SystemMemoryStatusCode(1)},
    {"System_LowOnMemory", SystemMemoryStatusCode(2)},
    {"System_SetLowOnMemory", SystemMemoryStatusCode(3)},
};

}  // namespace

bool System_IntrinsicEntered(IntrinsicNumber number) {
  const IntrinsicTable table = IntrinsicList();
  return !table.IsNil() && number.Value() <= table.Count() &&
         table.Entry(number.Value()).code != DispatcherCode::kMethodNotFound;
}

void InstallSystemRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallCommitChangesRoutines();
  InstallMakeActiveRoutines();
  InstallSystemLocaleRoutines();
}
