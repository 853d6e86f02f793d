// System announcements (Announcement, class 314): short texts the system
// shows in a public-address window over the scene, each with a stamp in
// the name bar's carousel that brings it back.
//
// An announcement is made with Announce or AnnounceQuietly and taken back
// with Retract. Both go through the object bound to iAnnouncer (by default
// an Announcer, which hands them back as DoInstallAnnouncement and
// DoRemoveAnnouncement), so that a package can watch or withhold them.
// Made from an actor that is not the user actor, during the boot or inside
// run-soon work, the action is queued and the user actor carries the queue
// out in order in one run-soon batch.
//
// Installing decides between three outcomes: the announcement is shown at
// once (urgent, or any one while the system asks for high confirmation),
// or only gets its stamp in iSystemCarousel, or pushes aside a shown one
// that is less urgent (which keeps its stamp and its displayOnce).
//
// The windows and stamps are views of other libraries: they are asked
// everything by operation number.
//
// The announcements made since the boot are also kept in a short record
// that the diagnostics and the system's tests read.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Announce (kAnnounceOperation, 0x3ed) is numbered by the object runtime
// (Underpinnings/ObjectFramework/Exceptions.h), whose recovery sends it.
inline constexpr OperationNumber kRetractOperation{0x3ee};
inline constexpr uint32_t kAnnouncementRecordSize = 16;

// The flags, in their order from the most significant bit of the first of
// the two flag bytes.
enum class AnnouncementFlag : uint32_t {
  kDisplayOnce,
  kUrgent,
  kNoStamp,
  kDestroyOnRetract,
  kMapText,
  kHasCloseBox,
  kIsError,
  kPresented,
  kKeepFrontmost,
  kSurviveBoot,
  kPersistent,
  kAnnouncedQuietly,
};

// The actions the deferral queue holds, one byte each.
enum AnnouncementAction : uint8_t { actionAnnounce = 0, actionAnnounceQuietly = 1, actionRetract = 2 };

// The four operations of the interception interface, as entries of its
// number table (the numbers are read from the table, never written out).
enum class AnnouncementInterception : uint32_t {
  kInstallAnnouncement = 0,
  kRemoveAnnouncement = 1,
  kDoInstallAnnouncement = 2,
  kDoRemoveAnnouncement = 3,
};
OperationNumber AnnouncementInterceptionOperation(AnnouncementInterception entry);

// The system's references the announcements keep or read, nil until the
// image binds them.
extern RAMReference iCurrentAnnouncement;
extern RAMReference iCurrentStatusAnnouncement;  // defined by the kernel
extern RAMReference iAnnouncer;
extern RAMReference iSystemCarousel;
extern RAMReference iPrototypeAnnouncementStamp;
extern RAMReference iDefaultErrorAnnouncementName;
extern RAMReference iDefaultInformationAnnouncementName;
extern RAMReference iNoInfoAvail;
// The indexicals are set through their object once the image bound them.
void SetAnnouncementIndexical(RAMReference& indexical, RAMReference value);
RAMReference AnnouncementIndexicalValue(RAMReference indexical);

// Whether the object is an announcement with room for its fields (an
// indexical is measured by its target).
bool HasAnnouncementFields(RAMReference object);
bool Announcement_Flag(RAMReference announcement, AnnouncementFlag flag);
void Announcement_SetFlag(RAMReference announcement, AnnouncementFlag flag, bool on);
RAMReference Announcement_Info(RAMReference announcement);
RAMReference Announcement_Stamp(RAMReference announcement);
RAMReference Announcement_Sound(RAMReference announcement);
RAMReference Announcement_PublicAddress(RAMReference announcement);
void Announcement_SetStamp(RAMReference announcement, RAMReference stamp);

void Announcement_Announce(RAMReference announcement);
void Announcement_AnnounceQuietly(RAMReference announcement);
void Announcement_Retract(RAMReference announcement);
bool Announcement_OnScreen(RAMReference announcement);
void Announcement_SetPublicAddress(RAMReference announcement, RAMReference window);
void Announcement_Present(RAMReference announcement);
void Announcement_RetractWithoutHiding(RAMReference announcement);
void Announcement_SetInfo(RAMReference announcement, RAMReference info);
void Announcement_DoInstallAnnouncement(RAMReference announcement, bool quietly);
void Announcement_DoRemoveAnnouncement(RAMReference announcement);
// Takes back each entry of the list in order: a window on screen is
// hidden, an announcement retracted; other entries are left.
void Announcement_RetractList(RAMReference list);
bool Announcement_AlreadyInCarousel(RAMReference announcement, RAMReference carousel);
void Announcement_RegisterWithCarousel(RAMReference announcement);

// What the deferral queue does, as routines of their own.
bool ShouldEffectSoon();
void AnnounceRetractSoon(RAMReference announcement, AnnouncementAction action);
void AnnounceRetractNow();
void AnnounceAnotherNow();
// The queue's two lists (nil when nothing is queued).
RAMReference QueuedAnnouncements();
RAMReference QueuedAnnounceFlags();
// iCurrentAnnouncement after the shown one went: the covered status
// announcement, or nil.
void ResetCurrentAnnouncementIndexical();

// The announcements made since the boot (at most the last 16), oldest first.
uint32_t AnnouncementsMade();
RAMReference AnnouncementMade(uint32_t index);
// Whether the announcement was installed and not retracted since.
bool AnnouncementOnShow(RAMReference announcement);
