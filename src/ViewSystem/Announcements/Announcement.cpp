#include "ViewSystem/Announcements/Announcement.h"

#include "BuildingBlocks/Text/MappedText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"
#include "ViewSystem/Announcements/AnnouncementsCodeWords.h"

#define TAVEL_GENERATED_HEADER "Announcement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Announcement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// The windows, stamps and carousels announcements deal with are views (of
// the view framework, which this library does not link): they are asked by
// their numbers.
#include "SystemNumbers.h"

static_assert(kRetractOperation == operation_Retract);
static_assert(kAnnouncementDisplayOperation == operation_PublicAddress);
static_assert(kUpdateStatusIndicatorOperation == operation_UpdateStatusIndicator);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentAnnouncement;
// iCurrentStatusAnnouncement is the kernel's (CheckAbort.h), which moves
// the shown status indicator while long work checks for an abort.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAnnouncer;
// iSystemCarousel is the name bar's (it keeps room for it).
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeAnnouncementStamp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultErrorAnnouncementName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultInformationAnnouncementName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoInfoAvail;

// The deferral queue: a non-owning list of announcements and a transient
// byte list of their actions, both nil when nothing is queued.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gQueuedAnnouncements;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gQueuedAnnounceFlags;

TAVEL_SYSTEM_GLOBAL constinit RAMReference gAnnouncementRecord[kAnnouncementRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gAnnouncementCount = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gOnShow[kAnnouncementRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPutOnShow = 0;

using namespace announcements_asking;

namespace {

constexpr ClassNumber kAnnouncementClass = Announcement_;
// Classes of other libraries told apart here.
constexpr ClassNumber kAnnouncementStampClass{485};
constexpr ClassNumber kStatusAnnouncementClass{315};

// The interception interface's number table: its entries 0 to 3.
constexpr OperationNumber kInterceptionNumbers[] = {operation_InstallAnnouncement, operation_RemoveAnnouncement,
                                                    operation_DoInstallAnnouncement, operation_DoRemoveAnnouncement};
static_assert(kInterceptionNumbers[0].Value() == 0x13b7 && kInterceptionNumbers[3].Value() == 0x13ba);

// The system's flags word: booting is its fourth bit from the top.
constexpr uint32_t kBootingBit = uint32_t(SystemFields::kBootingBit) << 24;

struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
constexpr BitPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_Announcement_displayOnce_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_urgent_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_noStamp_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_destroyOnRetract_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_mapText_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_hasCloseBox_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_isError_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_presented_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_keepFrontmost_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_surviveBoot_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_persistent_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Announcement_announcedQuietly_fixedOffset_)},
};
// The flags are the first two bytes, displayOnce the top bit of the first.
static_assert(kFlagPlaces[0].offset == 0 && kFlagPlaces[0].bit == 7 && kFlagPlaces[8].offset == 1 &&
              kFlagPlaces[8].bit == 7 && kFlagPlaces[11].bit == 4);

constexpr uint32_t kInfoOffset = _Announcement_info_fixedOffset_;
constexpr uint32_t kStampOffset = _Announcement_stamp_fixedOffset_;
constexpr uint32_t kSoundOffset = _Announcement_sound_fixedOffset_;
constexpr uint32_t kPublicAddressOffset = _Announcement_publicAddress_fixedOffset_;
constexpr uint32_t kAnnouncementFieldsEnd = _Announcement_fixedOffset_ + _Announcement_leafSize_;

RAMReference ReadField(RAMReference announcement, uint32_t offset) {
  return HasAnnouncementFields(announcement) ? ReadReferenceField(announcement, offset) : nilObject;
}
void WriteField(RAMReference announcement, uint32_t offset, RAMReference value) {
  if (HasAnnouncementFields(announcement)) WriteReferenceField(announcement, offset, value);
}

uint32_t SystemFlags() {
  if (!Exists(iSystem)) return 0;
  return System_Word(iSystem, SystemFields::flagsOffset);
}
bool HighConfirmMode() { return Exists(iSystem) && System_HighConfirmMode(iSystem); }
bool Booting() { return (SystemFlags() & kBootingBit) != 0; }
bool SystemOutOfMemory() { return Exists(iSystem) && Answers(iSystem, operation_OutOfMemory); }

