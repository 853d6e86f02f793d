/*
 * Keeps a two-line text, heading over status, and makes the announcement show it. Both entry
 * points end in the replace routine, which makes the heading when it is absent, rewrites its
 * status line, and then passes the whole text on for display. Setting a heading is thus a swap of
 * the owned text followed by a replace with a nil status.
 */
#include "Applications/InternetMail/HeadingStatusAnnouncement.h"

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#include "SystemNumbers.h"

namespace f = heading_status_announcement_fields;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPMStatusAnnouncement;

namespace {

constexpr uint32_t kStatusLine = 2;

RAMReference Heading(RAMReference self) { return ReadReferenceField(self, f::kHeadingText); }

}  // namespace

void HeadingStatusAnnouncement_ReplaceText(RAMReference self, RAMReference status) {
  RAMReference heading = Heading(self);
  if (heading.IsNil()) {
    // Made near the announcement and stored at once, so the next status finds this same text
    // again.
    heading = Object_NewNear(kTextClass, self, 0);
    WriteReferenceField(self, f::kHeadingText, heading);
  }
  ReplaceLine(heading, kStatusLine, status);
  // An announcement keeps its characters in its info: one that has none
  // yet is given a copy of the heading, which the inherited replacement
  // (having no store to write into) would leave unshown.
  if (RAMReference(uint32_t(ObjectMethod(self.Value(), operation_DataStore))).IsNil()) {
    ObjectMethod(self.Value(), operation_SetInfo, Arguments(heading.Value()));
    return;
  }
  // The inherited method is named by class because sending the operation to self would dispatch
  // back to this routine without end. It is given the whole heading, not just the status, so both
  // lines are shown.
  InheritedObjectMethod(kHeadingStatusAnnouncementClass, self.Value(), operation_ReplaceText,
                        Arguments(heading.Value()));
}

void HeadingStatusAnnouncement_SetHeadingText(RAMReference self, RAMReference heading) {
  const RAMReference old = Heading(self);
  // Object identity is compared, not characters. Going on would destroy the very text the caller
  // passed in.
  if (!old.IsNil() && old == heading) {
    // The announcement's own heading: kept, only its status line goes.
    HeadingStatusAnnouncement_ReplaceText(self, nilObject);
    return;
  }
  // The copy is made and stored before the old text is destroyed, so the field never refers to a
  // destroyed heading. A nil heading leaves the field nil, and the replace below then makes a
  // fresh text.
  WriteReferenceField(self, f::kHeadingText, heading.IsNil() ? nilObject : Object_CopyNear(heading, self));
  if (!old.IsNil()) Object_Destroy(old);
  HeadingStatusAnnouncement_ReplaceText(self, nilObject);
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

constexpr NamedMethod kMethods[] = {
    {operation_ReplaceText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HeadingStatusAnnouncement_ReplaceText(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HeadingStatusAnnouncement_ReplaceText"},
    {operation_SetHeadingText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HeadingStatusAnnouncement_SetHeadingText(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HeadingStatusAnnouncement_SetHeadingText"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHeadingStatusAnnouncementFirst);

}  // namespace

std::span<const SystemMethod> HeadingStatusAnnouncementOperations() { return kEntries; }
void InstallHeadingStatusAnnouncementRoutines() { InstallMethods(kMethods, kHeadingStatusAnnouncementFirst); }
