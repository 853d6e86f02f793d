/*
 * Keeps the per-recipient statuses of a sent message and turns them into the report's rows and
 * summary. DeliveryReport_TrackMessage gives each recipient it finds a queued status, and
 * DeliveryReport_UpdateReportStatus later puts a newer status in the same place in the list.
 * Updating and deleting both maintain two values stored beside the list, the non-delivery count
 * and the single-line flag, and the summary, line count and expand answers rely on these. The
 * tables at the end connect the functions to operation numbers, and their sizes fix the code words
 * at which they are installed.
 */
#include "Applications/Mail/DeliveryReport.h"

#include <string>
#include <vector>

#include "Applications/Mail/MailCodeWords.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"

#define TAVEL_GENERATED_HEADER "DeliveryReport.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class numbers the rest of the program uses differ from those in the
// generated header.
static_assert(kDeliveryReportCardClass == DeliveryReportCard_ && kOTDeliveryStatusClass == OTDeliveryStatus_ &&
              kHasMultiLineCellContentsClass == HasMultiLineCellContents_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDRQueuedText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDRQueuedExplanationText;
// The code joins this text directly to a numeral, so any space between them has to be part of the
// text. The same holds for the plural form and iRecipientsText, and for iAndOthersText after a
// name.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNondeliveryText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNondeliveriesText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAllSameStatusText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRecipientsText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAndOthersText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDRConfirmDiscardWindow;

using namespace mail_asking;

namespace {

constexpr uint32_t kStatusRecipient = _OTDeliveryStatus_recipient_fixedOffset_;
constexpr uint32_t kSubject = _DeliveryReportCard_subject_fixedOffset_;
constexpr uint32_t kMessageID = _DeliveryReportCard_messageID_fixedOffset_;
constexpr uint32_t kTimeSent = _DeliveryReportCard_timeSent_fixedOffset_;
constexpr uint32_t kOriginalCard = _DeliveryReportCard_originalCard_fixedOffset_;
// A stored count, not one worked out from the list, so whatever adds, replaces or removes a
// non-delivery status has to adjust it too.
constexpr uint32_t kNumNondeliveries = _DeliveryReportCard_numNondeliveries_fixedOffset_;
// The summary line and the out line kind it writes.
constexpr uint32_t kSummaryLine = 1;
constexpr uint32_t kSummaryLineKind = 1;

bool Expanded(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_DeliveryReportCard_expanded_fixedOffset_)) != 0;
}
void SetExpanded(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_DeliveryReportCard_expanded_fixedOffset_), on ? 1 : 0);
}
// The flag follows the length of the status list: on below two statuses, off from two. It has to
// be set again after the list changes, because CanExpandCollapse answers from the flag alone.
void SetSingleLine(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_DeliveryReportCard_singleLineContent_fixedOffset_), on ? 1 : 0);
}
void SetNumNondeliveries(RAMReference self, uint32_t n) { WriteWordField(self, kNumNondeliveries, n); }

// The statuses, made when missing.
RAMReference Statuses(RAMReference self) {
  RAMReference list = Ask(self, operation_ReportStatus);
  if (!IsList(list)) {
    list = ObjectList_NewList();
    AskWord(self, operation_SetReportStatus, Arguments(list.Value()));
  }
  return list;
}
// StatusAt and StatusCount ask for the list without making one, so the code that only displays the
// report uses them instead of Statuses. Positions count from 1.
RAMReference StatusAt(RAMReference self, uint32_t n) { return At(Ask(self, operation_ReportStatus), n); }
uint32_t StatusCount(RAMReference self) { return Count(Ask(self, operation_ReportStatus)); }
// The class is tested first, so the bit is read only from a real status; for another object the
// answer is false.
bool IsNondelivery(RAMReference status) {
  return Is(status, kOTDeliveryStatusClass) &&
         ReadBitField(status, TAVEL_BIT_FIELD(_OTDeliveryStatus_hasNondelivery_fixedOffset_)) != 0;
}
// Changes the status's bit only. DeliveryReport_UpdateReportStatus raises the report's count in
// the same step.
void SetNondelivery(RAMReference status, bool on) {
  WriteBitField(status, TAVEL_BIT_FIELD(_OTDeliveryStatus_hasNondelivery_fixedOffset_), on ? 1 : 0);
}
RAMReference RecipientOf(RAMReference status) {
  return Is(status, kOTDeliveryStatusClass) ? ReadReferenceField(status, kStatusRecipient) : nilObject;
}
// Only the reference changes; the recipient held before is not destroyed here. Writing nilObject
// is how a recipient is taken out of a status that is about to be destroyed.
void SetRecipientOf(RAMReference status, RAMReference recipient) {
  WriteReferenceField(status, kStatusRecipient, recipient);
}
RAMReference ReasonOf(RAMReference status) { return Ask(status, operation_DeliveryReason); }