// Announcements are held back while the out-of-memory window is up and
// memory is out.
bool Blocked() { return Exists(iOutOfMemoryWindow) && Answers(iOutOfMemoryWindow, operation_OnScreen) && SystemOutOfMemory(); }

bool WindowOnScreen(RAMReference window) { return Exists(window) && Answers(window, operation_OnScreen); }
RAMReference CurrentAnnouncementOf(RAMReference window) {
  return Exists(window) ? Ask(window, operation_CurrentAnnouncement) : nilObject;
}
RAMReference CarouselTarget() { return Exists(iSystemCarousel) ? Ask(iSystemCarousel, operation_Target) : nilObject; }

void SetIndexicalValue(RAMReference& indexical, RAMReference value) { SetAnnouncementIndexical(indexical, value); }
RAMReference IndexicalValue(RAMReference indexical) { return AnnouncementIndexicalValue(indexical); }

// The record the diagnostics read: what was made, and what is announced and
// not retracted since (by the requests, whether acted on at once or
// queued).
RAMReference* OnShowEntry(RAMReference announcement) {
  announcement = Object_DirectID(announcement);
  for (RAMReference& entry : gOnShow)
    if (!entry.IsNil() && entry == announcement) return &entry;
  return nullptr;
}
void RecordMade(RAMReference announcement) {
  gAnnouncementRecord[gAnnouncementCount % kAnnouncementRecordSize] = announcement;
  ++gAnnouncementCount;
  if (OnShowEntry(announcement) != nullptr) return;
  for (RAMReference& entry : gOnShow)
    if (entry.IsNil()) {
      entry = Object_DirectID(announcement);
      return;
    }
  gOnShow[gPutOnShow++ % kAnnouncementRecordSize] = Object_DirectID(announcement);
}
void RecordRetracted(RAMReference announcement) {
  if (RAMReference* entry = OnShowEntry(announcement)) *entry = nilObject;
}

void InstallThroughAnnouncer(RAMReference announcement, bool quietly) {
  const OperationNumber install = AnnouncementInterceptionOperation(AnnouncementInterception::kInstallAnnouncement);
  if (Exists(iAnnouncer))
    Send(iAnnouncer, install, Arguments(announcement.Value(), quietly ? 1u : 0u));
  else
    Announcement_DoInstallAnnouncement(announcement, quietly);
}
void RemoveThroughAnnouncer(RAMReference announcement) {
  const OperationNumber remove = AnnouncementInterceptionOperation(AnnouncementInterception::kRemoveAnnouncement);
  if (Exists(iAnnouncer))
    Send(iAnnouncer, remove, Arguments(announcement.Value()));
  else
    Announcement_DoRemoveAnnouncement(announcement);
}

// With mapText set, the info is shown through the standard text mapping:
// a mapped text is mapped again, a plain text is put under a mapped text.
void MapAnnouncementText(RAMReference announcement) {
  if (!Announcement_Flag(announcement, AnnouncementFlag::kMapText)) return;
  const RAMReference info = Announcement_Info(announcement);
  if (!Exists(info)) return;
  if (Is(info, kMappedTextClass)) {
    Send(info, kRemapTextOperation);
    return;
  }
  // The mapped text keeps a copy of the source: the announcement owns its
  // info, so the plain one goes.
  const RAMReference mapped = NewMappedText(info, Ask(announcement, operation_TextMapping), nilObject);
  if (!Exists(mapped)) return;
  WriteField(announcement, kInfoOffset, mapped);
  Object_Destroy(info);
}
// After a retraction the info is the source text again.
void UnmapAnnouncementText(RAMReference announcement) {
  if (!Announcement_Flag(announcement, AnnouncementFlag::kMapText)) return;
  const RAMReference info = Announcement_Info(announcement);
  if (Is(info, kMappedTextClass)) WriteField(announcement, kInfoOffset, Ask(info, kDestroyKeepOriginalOperation));
}

void AnnounceCommon(RAMReference announcement, bool quietly) {
  RecordMade(announcement);
  if (!HasAnnouncementFields(announcement)) return;
  MapAnnouncementText(announcement);
  if (!Announcement_Flag(announcement, AnnouncementFlag::kSurviveBoot) && ShouldEffectSoon()) {
    AnnounceRetractSoon(announcement, quietly ? actionAnnounceQuietly : actionAnnounce);
    return;
  }
  InstallThroughAnnouncer(announcement, quietly);
}

