#include "ViewSystem/Announcements/PublicAddress.h"

#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "PublicAddress.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InfoWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

namespace {

constexpr uint32_t kCurrentTopicOffset = _InfoWindow_currentTopic_fixedOffset_;
constexpr uint32_t kInfoWindowEnd = _InfoWindow_fixedOffset_ + _InfoWindow_leafSize_;
constexpr uint32_t kCurrentAnnouncementOffset = _PublicAddress_currentAnnouncement_fixedOffset_;
constexpr uint32_t kPublicAddressEnd = _PublicAddress_fixedOffset_ + _PublicAddress_leafSize_;

// A window too small for the fields (a damaged image) is read as empty and
// never written.
bool Fits(RAMReference window, ClassNumber classNumber, uint32_t end) {
  return Is(window, classNumber) &&
         Object_FixedSize(Object_IsIndexical(window) ? Object_DirectID(window) : window) >= end;
}
RAMReference Read(RAMReference window, ClassNumber classNumber, uint32_t end, uint32_t offset) {
  return Fits(window, classNumber, end) ? ReadReferenceField(window, offset) : nilObject;
}
void Write(RAMReference window, ClassNumber classNumber, uint32_t end, uint32_t offset, RAMReference value) {
  if (Fits(window, classNumber, end)) WriteReferenceField(window, offset, value);
}
// The views that take lines of an info text (of another module).
constexpr ClassNumber kTextFieldClass{195};

bool AnswersOperation(RAMReference object, OperationNumber operation) {
  if (!Exists(object)) return false;
  const ClassNumber k = Object_ClassNumberOfObject(object);
  return !RealSearchForMethod(k, operation.Value(), kObjectDispatch, k).IsNil();
}
// A topic's Info, for the topics that answer it (nil for the others).
RAMReference InfoOf(RAMReference topic) {
  return AnswersOperation(topic, operation_Info) ? Ask(topic, operation_Info) : nilObject;
}
bool IsList(RAMReference object) { return Is(object, kObjectListClass); }
uint32_t CountOf(RAMReference list) { return IsList(list) ? Send(list, kCountOperation) : 0; }
RAMReference At(RAMReference list, uint32_t n) { return Ask(list, kAtOperation, Arguments(n)); }
void SetCurrentTopic(RAMReference window, RAMReference topic) {
  Write(window, kInfoWindowClass, kInfoWindowEnd, kCurrentTopicOffset,
        Exists(topic) ? Object_DirectID(topic) : nilObject);
}

}  // namespace

RAMReference InfoWindow_CurrentTopic(RAMReference window) {
  return Read(window, kInfoWindowClass, kInfoWindowEnd, kCurrentTopicOffset);
}

void InfoWindow_ShowInfoTopic(RAMReference window, RAMReference topic) {
  Send(window, operation_Hide);
  SetCurrentTopic(window, topic);
  Send(window, operation_Show);
}

void InfoWindow_HideInfoTopic(RAMReference window, RAMReference topic) {
  if (Same(InfoWindow_CurrentTopic(window), topic)) Send(window, operation_Hide);
}

void InfoWindow_PopulateTextFields(RAMReference fields, RAMReference text) {
  std::vector<RAMReference> textFields;
  for (uint32_t i = 1, count = CountOf(fields); i <= count; ++i)
    if (const RAMReference field = At(fields, i); Is(field, kTextFieldClass)) textFields.push_back(field);
  const uint32_t length = Exists(text) ? HasText_TextLength(text) : 0;
  for (uint32_t n = 1; n <= textFields.size(); ++n) {
    const RAMReference field = textFields[n - 1];
    if (length == 0) {
      const TextRange all{0, HasText_TextLength(field)};
      DeleteTextRange(field, &all);
    } else {
      TextRange range = LineToTextRange(text, n, false);
      // The last field takes everything from its line to the end.
      if (n == textFields.size()) range.length = range.start < length ? length - range.start : 0;
      const RAMReference part = range.length != 0 ? CopyTextRange(text, &range) : nilObject;
      if (Exists(part)) {
        ReplaceText(field, part);
      } else {
        const TextRange all{0, HasText_TextLength(field)};
        DeleteTextRange(field, &all);
      }
    }
    Send(field, operation_AdjustSize);
  }
}

