/*
 * Tracks the progress of a long job and shows it on the controls of the announcement's public
 * address. Announcing resets the scope to 0..100 and the value to 0; LimitScope narrows the scope,
 * and UpdateStatusIndicator maps a step's percentage into it, then sends Present to bring the
 * controls up to date. A scope word of 0 marks an announcement that is not running: progress calls
 * then change nothing, and Abort retracts.
 */
#include "ViewSystem/Announcements/StatusAnnouncement.h"

#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "StatusAnnouncement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StatusAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

namespace {

// Ties the number in the header to the generated one; a mismatch stops the build.
static_assert(kStatusAnnouncementClass == StatusAnnouncement_);
constexpr ClassNumber kControlClass{61};
constexpr uint32_t kScopeOffset = _StatusAnnouncement_currentScope_fixedOffset_;
constexpr uint32_t kValueOffset = _StatusAnnouncement_currentValue_fixedOffset_;
constexpr uint32_t kServerOffset = _StatusAnnouncement_serverToAbort_fixedOffset_;
constexpr uint32_t kFieldsEnd = _StatusAnnouncement_fixedOffset_ + _StatusAnnouncement_leafSize_;
// A scope word holds the upper bound in its high half and the lower bound in its low half.
constexpr uint32_t kWholeScope = 100u << 16;  // 0..100
// A control's level is not changed for less than two percent: the bits
// below the 18th of a 16.16 level are left alone.
constexpr uint32_t kUnseenLevelBits = 0x1FFFF;

uint32_t Base(uint32_t scope) { return scope & 0xFFFF; }
// For a scope of 20..60, the word (60 << 16) | 20 gives a base of 20 and a span of 40.
uint32_t Span(uint32_t scope) { return (scope >> 16) - (scope & 0xFFFF); }

void SetValue(RAMReference announcement, int32_t value) {
  if (HasStatusAnnouncementFields(announcement)) WriteWordField(announcement, kValueOffset, uint32_t(value));
}
void SetServer(RAMReference announcement, RAMReference server) {
  if (HasStatusAnnouncementFields(announcement)) WriteReferenceField(announcement, kServerOffset, server);
}
// The scope becomes nonzero here, which is what lets progress calls take effect.
void ResetFields(RAMReference announcement, RAMReference server) {
  StatusAnnouncement_SetScope(announcement, kWholeScope);
  SetValue(announcement, 0);
  SetServer(announcement, server);
}

// Every control among the window's subviews, at any depth, is brought to
// the level when it is off by two percent or more.
void UpdateStatus(RAMReference view, uint32_t level) {
  const uint32_t count = ViewCount(view);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = ViewAt(view, i);
    // The levels are compared from bit 17 up, so whole percents count in pairs: 42 and 43 are
    // taken as equal, 43 and 44 are not.
    if (Is(subview, kControlClass) && ((Send(subview, operation_Level) ^ level) & ~kUnseenLevelBits) != 0) {
      Send(subview, operation_SetLevel, Arguments(level));
      Send(subview, operation_UpdateLevel);
    }
    // The descent goes on below controls too, since they may hold further ones.
    UpdateStatus(subview, level);
  }
}

uint32_t Inherited(RAMReference self, OperationNumber operation) {
  return uint32_t(InheritedObjectMethod(kStatusAnnouncementClass, self.Value(), operation));
}

}  // namespace

// The checks build on each other: announcement fields, then the class, then a size that covers
// this class's fields. The accessors below answer 0 or nil, or write nothing, when this fails.
bool HasStatusAnnouncementFields(RAMReference object) {
  return HasAnnouncementFields(object) && Is(object, kStatusAnnouncementClass) &&
         Object_FixedSize(Object_IsIndexical(object) ? Object_DirectID(object) : object) >= kFieldsEnd;
}

uint32_t StatusAnnouncement_Scope(RAMReference announcement) {
  return HasStatusAnnouncementFields(announcement) ? ReadWordField(announcement, kScopeOffset) : 0;
}
void StatusAnnouncement_SetScope(RAMReference announcement, uint32_t scope) {
  if (HasStatusAnnouncementFields(announcement)) WriteWordField(announcement, kScopeOffset, scope);
}
int32_t StatusAnnouncement_Value(RAMReference announcement) {
  return HasStatusAnnouncementFields(announcement) ? int32_t(ReadWordField(announcement, kValueOffset)) : 0;
}
RAMReference StatusAnnouncement_ServerToAbort(RAMReference announcement) {
  return HasStatusAnnouncementFields(announcement) ? ReadReferenceField(announcement, kServerOffset) : nilObject;
}