void PerformAnnouncementAction(RAMReference announcement, uint32_t action) {
  switch (action) {
    case actionAnnounce:
      InstallThroughAnnouncer(announcement, false);
      break;
    case actionAnnounceQuietly:
      InstallThroughAnnouncer(announcement, true);
      break;
    case actionRetract:
      RemoveThroughAnnouncer(announcement);
      break;
    default:
      break;
  }
}

// A stamp in the carousel for this very announcement.
bool StampOf(RAMReference stamp, RAMReference announcement) {
  return Is(stamp, kAnnouncementStampClass) && Same(Ask(stamp, operation_Announcement), announcement);
}

// The first announcement of the carousel's stamps that may come up on its
// own: urgent, loudly made, not yet presented, and whose window does not
// show an urgent one now.
RAMReference CheckOnePresentable(RAMReference stamp) {
  if (!Is(stamp, kAnnouncementStampClass)) return nilObject;
  const RAMReference announcement = Ask(stamp, operation_Announcement);
  if (!HasAnnouncementFields(announcement)) return nilObject;
  if (Announcement_Flag(announcement, AnnouncementFlag::kPresented) ||
      !Announcement_Flag(announcement, AnnouncementFlag::kUrgent) ||
      Announcement_Flag(announcement, AnnouncementFlag::kAnnouncedQuietly))
    return nilObject;
  const RAMReference window = Announcement_PublicAddress(announcement);
  if (WindowOnScreen(window)) {
    const RAMReference shown = CurrentAnnouncementOf(window);
    if (HasAnnouncementFields(shown) && Announcement_Flag(shown, AnnouncementFlag::kUrgent)) return nilObject;
  }
  return announcement;
}

void HideIfOnScreen(RAMReference window) {
  if (WindowOnScreen(window)) Send(window, operation_Hide);
}

}  // namespace

void SetAnnouncementIndexical(RAMReference& indexical, RAMReference value) {
  if (Object_IsIndexical(indexical))
    Object_SetIndexical(indexical, value);
  else
    indexical = value;
}
RAMReference AnnouncementIndexicalValue(RAMReference indexical) {
  return Exists(indexical) && Object_IsIndexical(indexical) ? Object_DirectID(indexical) : indexical;
}

OperationNumber AnnouncementInterceptionOperation(AnnouncementInterception entry) {
  return kInterceptionNumbers[uint32_t(entry) & 3];
}

bool HasAnnouncementFields(RAMReference object) {
  if (!Is(object, kAnnouncementClass)) return false;
  const RAMReference direct = Object_IsIndexical(object) ? Object_DirectID(object) : object;
  return Object_FixedSize(direct) >= kAnnouncementFieldsEnd;
}

bool Announcement_Flag(RAMReference announcement, AnnouncementFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return HasAnnouncementFields(announcement) && ReadBitField(announcement, place.offset, place.bit) != 0;
}

void Announcement_SetFlag(RAMReference announcement, AnnouncementFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasAnnouncementFields(announcement)) WriteBitField(announcement, place.offset, place.bit, on ? 1 : 0);
}

RAMReference Announcement_Info(RAMReference announcement) { return ReadField(announcement, kInfoOffset); }
RAMReference Announcement_Stamp(RAMReference announcement) { return ReadField(announcement, kStampOffset); }
RAMReference Announcement_Sound(RAMReference announcement) { return ReadField(announcement, kSoundOffset); }
RAMReference Announcement_PublicAddress(RAMReference announcement) {
  return ReadField(announcement, kPublicAddressOffset);
}
void Announcement_SetStamp(RAMReference announcement, RAMReference stamp) {
  WriteField(announcement, kStampOffset, stamp);
}

bool ShouldEffectSoon() {
  if (Booting()) return true;
  // With no actor running yet the caller is the only one there is.
  if (!currentActor.IsNil() && !Actor(currentActor).ForUser()) return true;
  return Semaphore_RunningSoon();
}