uint32_t CurrentIndex(RAMReference self) { return AskWord(self, operation_CurrentIndex); }
void SetCurrentIndex(RAMReference self, uint32_t n) { AskWord(self, operation_SetCurrentIndex, Arguments(n)); }

std::u16string Numeral(uint32_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}
std::u16string Characters(RAMReference text) { return Exists(text) ? TextCharacters(text) : u""; }
RAMReference Words(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

// Destroys the status with what it owns (its time), keeping the recipient
// when it was taken out first.
void DestroyStatus(RAMReference status) {
  // The time and recipient are reached through the status, so they go before it does. The reason
  // and explanation are left alone: TrackChoice passes the shared queued texts for them.
  Destroy(Ask(status, operation_DeliveryTime));
  Destroy(RecipientOf(status));
  Destroy(status);
}

// Whether the stored recipient (a simple contact the report owns) is the
// correspondent: a name card the contacts list does not know is compared
// as the simple contact it would make.
bool SameCorrespondent(RAMReference stored, RAMReference contact) {
  // A status without a recipient therefore matches nobody, not even a missing contact.
  if (!Exists(stored) || !Exists(contact)) return false;
  if (Contact_IsSameCorrespondent(stored, contact)) return true;
  if (!Is(contact, kFullContactClass)) return false;
  // The simple contact exists only for this comparison and is destroyed whatever the result.
  // Otherwise a search through the list could leave one behind for each status it passes.
  const RAMReference simple = Ask(contact, operation_MakeSimpleContactNear, Arguments(stored.Value()));
  const bool same = Exists(simple) && Contact_IsSameCorrespondent(stored, simple);
  Destroy(simple);
  return same;
}

// What DeliveryReport_TrackMessage passes to TrackChoice through the untyped pointer: the report
// to fill and the contacts already handled.
struct Tracking {
  RAMReference report;
  RAMReference seen;
};
uint32_t TrackChoice(RAMReference choice, void* raw) {
  auto& t = *static_cast<Tracking*>(raw);
  const RAMReference recipient = Ask(choice, operation_Recipient);
  const RAMReference full = FullContactOrNil(recipient);
  // The full contact is preferred where there is one, so that two choices leading to the same full
  // contact are recognised as one recipient and handled once.
  const RAMReference who = Exists(full) ? full : recipient;
  if (!Exists(who)) return 0;
  for (uint32_t i = 1; i <= Count(t.seen); ++i)
    if (Same(At(t.seen, i), who)) return 0;
  AddLast(t.seen, who);
  // No time is passed, so the age check in the update does not apply: a status this recipient
  // already has goes back to queued. The queued status gets no time either, so the next update
  // replaces it whatever its date.
  DeliveryReport_UpdateReportStatus(t.report, who, nilObject, iDRQueuedText, iDRQueuedExplanationText, false);
  return 0;
}

}  // namespace

uint32_t DeliveryReport_NumNondeliveries(RAMReference self) { return ReadWordField(self, kNumNondeliveries); }
bool DeliveryReport_SingleLine(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_DeliveryReportCard_singleLineContent_fixedOffset_)) != 0;
}