void InfoWindow_SetInfoTopic(RAMReference window, RAMReference topic) {
  constexpr uint32_t kInfoFieldsOffset = _InfoWindow_infoFields_fixedOffset_;
  SetCurrentTopic(window, topic);
  const RAMReference info = InfoOf(topic);
  const RAMReference contents =
      IsList(info) ? info : Read(window, kInfoWindowClass, kInfoWindowEnd, kInfoFieldsOffset);
  RAMReference text;
  if (Exists(info) && !IsList(info)) {
    text = info;
  } else if (Exists(topic) && info.IsNil()) {
    text = NewTextFromLiteral("About ");
    if (const RAMReference name = Ask(topic, operation_Name); Exists(name))
      InsertTextRange(text, HasText_TextLength(text), name, nullptr);
    if (Exists(iNoInfoAvail)) InsertTextRange(text, HasText_TextLength(text), iNoInfoAvail, nullptr);
  }
  // The window shows the contents' views.
  const RAMReference first = ViewAt(window, 1);
  if (IsList(contents) && (!Exists(first) || Send(contents, kFindAfterOperation, Arguments(first.Value(), 0u)) == 0)) {
    while (ViewCount(window) != 0) {
      const RAMReference view = ViewAt(window, ViewCount(window));
      if (!Exists(view)) break;
      Send(view, operation_Unlink);
    }
    for (uint32_t i = 1, count = CountOf(contents); i <= count; ++i)
      if (const RAMReference view = At(contents, i); Exists(view))
        Send(view, operation_SwitchContainer, Arguments(window.Value()));
  }
  if (Exists(text) && HasText_TextLength(text) != 0) InfoWindow_PopulateTextFields(contents, text);
  Send(window, operation_ExtendBottomToFitContent);
}

RAMReference PublicAddress_CurrentAnnouncement(RAMReference window) {
  return Read(window, kPublicAddressClass, kPublicAddressEnd, kCurrentAnnouncementOffset);
}

void PublicAddress_SetCurrentAnnouncement(RAMReference window, RAMReference announcement) {
  Write(window, kPublicAddressClass, kPublicAddressEnd, kCurrentAnnouncementOffset, announcement);
  if (!Exists(announcement)) return;
  const bool closeBox = Announcement_Flag(announcement, AnnouncementFlag::kHasCloseBox);
  Send(window, operation_SetHasCloseBox, Arguments(closeBox ? 1u : 0u));
  Send(window, operation_ShowInfoTopic, Arguments(Announcement_Info(announcement).Value()));
}

void PublicAddress_ShowInfoTopic(RAMReference window, RAMReference topic) {
  if (Exists(topic)) {
    SetCurrentTopic(window, topic);
    // A text topic is its own info.
    const RAMReference info = AnswersOperation(topic, operation_TextLength) ? topic : InfoOf(topic);
    if (Exists(info)) {
      InfoWindow_PopulateTextFields(Read(window, kInfoWindowClass, kInfoWindowEnd, _InfoWindow_infoFields_fixedOffset_),
                                    info);
      Send(window, operation_ExtendBottomToFitContent);
    }
  }
  Send(window, operation_Show);
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
}

void PublicAddress_Disappear(RAMReference window) {
  const RAMReference announcement = PublicAddress_CurrentAnnouncement(window);
  if (HasAnnouncementFields(announcement) && Answers(window, operation_OnScreen)) {
    ResetCurrentAnnouncementIndexical();
    if (Announcement_Flag(announcement, AnnouncementFlag::kDisplayOnce))
      Send(announcement, operation_RetractWithoutHiding);
  }
  InheritedObjectMethod(kPublicAddressClass, window.Value(), operation_Disappear);
}

bool PublicAddress_PersistentWindow(RAMReference window) {
  return Announcement_Flag(PublicAddress_CurrentAnnouncement(window), AnnouncementFlag::kPersistent);
}

bool PublicAddress_KeepFrontmost(RAMReference window) {
  return Announcement_Flag(PublicAddress_CurrentAnnouncement(window), AnnouncementFlag::kKeepFrontmost);
}