void AnnounceRetractSoon(RAMReference announcement, AnnouncementAction action) {
  if (gQueuedAnnouncements.IsNil()) {
    gQueuedAnnouncements = ObjectList_NewNonOwningList();
    gQueuedAnnounceFlags = Object_NewTransient(kByteListClass, 0);
    Semaphore_RunSoon(true, TransitionVector{announcements_code_words::kAnnounceRetractNowCode, 0}, 0);
  }
  list_calls::AddLast(gQueuedAnnouncements, announcement);
  Send(gQueuedAnnounceFlags, OperationNumber{kAddByteLastOperation.Value()}, Arguments(uint32_t(action)));
}

void AnnounceRetractNow() {
  // Both lists are taken first, so that an action queued while the batch
  // runs starts a batch of its own.
  const RAMReference announcements = gQueuedAnnouncements;
  const RAMReference actions = gQueuedAnnounceFlags;
  gQueuedAnnouncements = nilObject;
  gQueuedAnnounceFlags = nilObject;
  const uint32_t count = Exists(announcements) ? list_calls::Count(announcements) : 0;
  const uint32_t actionCount = Exists(actions) ? list_calls::Count(actions) : 0;
  for (uint32_t position = 1; position <= count && position <= actionCount; ++position) {
    const RAMReference announcement = list_calls::At(announcements, position);
    const uint32_t action = Send(actions, OperationNumber{kByteAtOperation.Value()}, Arguments(position)) & 0xFF;
    // The list does not own its entries: one destroyed since it was queued
    // (a second Retract of one that destroys itself) is passed over, and a
    // failing action does not keep the later ones from running.
    if (!Exists(announcement)) continue;
    Try([&] { PerformAnnouncementAction(announcement, action); });
  }
  if (Exists(announcements)) Object_Destroy(announcements);
  if (Exists(actions)) Object_Destroy(actions);
}

RAMReference QueuedAnnouncements() { return gQueuedAnnouncements; }
RAMReference QueuedAnnounceFlags() { return gQueuedAnnounceFlags; }

void Announcement_Announce(RAMReference announcement) { AnnounceCommon(announcement, false); }
void Announcement_AnnounceQuietly(RAMReference announcement) { AnnounceCommon(announcement, true); }

void Announcement_Retract(RAMReference announcement) {
  RecordRetracted(announcement);
  if (!HasAnnouncementFields(announcement)) return;
  if (ShouldEffectSoon()) {
    AnnounceRetractSoon(announcement, actionRetract);
    return;
  }
  RemoveThroughAnnouncer(announcement);
}

bool Announcement_OnScreen(RAMReference announcement) {
  const RAMReference window = Announcement_PublicAddress(announcement);
  return WindowOnScreen(window) && Same(CurrentAnnouncementOf(window), announcement);
}

void Announcement_SetPublicAddress(RAMReference announcement, RAMReference window) {
  if (!HasAnnouncementFields(announcement)) return;
  const RAMReference present = Announcement_PublicAddress(announcement);
  if (Object_DirectID(present) == Object_DirectID(window)) return;
  if (Announcement_OnScreen(announcement)) {
    Send(announcement, operation_Retract);
    WriteField(announcement, kPublicAddressOffset, window);
    Send(announcement, operation_Announce);
    return;
  }
  WriteField(announcement, kPublicAddressOffset, window);
}

void Announcement_SetInfo(RAMReference announcement, RAMReference info) {
  if (!HasAnnouncementFields(announcement)) return;
  const RAMReference old = Announcement_Info(announcement);
  WriteField(announcement, kInfoOffset, nilObject);
  if (Exists(old)) Object_Destroy(old);
  WriteField(announcement, kInfoOffset, Exists(info) ? Object_CopyNear(info, announcement) : nilObject);
  if (Announcement_OnScreen(announcement)) Send(announcement, operation_Present);
}