// A status replaced by one that is no longer a non-delivery lowers the
// count as deleting it would: the summary never counts a failure that was
// later delivered.
RAMReference DeliveryReport_UpdateReportStatus(RAMReference self, RAMReference c, RAMReference t,
                                               RAMReference reason, RAMReference explanation, bool nondelivery) {
  const RAMReference list = Statuses(self);
  RAMReference recipient = nilObject;
  // Positions start at 1, which leaves 0 free to mean that no status matches.
  uint32_t i = 0;
  for (uint32_t n = 1; n <= Count(list); ++n)
    if (SameCorrespondent(RecipientOf(At(list, n)), c)) {
      i = n;
      break;
    }
  if (i > 0) {
    const RAMReference old = At(list, i);
    const RAMReference oldTime = Ask(old, operation_DeliveryTime);
    // An update older than the stored status is ignored and the stored status returned: with 10:00
    // stored, one from 9:00 changes nothing, while a second one from 10:00 replaces it. If either
    // time is missing the update is accepted. The test comes before any change, so leaving here
    // keeps the count and the recipient intact.
    if (Exists(oldTime) && Exists(t) && Time_Order(t, oldTime) < 0) return old;
    recipient = RecipientOf(old);
    // The recipient moves on to the new status. It has to be taken out before DestroyStatus, which
    // would destroy it along with the old status.
    SetRecipientOf(old, nilObject);
    // The count is unsigned, so the test against 0 keeps the subtraction from wrapping round to
    // 4294967295.
    if (IsNondelivery(old) && DeliveryReport_NumNondeliveries(self) > 0)
      SetNumNondeliveries(self, DeliveryReport_NumNondeliveries(self) - 1);
    DestroyStatus(old);
  } else {
    // The report keeps a simple contact of its own, so the status does not hold on to the caller's
    // contact. The position is one past the end, which later selects adding over replacing.
    recipient = Ask(c, operation_MakeSimpleContactNear, Arguments(self.Value()));
    i = Count(list) + 1;
  }
  const RAMReference status = Object_NewNear(kOTDeliveryStatusClass, self, 0);
  SetRecipientOf(status, recipient);
  AskWord(status, operation_SetDeliveryReason, Arguments(reason.Value()));
  AskWord(status, operation_SetExplanation, Arguments(explanation.Value()));
  // The time is copied because the status owns its time and DestroyStatus destroys it; the caller
  // keeps the one it passed.
  if (Exists(t)) AskWord(status, operation_SetDeliveryTime, Arguments(Object_CopyNear(t, self).Value()));
  // The old status's failure was already subtracted above, so one failure replacing another leaves
  // the total unchanged: 2 goes to 1 and back to 2.
  if (nondelivery) {
    SetNumNondeliveries(self, DeliveryReport_NumNondeliveries(self) + 1);
    SetNondelivery(status, true);
  }
  // The status remembers its position, which OTDeliveryStatus_CompareStatus uses when the sort key
  // does not decide.
  AskWord(status, operation_SetIndex, Arguments(i));
  if (i > Count(list))
    AddLast(list, status);
  else
    ReplaceAt(list, i, status);
  SetSingleLine(self, Count(list) < 2);
  return status;
}

void DeliveryReport_TrackMessage(RAMReference self, RAMReference message) {
  Tracking tracking{self, ObjectList_NewList()};
  Message_EachDeliveryChoice(message, TrackChoice, &tracking);
  // The list only borrowed the contacts, so it is emptied before it is destroyed.
  AskWord(tracking.seen, operation_SetCount, Arguments(0u));
  Destroy(tracking.seen);
}