void StatusAnnouncement_Announce(RAMReference announcement) {
  ResetFields(announcement, nilObject);
  Inherited(announcement, operation_Announce);
}

void StatusAnnouncement_AnnounceWithAbort(RAMReference announcement, RAMReference server) {
  // Announce sets the server to nil, so the server must be stored after it.
  Send(announcement, operation_Announce);
  SetServer(announcement, server);
}

void StatusAnnouncement_AnnounceQuietlyWithAbort(RAMReference announcement, RAMReference server) {
  ResetFields(announcement, server);
  Send(announcement, operation_AnnounceQuietly);
}

// The bounds are percentages of the present scope, not of the whole bar. Within 20..60, limits of
// 50 and 100 give 20 + 50 * 40 / 100 = 40 and 20 + 100 * 40 / 100 = 60, so the scope becomes
// 40..60. Divisions round down. The caller can put the returned word back with SetScope when its
// step is done.
uint32_t StatusAnnouncement_LimitScope(RAMReference announcement, uint32_t low, uint32_t high) {
  const uint32_t scope = StatusAnnouncement_Scope(announcement);
  if (scope == 0) return 0;
  const uint32_t base = Base(scope), span = Span(scope);
  const uint32_t lower = base + low * span / 100, upper = base + high * span / 100;
  StatusAnnouncement_SetScope(announcement, (upper << 16) | (lower & 0xFFFF));
  return scope;
}

void StatusAnnouncement_ResetScope(RAMReference announcement) {
  // A scope of 0 stays 0, so a reset does not revive an aborted announcement.
  if (StatusAnnouncement_Scope(announcement) != 0) StatusAnnouncement_SetScope(announcement, kWholeScope);
}

void StatusAnnouncement_UpdateStatusIndicator(RAMReference announcement, uint32_t percent) {
  const uint32_t scope = StatusAnnouncement_Scope(announcement);
  if (scope == 0) return;
  // Half of a step whose scope is 20..60 is stored as 20 + 50 * 40 / 100 = 40. The value is kept
  // even when the window is off screen, so a later Present shows it.
  SetValue(announcement, int32_t(Base(scope) + percent * Span(scope) / 100));
  const RAMReference window = Announcement_PublicAddress(announcement);
  if (Exists(window) && Answers(window, operation_OnScreen)) {
    Send(announcement, operation_Present);
    IntrinsicIfEntered(intrinsic_PermitRedraw);
  }
}

void StatusAnnouncement_Present(RAMReference announcement) {
  if (!HasStatusAnnouncementFields(announcement)) return;
  SetAnnouncementIndexical(iCurrentStatusAnnouncement, announcement);
  // The controls are set before the inherited Present, so they already carry the current value.
  // Levels are 16.16 numbers: a value of 40 becomes 0x280000.
  UpdateStatus(Announcement_PublicAddress(announcement), uint32_t(StatusAnnouncement_Value(announcement)) << 16);
  Inherited(announcement, operation_Present);
}

void StatusAnnouncement_Abort(RAMReference announcement) {
  const RAMReference server = StatusAnnouncement_ServerToAbort(announcement);
  // With no server to ask, or after an earlier Abort has zeroed the scope, the announcement is
  // simply retracted.
  if (server.IsNil() || StatusAnnouncement_Scope(announcement) == 0) {
    Send(announcement, operation_Retract);
    return;
  }
  // A server that has gone away is passed over; a second Abort retracts.
  CatchException(iCannotFindObject, [&] {
    Send(server, operation_Abort);
  });
  // Zeroing the scope makes late progress reports from the job do nothing and sends the next Abort
  // to Retract.
  StatusAnnouncement_SetScope(announcement, 0);
}

void StatusAnnouncement_Retract(RAMReference announcement) {
  SetAnnouncementIndexical(iCurrentStatusAnnouncement, nilObject);
  // Cleared only when it names this announcement, so that another one being shown keeps its place.
  if (Same(AnnouncementIndexicalValue(iCurrentAnnouncement), announcement))
    SetAnnouncementIndexical(iCurrentAnnouncement, nilObject);
  Inherited(announcement, operation_Retract);
}