void Announcement_Present(RAMReference announcement) {
  if (!HasAnnouncementFields(announcement)) return;
  const RAMReference window = Announcement_PublicAddress(announcement);
  const RAMReference current = IndexicalValue(iCurrentAnnouncement);
  const RAMReference currentWindow = Announcement_PublicAddress(current);
  if (Blocked()) return;
  if (WindowOnScreen(window)) {
    if (Same(CurrentAnnouncementOf(window), announcement)) return;
    Send(window, operation_Hide);
  }
  const RAMReference list = CarouselTarget();
  if (WindowOnScreen(list)) Send(list, operation_Disappear);
  // A status announcement's window stays up beside another public address.
  if (Exists(currentWindow) && !Same(window, currentWindow) &&
      !(Exists(current) && Same(current, IndexicalValue(iCurrentStatusAnnouncement))))
    HideIfOnScreen(currentWindow);
  if (Announcement_Flag(announcement, AnnouncementFlag::kIsError)) IntrinsicIfEntered(intrinsic_FlushTouches);
  IntrinsicIfEntered(intrinsic_SuspendDontDirtyLevel);
  if (Exists(window)) Send(window, operation_SetCurrentAnnouncement, Arguments(announcement.Value()));
  IntrinsicIfEntered(intrinsic_ResumeDontDirtyLevel);
  SetIndexicalValue(iCurrentAnnouncement, announcement);
  Announcement_SetFlag(announcement, AnnouncementFlag::kPresented, true);
}

void Announcement_DoInstallAnnouncement(RAMReference announcement, bool quietly) {
  if (!HasAnnouncementFields(announcement)) return;
  const bool urgent = Announcement_Flag(announcement, AnnouncementFlag::kUrgent);
  const bool urgentNow = HighConfirmMode() || urgent;
  RAMReference current = IndexicalValue(iCurrentAnnouncement);
  if (Exists(current) && !WindowOnScreen(Announcement_PublicAddress(current))) current = nilObject;
  if (!Exists(current)) current = nilObject;
  Announcement_SetFlag(announcement, AnnouncementFlag::kAnnouncedQuietly, quietly);
  if (!(Exists(iSpeaker) && Answers(iSpeaker, operation_Busy)))
    PlaySound(Announcement_Sound(announcement));
  if (Same(announcement, current)) return;

  bool present = false, forceRegister = false, preempted = false, rememberedDisplayOnce = false;
  if (Blocked()) {
    forceRegister = urgentNow;
  } else if (current.IsNil()) {
    present = urgentNow;
  } else if ((urgent && !Announcement_Flag(current, AnnouncementFlag::kUrgent)) ||
             Announcement_Flag(announcement, AnnouncementFlag::kKeepFrontmost)) {
    present = preempted = true;
    // Hiding the pushed-aside one now must not retract it.
    rememberedDisplayOnce = Announcement_Flag(current, AnnouncementFlag::kDisplayOnce);
    Announcement_SetFlag(current, AnnouncementFlag::kDisplayOnce, false);
  } else {
    forceRegister = urgentNow;
  }
  if (forceRegister || !Announcement_Flag(announcement, AnnouncementFlag::kDisplayOnce))
    Announcement_RegisterWithCarousel(announcement);
  if (present && !quietly) Send(announcement, operation_Present);
  if (preempted && Exists(current)) {
    Announcement_SetFlag(current, AnnouncementFlag::kDisplayOnce, rememberedDisplayOnce);
    Announcement_RegisterWithCarousel(current);
  }
}

void ResetCurrentAnnouncementIndexical() {
  const RAMReference current = IndexicalValue(iCurrentAnnouncement);
  const RAMReference status = IndexicalValue(iCurrentStatusAnnouncement);
  if (Object_DirectID(current) == Object_DirectID(status)) {
    SetIndexicalValue(iCurrentAnnouncement, nilObject);
    SetIndexicalValue(iCurrentStatusAnnouncement, nilObject);
  } else {
    SetIndexicalValue(iCurrentAnnouncement, status);
  }
}

void Announcement_DoRemoveAnnouncement(RAMReference announcement) {
  if (!HasAnnouncementFields(announcement)) return;
  const RAMReference window = Announcement_PublicAddress(announcement);
  if (Exists(window) && Same(CurrentAnnouncementOf(window), announcement) &&
      Answers(window, operation_OnScreenNotAboutToHide)) {
    Send(window, operation_Hide);
    ResetCurrentAnnouncementIndexical();
    Send(window, operation_SetCurrentAnnouncement, Arguments(nilObject.Value()));
  }
  if (Exists(announcement)) Send(announcement, operation_RetractWithoutHiding);
}