// Removes the status at the current index, then brings the count, the single-line flag and the
// index back in line with the shorter list. The sound and the hiding of the window happen even if
// there is no status at that index.
void DeliveryReport_DeleteCurrentRecipient(RAMReference self) {
  AskWord(iTrashSound, operation_PlaySound);
  AskWord(iDRConfirmDiscardWindow, operation_Hide);
  const RAMReference list = Statuses(self);
  const uint32_t current = CurrentIndex(self);
  const RAMReference status = At(list, current);
  if (Exists(status)) {
    // The status leaves the list before it is destroyed, so the list does not keep a reference to
    // a destroyed object.
    RemoveAt(list, current);
    if (IsNondelivery(status) && DeliveryReport_NumNondeliveries(self) > 0)
      SetNumNondeliveries(self, DeliveryReport_NumNondeliveries(self) - 1);
    DestroyStatus(status);
  }
  // Going from two recipients to one ends the expandable form, so the flag is set and the name bar
  // is marked for redrawing.
  if (Count(list) == 1) {
    AskWord(iNameBar, operation_InvalidateNameBar);
    SetSingleLine(self, true);
  }
  // Deleting the last of three leaves index 3 with two statuses, so it becomes 2. Deleting the
  // second keeps index 2, which now means the former third. An emptied list gives 0.
  if (CurrentIndex(self) > Count(list)) SetCurrentIndex(self, Count(list));
  AskWord(self, operation_DirtyContent);
}

// Failures take precedence: with any non-delivery, only their number is given. Otherwise the
// statuses are grouped by the text of their reason, in order of first appearance: reasons A, B, A
// give "2 A, 1 B", and three times A gives the all-same text followed by A.
std::u16string DeliveryReport_StatusSummary(RAMReference self) {
  const uint32_t failed = DeliveryReport_NumNondeliveries(self);
  if (failed > 0) return Numeral(failed) + Characters(failed == 1 ? iNondeliveryText : iNondeliveriesText);
  std::vector<RAMReference> reasons;
  std::vector<uint32_t> counts;
  for (uint32_t n = 1; n <= StatusCount(self); ++n) {
    const RAMReference reason = ReasonOf(StatusAt(self, n));
    size_t k = 0;
    while (k < reasons.size() && !IsTextIdentical(reasons[k], reason)) ++k;
    if (k == reasons.size()) {
      // Once the limit is reached, a status with yet another reason is left out. The loop goes on,
      // because later statuses may still add to the reasons already held.
      if (reasons.size() == kMostSummaryReasons) continue;
      reasons.push_back(reason);
      counts.push_back(0);
    }
    ++counts[k];
  }
  if (reasons.size() == 1) return Characters(iAllSameStatusText) + Characters(reasons[0]);
  std::u16string summary;
  for (size_t k = 0; k < reasons.size(); ++k) {
    if (k > 0) summary += u", ";
    summary += Numeral(counts[k]) + u" " + Characters(reasons[k]);
  }
  return summary;
}

// Collapsed, the report takes one line. Expanded, it takes a summary line and one line per
// recipient, so three recipients need four. Below two recipients it stays at one line even if the
// expanded bit is set.
uint32_t DeliveryReport_Lines(RAMReference self) {
  if (!Expanded(self)) return 1;
  const uint32_t n = StatusCount(self);
  return n < 2 ? 1 : n + 1;
}

// The key is the operation number of the column sorted by. The receiver column compares names, and
// the description column puts non-deliveries first. Any other key, or two statuses alike in the
// description column, falls back to the stored index.
int32_t OTDeliveryStatus_CompareStatus(RAMReference self, RAMReference other, uint32_t key) {
  if (key == operation_CardReceiverName.Value())
    return HasText_CompareTextCharacters(Ask(RecipientOf(self), operation_Name),
                                         Ask(RecipientOf(other), operation_Name));
  if (key == operation_CardContentDescription.Value() && IsNondelivery(self) != IsNondelivery(other))
    return IsNondelivery(self) ? -1 : 1;
  const uint32_t a = AskWord(self, operation_Index), b = AskWord(other, operation_Index);
  return a > b ? 1 : -1;
}

namespace {

RAMReference CardReceiverName(RAMReference self) {
  const RAMReference name = Ask(RecipientOf(StatusAt(self, 1)), operation_Name);
  // Only the first status is asked for a name; without one the answer is nil, even if later
  // recipients have names.
  if (!Exists(name)) return nilObject;
  std::u16string text = Characters(name);
  if (StatusCount(self) > 1) text += Characters(iAndOthersText);
  return Words(text);
}

// Makes the first status that matches the contact current and returns its position. Without a
// match it returns 1 and leaves the current index as it was.
uint32_t SetCurrentIndexFromRecipient(RAMReference self, RAMReference contact) {
  for (uint32_t n = 1; n <= StatusCount(self); ++n)
    if (SameCorrespondent(RecipientOf(StatusAt(self, n)), contact)) {
      SetCurrentIndex(self, n);
      return n;
    }
  return 1;
}

int32_t LastUpdateDate(RAMReference self) {
  // Stays 0 while no status has a time, as when all are still queued; the date of sending is then
  // used, and if that is missing too the result is 0.
  int32_t latest = 0;
  for (uint32_t n = 1; n <= StatusCount(self); ++n) {
    const RAMReference time = Ask(StatusAt(self, n), operation_DeliveryTime);
    if (Exists(time) && Time_Days(time) > latest) latest = Time_Days(time);
  }
  const RAMReference sent = ReadReferenceField(self, kTimeSent);
  return latest == 0 && Exists(sent) ? Time_Days(sent) : latest;
}

// One cell of the report's row; a single-recipient report answers every
// line as its recipient's.
RAMReference InfoAt(RAMReference self, uint32_t line, uint32_t column, uint32_t* kind) {
  const bool single = StatusCount(self) < 2;
  if (single) line = 2;
  if (line == kSummaryLine) {
    if (column == operation_CardReceiverName.Value()) {
      // Written only for the receiver column of the summary line, so a caller that passes a
      // pointer has to set its own value for all other cells.
      if (kind != nullptr) *kind = kSummaryLineKind;
      return Words(Numeral(StatusCount(self)) + Characters(iRecipientsText));
    }
    // Expanded, the recipients' own lines show their reasons, so the summary cell stays empty.
    if (column == operation_CardContentDescription.Value())
      return Expanded(self) ? nilObject : Words(DeliveryReport_StatusSummary(self));
    // A column is identified by an operation number, so the report can be asked for the remaining
    // cells directly.
    return Ask(self, OperationNumber(column));
  }
  const RAMReference status = StatusAt(self, line - 1);
  if (column == operation_CardReceiverName.Value()) return Ask(RecipientOf(status), operation_Name);
  // Subject and date belong to the whole report. They appear once, on the summary line or on the
  // only line, and stay blank on the lines of several recipients.
  if (column == operation_CardSubject.Value() || column == operation_CardDateSent.Value())
    return single ? Ask(self, OperationNumber(column)) : nilObject;
  if (column == operation_CardContentDescription.Value()) return ReasonOf(status);
  return nilObject;
}

using namespace mail_code_words;
using namespace native_routine_table;

constexpr ContactMethod kStatusMethods[] = {
    {operation_CompareStatus.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The signed result travels as an unsigned word, -1 as 0xFFFFFFFF, and has to be read as
       // signed again.
       return uint32_t(OTDeliveryStatus_CompareStatus(Ref(s), Ref(a.words[0]), W(a.words[1])));
     },
     "OTDeliveryStatus_CompareStatus"},
    {operation_Recipient.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecipientOf(Ref(s)).Value(); },
     "OTDeliveryStatus_Recipient"},
    {operation_SetRecipient.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetRecipientOf(Ref(s), Ref(a.words[0])), 0; },
     "OTDeliveryStatus_SetRecipient"},
    {operation_HasNondelivery.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsNondelivery(Ref(s)) ? 1 : 0; },
     "OTDeliveryStatus_HasNondelivery"},
    {operation_SetHasNondelivery.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetNondelivery(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0; },
     "OTDeliveryStatus_SetHasNondelivery"},
};
// The mixin's plain answers: cannot be expanded, expanding does nothing, not expanded. The
// report's table has its own entries for the first two.
constexpr ContactMethod kMixinMethods[] = {
    {operation_CanExpandCollapse.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasMultiLineCellContents_CanExpandCollapse"},
    {operation_ExpandOrCollapse.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasMultiLineCellContents_ExpandOrCollapse"},
    {operation_Expanded.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasMultiLineCellContents_Expanded"},
};
constexpr ContactMethod kReportMethods[] = {
    {operation_Subject.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kSubject).Value(); },
     "DeliveryReportCard_Subject"},
    {operation_SetSubject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteReferenceField(Ref(s), kSubject, Ref(a.words[0])), 0; },
     "DeliveryReportCard_SetSubject"},
    {operation_MessageID.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kMessageID).Value(); },
     "DeliveryReportCard_MessageID"},
    {operation_SetMessageID.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The comma stores the value first and then answers 0, as this operation has no result to
       // give.
       return WriteReferenceField(Ref(s), kMessageID, Ref(a.words[0])), 0;
     },
     "DeliveryReportCard_SetMessageID"},
    {operation_UpdateReportStatus.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the flag word counts: 0x100 reads as false, 0x101 as true.
       return DeliveryReport_UpdateReportStatus(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]),
                                                Ref(a.words[3]), (W(a.words[4]) & 0xFF) != 0)
           .Value();
     },
     "DeliveryReportCard_UpdateReportStatus"},
    {operation_DeleteCurrentRecipient.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeliveryReport_DeleteCurrentRecipient(Ref(s)), 0; },
     "DeliveryReportCard_DeleteCurrentRecipient"},
    {operation_CanExpandCollapse.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeliveryReport_SingleLine(Ref(s)) ? 0 : 1; },
     "DeliveryReportCard_CanExpandCollapse"},
    {operation_ExpandOrCollapse.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The bit is flipped and then read again, so the answer is the new state, 1 for expanded.
       SetExpanded(Ref(s), !Expanded(Ref(s)));
       return Expanded(Ref(s)) ? 1 : 0;
     },
     "DeliveryReportCard_ExpandOrCollapse"},
    {operation_Lines.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeliveryReport_Lines(Ref(s)); },
     "DeliveryReportCard_Lines"},
    {operation_HasNondelivery.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeliveryReport_NumNondeliveries(Ref(s)) != 0 ? 1 : 0; },
     "DeliveryReportCard_HasNondelivery"},
    {operation_SetCurrentIndexFromRecipient.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetCurrentIndexFromRecipient(Ref(s), Ref(a.words[0])); },
     "DeliveryReportCard_SetCurrentIndexFromRecipient"},
    {operation_LastUpdateDate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(LastUpdateDate(Ref(s))); },
     "DeliveryReportCard_LastUpdateDate"},
    {operation_CardContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReasonOf(StatusAt(Ref(s), 1)).Value(); },
     "DeliveryReportCard_CardContentDescription"},
    {operation_CardReceiverName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CardReceiverName(Ref(s)).Value(); },
     "DeliveryReportCard_CardReceiverName"},
    {operation_InfoAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InfoAt(Ref(s), W(a.words[0]), W(a.words[1]), P<uint32_t>(a.words[2])).Value();
     },
     "DeliveryReportCard_InfoAt"},
};
// The status's routines, the mixin's, then the report's.
constexpr CodeWord kMixinFirst = kDeliveryReportFirst + 5;
// Five status routines and three mixin routines come first, hence 8. Adding or removing an entry
// in either table means changing these offsets, or the tables' code words would overlap or leave a
// gap.
constexpr CodeWord kReportFirst = kDeliveryReportFirst + 8;
constexpr auto kReportEntries = MethodEntries(kReportMethods, kReportFirst);

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const SystemMethod> DeliveryReportOperations() { return kReportEntries; }

void InstallDeliveryReportRoutines() {
  InstallMethods(kStatusMethods, kDeliveryReportFirst);
  InstallMethods(kMixinMethods, kMixinFirst);
  // The first code word has to be the one kReportEntries was built with, so that each entry leads
  // to its own routine.
  InstallMethods(kReportMethods, kReportFirst);
}