void Announcement_RetractWithoutHiding(RAMReference announcement) {
  if (!HasAnnouncementFields(announcement)) return;
  const RAMReference stamp = Announcement_Stamp(announcement);
  if (Exists(stamp)) Send(stamp, operation_Unlink);
  if (Announcement_Flag(announcement, AnnouncementFlag::kNoStamp)) {
    Announcement_SetStamp(announcement, nilObject);
    Announcement_SetFlag(announcement, AnnouncementFlag::kNoStamp, false);
    if (Exists(stamp)) Object_Destroy(stamp);
  }
  if (Announcement_Flag(announcement, AnnouncementFlag::kDestroyOnRetract)) {
    Object_Destroy(announcement);
  } else {
    Announcement_SetFlag(announcement, AnnouncementFlag::kPresented, false);
    UnmapAnnouncementText(announcement);
  }
  Semaphore_RunSoon(true, TransitionVector{announcements_code_words::kAnnounceAnotherNowCode, 0}, 0);
}

void AnnounceAnotherNow() {
  if (Exists(IndexicalValue(iCurrentAnnouncement))) return;
  if (!Exists(iSystemCarousel) || WindowOnScreen(CarouselTarget())) return;
  const uint32_t count = ViewCount(iSystemCarousel);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference found = CheckOnePresentable(ViewAt(iSystemCarousel, i));
    if (!found.IsNil()) {
      Send(found, operation_Announce);
      return;
    }
  }
}

void Announcement_RetractList(RAMReference list) {
  if (!Exists(list)) return;
  const uint32_t count = list_calls::Count(list);
  for (uint32_t position = 1; position <= count; ++position) {
    const RAMReference entry = list_calls::At(list, position);
    if (!Exists(entry)) continue;
    if (Is(entry, Viewable_)) {
      if (WindowOnScreen(entry)) Send(entry, operation_Hide);
    } else if (Is(entry, kAnnouncementClass)) {
      Send(entry, kRetractOperation);
    }
  }
}

bool Announcement_AlreadyInCarousel(RAMReference announcement, RAMReference carousel) {
  if (!Exists(carousel)) return false;
  const uint32_t count = ViewCount(carousel);
  for (uint32_t i = 1; i <= count; ++i)
    if (StampOf(ViewAt(carousel, i), announcement)) return true;
  return false;
}

void Announcement_RegisterWithCarousel(RAMReference announcement) {
  if (!HasAnnouncementFields(announcement) || !Exists(iSystemCarousel)) return;
  if (Announcement_AlreadyInCarousel(announcement, iSystemCarousel)) return;
  RAMReference stamp = Announcement_Stamp(announcement);
  if (!Exists(stamp)) {
    if (!Exists(iPrototypeAnnouncementStamp)) return;
    Announcement_SetFlag(announcement, AnnouncementFlag::kNoStamp, true);
    stamp = Object_CopyNear(iPrototypeAnnouncementStamp, announcement);
    if (Answers(announcement, operation_Named))
      Send(stamp, operation_CopyName, Arguments(announcement.Value()));
    else {
      const RAMReference name = Announcement_Flag(announcement, AnnouncementFlag::kIsError)
                                    ? iDefaultErrorAnnouncementName
                                    : iDefaultInformationAnnouncementName;
      if (Exists(name)) Send(stamp, operation_SetName, Arguments(name.Value()));
    }
    Announcement_SetStamp(announcement, stamp);
    Send(stamp, operation_SetPublicAddress, Arguments(Announcement_PublicAddress(announcement).Value()));
  }
  if (Is(stamp, kAnnouncementStampClass)) Send(stamp, operation_SetAnnouncement, Arguments(announcement.Value()));
  Send(stamp, operation_SwitchContainer, Arguments(iSystemCarousel.Value()));
}

uint32_t AnnouncementsMade() {
  return gAnnouncementCount < kAnnouncementRecordSize ? gAnnouncementCount : kAnnouncementRecordSize;
}

RAMReference AnnouncementMade(uint32_t index) {
  if (index >= AnnouncementsMade()) return nilObject;
  uint32_t first = gAnnouncementCount - AnnouncementsMade();
  return gAnnouncementRecord[(first + index) % kAnnouncementRecordSize];
}

bool AnnouncementOnShow(RAMReference announcement) {
  return !announcement.IsNil() && OnShowEntry(announcement) != nullptr;
}
