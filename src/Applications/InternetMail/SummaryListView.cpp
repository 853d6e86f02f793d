/*
 * Shows one mailbox summary as a report and keeps a list of summaries, one for each POP service on
 * offer. SummaryListView_FindSummaryList looks a summary up by service choice, drops those whose
 * service is gone and makes one when none fits; SummaryListView_ReplaceSummaryList uses it to swap
 * in a newer summary and show it. Touches set the collect and delete marks on the shown items, and
 * UpdateSummary asks the post office for a new summary. Both first check the post office's running
 * transfers, because marks and summary must not change under a transfer for the same service.
 */
#include "Applications/InternetMail/SummaryListView.h"

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include <string>

#include "Applications/InternetMail/SummaryList.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

#include "SystemNumbers.h"

namespace f = summary_list_view_fields;
namespace sf = summary_list_fields;
namespace cf = internet_service_choice_fields;
using list_support::AtOf;
using list_support::CountOf;
using list_support::Send;
using list_support::Yes;

namespace {

// The standard POP3 port, by which the providers' POP services are picked out.
constexpr uint32_t kPOPPort = 110;

// A reference can be non-nil and still name an object that is gone, so both are tested.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

std::u16string NumeralText(uint32_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Anything that is not a service choice gives nil, which SameService then matches with nothing.
RAMReference InfoOfChoice(RAMReference choice) {
  return Exists(choice) && Object_Implements(choice, kInternetServiceChoiceClass)
             ? ReadReferenceField(choice, cf::kInternetServiceInfo)
             : nilObject;
}

// Two missing infos are not the same service. A summary without a choice therefore matches no
// offered service and is dropped at the next look-up.
bool SameService(RAMReference info, RAMReference other) {
  return Exists(info) && Exists(other) && Yes(Send(info, operation_IsSameChoice, Arguments(other.Value())));
}

// Made on first use, near the view. SummaryListView_SearchForSuggestions reads the field directly
// instead, so that a search does not create the list.
RAMReference Summaries(RAMReference self) {
  RAMReference summaries = ReadReferenceField(self, f::kSummaries);
  if (!Exists(summaries)) {
    summaries = Object_NewNear(kObjectListClass, self, kNoInitParameters);
    WriteReferenceField(self, f::kSummaries, summaries);
  }
  return summaries;
}

// The summary's own copy of the choice, unless it is that choice already.
void SetSummaryChoice(RAMReference summary, RAMReference choice) {
  const RAMReference current = ReadReferenceField(summary, sf::kServiceChoice);
  // Without this test, passing the summary's own choice would copy it and then destroy the object
  // the caller still holds.
  if (current == choice) return;
  // The new copy is in the field before the old choice is destroyed, so the field does not name a
  // destroyed object in between. A nil choice clears the field.
  WriteReferenceField(summary, sf::kServiceChoice, Exists(choice) ? Object_CopyNear(choice, summary) : nilObject);
  if (Exists(current)) Object_Destroy(current);
}

}  // namespace

// Every look-up also prunes, so a summary obtained from an earlier call may be destroyed by this
// one. The answer is not nil as long as creation succeeds: a missing summary is made and added.
RAMReference SummaryListView_FindSummaryList(RAMReference self, RAMReference choice, bool update) {
  // The POP services the providers offer now.
  const RAMReference offered = ObjectList_NewNonOwningList();
  if (Exists(iInternetProviders))
    for (uint32_t i = 1; i <= CountOf(iInternetProviders); ++i)
      InternetProvider_CollectServiceInfo(AtOf(iInternetProviders, i), kPOPPort, offered);
  const RAMReference wanted = InfoOfChoice(choice);
  const RAMReference summaries = Summaries(self);
  RAMReference found = nilObject;
  // Walked from the last to the first because RemoveAt shifts the elements after i; those still to
  // be visited keep their numbers.
  for (uint32_t i = CountOf(summaries); i >= 1; --i) {
    const RAMReference summary = AtOf(summaries, i);
    const RAMReference info = InfoOfChoice(ReadReferenceField(summary, sf::kServiceChoice));
    uint32_t at = 0;
    for (uint32_t k = 1; k <= CountOf(offered) && at == 0; ++k)
      if (SameService(AtOf(offered, k), info)) at = k;
    if (at == 0) {
      // Its provider or service is gone.
      Send(summaries, operation_RemoveAt, Arguments(i));
      if (Exists(summary)) Object_Destroy(summary);
      continue;
    }
    // A service is used up by the first summary that matches it. If two summaries name the same
    // service, the one nearer the end stays, and the earlier one finds no offer left and is
    // destroyed.
    Send(offered, operation_RemoveAt, Arguments(at));
    if (SameService(info, wanted)) found = summary;
  }
  Object_Destroy(offered);
  if (found.IsNil()) {
    found = Object_NewNear(kSummaryListClass, self, kNoInitParameters);
    // A new summary was never refreshed.
    WriteWordField(found, sf::kLatestUpdateDate, uint32_t(internet_mail::kNoItemDate));
    Send(summaries, operation_AddLast, Arguments(found.Value()));
    update = true;
  }
  // A new summary needs its choice, or the next look-up would remove it. An existing one takes a
  // fresh copy only when asked, as its stored choice may differ from the given one while naming
  // the same service.
  if (update) SetSummaryChoice(found, choice);
  return found;
}

void SummaryListView_ReplaceSummaryList(RAMReference self, RAMReference choice, RAMReference summary) {
  const RAMReference summaries = Summaries(self);
  // A summary is made here if the service had none, so there is an old one to take the sort
  // settings from and a place in the list to fill. False leaves an existing summary's choice as it
  // is.
  const RAMReference old = SummaryListView_FindSummaryList(self, choice, false);
  // A summary that came without its choice would be taken for one of a
  // service gone at the next look-up: it gets a copy of this one.
  if (Exists(summary) && !Exists(ReadReferenceField(summary, sf::kServiceChoice))) SetSummaryChoice(summary, choice);
  if (Exists(summary) && summary != old) {
    const uint32_t at = ObjectList_FindAfter(summaries, old, 0);
    // The new summary is stamped with the local date and time of the swap, which
    // SummaryListView_LastUpdated later shows.
    const DateAndTime now = LocalDateAndTime();
    WriteWordField(summary, sf::kLatestUpdateDate, uint32_t(now.date));
    WriteWordField(summary, sf::kLatestUpdateTime, now.time);
    // Sort key and direction carry over, so the report keeps the order chosen for the old summary.
    WriteWordField(summary, sf::kSortKey, ReadWordField(old, sf::kSortKey));
    Send(summary, operation_SetReverseOrder, Arguments(Send(old, operation_ReverseOrder) & 0xFF));
    if (at != 0) {
      Send(summaries, operation_ReplaceAt, Arguments(at, summary.Value()));
    } else {
      Send(summaries, operation_AddLast, Arguments(summary.Value()));
    }
    // The view stops showing the old summary before it goes.
    Send(self, operation_SetList, Arguments(summary.Value()));
    if (Exists(old)) Object_Destroy(old);
    return;
  }
  // Reached with the summary already in place, or with nil. Neither is stamped or replaced; a nil
  // summary leaves the view without a list while the stored one stays.
  Send(self, operation_SetList, Arguments(summary.Value()));
}

RAMReference DateOrTimeAsText(int32_t date, uint32_t time) {
  constexpr uint32_t kTimeFormat = 0x100, kDateFormat = 4;
  // An item of today shows its time, an older one its date. Today's item with no known time falls
  // through and shows the date. A new text or nil comes back, and SummaryListView_LastUpdated
  // destroys the one it gets.
  if (date == LocalDate() && time != internet_mail::kNoItemTime) return TimeAsTextWithFormat(time, kTimeFormat);
  if (date == internet_mail::kNoItemDate) return nilObject;
  return DateAsTextWithFormat(date, kDateFormat);
}

RAMReference SummaryListView_CellValue(RAMReference self, uint32_t column, uint32_t row) {
  const uint32_t key = Send(self, operation_ColumnKey, Arguments(column));
  // Just these two columns are formatted here from the item's numbers; the others go to the
  // inherited CellValue.
  if (key == operation_ItemDate.Value() || key == operation_ItemSize.Value()) {
    const RAMReference list(Send(self, operation_List));
    const uint32_t index = Send(self, operation_CellToIndex, Arguments(column, row));
    // Item indexes start at 1, so 0 means the cell stands for no item. A row below the last item
    // is past the count, and both give an empty cell.
    if (!Exists(list) || index == 0 || index > CountOf(list)) return nilObject;
    const RAMReference item = AtOf(list, index);
    if (!Exists(item)) return nilObject;
    if (key == operation_ItemSize.Value())
      return RAMReference(uint32_t(Intrinsic(intrinsic_NumeralInKBytes, Send(item, operation_ItemSize))));
    return DateOrTimeAsText(int32_t(Send(item, operation_ItemDate)), Send(item, operation_ItemTime));
  }
  return RAMReference(uint32_t(
      InheritedObjectMethod(kSummaryListViewClass, self.Value(), operation_CellValue, Arguments(column, row))));
}

RAMReference SummaryListView_LastUpdated(RAMReference self) {
  const RAMReference summary(Send(self, operation_List));
  // The view may hold a list of another class, and the date field read next exists in summaries
  // alone.
  if (!Exists(summary) || !Object_Implements(summary, kSummaryListClass)) return nilObject;
  const int32_t date = int32_t(ReadWordField(summary, sf::kLatestUpdateDate));
  if (date == internet_mail::kNoItemDate) return nilObject;
  const uint32_t count = CountOf(summary);
  const RAMReference when = DateOrTimeAsText(date, ReadWordField(summary, sf::kLatestUpdateTime));
  // Just a count of 1 takes the singular, so an empty mailbox reads "0 messages as of " and the
  // date or time.
  std::u16string text = count == 1 ? u"1 message as of " : NumeralText(count) + u" messages as of ";
  if (Exists(when)) {
    text += TextCharacters(when);
    Object_Destroy(when);
  }
  return NewTextOfCharacters(text);
}

void SummaryListView_SearchForSuggestions(RAMReference self, RAMReference handler, RAMReference near, bool skip) {
  // A nil `near` sets no limit on place; otherwise the view must be near that object to offer
  // anything.
  if (skip || !(near.IsNil() || Object_Near(self, near))) return;
  const RAMReference summaries = ReadReferenceField(self, f::kSummaries);
  if (!Exists(summaries)) return;
  for (uint32_t i = 1; i <= CountOf(summaries); ++i) {
    const RAMReference summary = AtOf(summaries, i);
    // Summaries without items are not offered.
    if (Exists(summary) && CountOf(summary) != 0) Send(handler, operation_AddSuggestion, Arguments(summary.Value()));
  }
}

namespace {

// The report's columns, in order: key, left edge (view units), flags.
struct ReportColumn {
  // The value is the operation sent to an item for this column, and also the key that a column
  // touch or a sort is compared by.
  OperationNumber key;
  int32_t edge;
  uint32_t flags;
};
// The titles below run in the same order, so a column added or moved here needs its title line
// moved as well.
constexpr ReportColumn kReportColumns[] = {
    {operation_TinyImage, 0x400, 0},       {operation_ItemSender, 0x2A00, 0},   {operation_ItemSubject, 0x9B00, 0},
    {operation_ItemDate, 0x10E00, 0},      {operation_ItemSize, 0x15400, 0x20}, {operation_ShouldCollect, 0x17A00, 0},
    {operation_ShouldDelete, 0x1B200, 0},
};
// The titles, one a line; the status column has none.
constexpr std::u16string_view kReportColumnTitles = u"\nFrom\nAbout\nWhen\nSize\nCollect\nDelete";

// Index 0 ends at the separator at position 0 and gives an empty title; index 1 starts at 1, ends
// at 5 and gives "From"; index 6 finds no further separator and takes the rest, "Delete". The
// index must be below 7: past the last line find gives npos, and npos + 1 is 0, which starts over
// at the first line.
std::u16string TitleLine(size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) start = kReportColumnTitles.find(u'\n', start) + 1;
  const size_t end = kReportColumnTitles.find(u'\n', start);
  return std::u16string(kReportColumnTitles.substr(start, end == std::u16string_view::npos ? end : end - start));
}

RAMReference ShownSummary(RAMReference self) {
  const RAMReference summary(Send(self, operation_List));
  return Exists(summary) && Object_Implements(summary, kSummaryListClass) ? summary : nilObject;
}

RAMReference ServiceOfChoice(RAMReference choice) {
  return Exists(choice) ? RAMReference(Send(choice, operation_Service)) : nilObject;
}

void Honk() { Intrinsic(system_services::kHonkIntrinsic); }

void PlaySoundOf(RAMReference sound) {
  if (Exists(sound)) Send(sound, operation_PlaySound);
}

void RedrawRow(RAMReference self, uint32_t row) {
  Box box{};
  // When the grid gives no bounds for the row, nothing is marked for drawing.
  if (GridView_RowBounds(self, row, &box, true)) Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
}

ArgumentWord ListViewTouch(RAMReference self, RAMReference touchInput) {
  return InheritedObjectMethod(kSummaryListViewClass, self.Value(), operation_Touch, Arguments(touchInput.Value()));
}

}  // namespace

void SummaryListView_SetUpReportColumns(RAMReference self) {
  // The count comes first, since the calls in the loop address columns by number, from 1 to 7.
  Send(self, operation_SetColumnCount, Arguments(uint32_t(std::size(kReportColumns))));
  for (size_t i = 0; i < std::size(kReportColumns); ++i) {
    const uint32_t column = uint32_t(i + 1);
    Send(self, operation_SetColumnKey, Arguments(column, kReportColumns[i].key.Value()));
    Send(self, operation_SetColumnOffset, Arguments(column, uint32_t(kReportColumns[i].edge)));
    Send(self, operation_SetColumnFlags, Arguments(column, kReportColumns[i].flags));
    const std::u16string title = TitleLine(i);
    // An empty title is passed as nil rather than as an empty text, which is the case for the
    // status column.
    const RAMReference text = title.empty() ? nilObject : NewTextOfCharacters(title);
    Send(self, operation_SetColumnTitle, Arguments(column, text.Value()));
  }
}

bool SummaryListView_TransferInProgress(RAMReference self) {
  const RAMReference summary = ShownSummary(self);
  const RAMReference service = summary.IsNil() ? nilObject : ServiceOfChoice(ReadReferenceField(summary, sf::kServiceChoice));
  // Without a shown summary, its service or a post office there is nothing to compare, and the
  // answer is false.
  if (!Exists(service) || !Exists(iPostOffice)) return false;
  const RAMReference tickets = ReadReferenceField(iPostOffice, post_office_fields::kTransfersInProgress);
  for (uint32_t i = 1, n = Exists(tickets) ? CountOf(tickets) : 0; i <= n; ++i) {
    const RAMReference ticket = AtOf(tickets, i);
    if (!Exists(ticket)) continue;
    const RAMReference other = ServiceOfChoice(ReadReferenceField(ticket, transfer_ticket_fields::kServiceChoice));
    // Services are compared by object identity. Each ticket may hold its own choice object, so
    // comparing the choices would miss a transfer for the same service.
    if (Exists(other) && Object_DirectID(other) == Object_DirectID(service)) return true;
  }
  return false;
}

void SummaryListView_Touch(RAMReference self, RAMReference touchInput) {
  // The scroll arrows get the touch first and keep working during a transfer.
  if (HasBuiltInScrollArrows_HandleTouchInScrollArrows(self, touchInput)) return;
  Dot start{};
  Send(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  // A transfer for another service does not block the marks. A touch outside the column titles
  // honks, and the inherited Touch still handles it either way.
  if (SummaryListView_TransferInProgress(self)) {
    // The marks stay as the running transfer reads them.
    if (Send(self, operation_InsideColumnTitle, Arguments(HostWord(&start))) == 0) Honk();
    ListViewTouch(self, touchInput);
    return;
  }
  uint32_t column = 0, row = 0;
  const bool inCell = Yes(Send(self, operation_InsideCell, Arguments(HostWord(&start), HostWord(&column), HostWord(&row))));
  const RAMReference summary = ShownSummary(self);
  // Outside the cells index is 0, and an index past the end also leaves item nil, so such touches
  // go on to the inherited Touch.
  const uint32_t index = inCell ? ListView_CellToIndex(self, column, row) : 0;
  const RAMReference item = index != 0 && Exists(summary) && index <= CountOf(summary) ? AtOf(summary, index) : nilObject;
  if (!Exists(item)) {
    ListViewTouch(self, touchInput);
    return;
  }
  // The delete column changes the delete mark. A touch in any other column, the sender or subject
  // included, changes the collect mark.
  const bool deleting = Send(self, operation_ColumnKey, Arguments(column)) == operation_ShouldDelete.Value();
  const OperationNumber getter = deleting ? operation_ShouldDelete : operation_ShouldCollect;
  const OperationNumber setter = deleting ? operation_SetShouldDelete : operation_SetShouldCollect;
  // Worked out once, from the touched item, before any mark is set.
  const uint32_t value = Yes(Send(item, getter)) ? 0 : 1;
  if (Yes(Send(touchInput, kStartOptionKeyOperation))) {
    // With the option key every item takes the touched item's new value instead of flipping its
    // own. If the touched item is unmarked and three others are marked, all end up marked; a
    // second such touch clears them all.
    for (uint32_t i = 1, n = CountOf(summary); i <= n; ++i) Send(AtOf(summary, i), setter, Arguments(value));
    PlaySoundOf(iOrvikSound);
    Send(self, operation_DirtyContent);
  } else {
    Send(item, setter, Arguments(value));
    PlaySoundOf(iSwitchSound);
    // One item changed, so one row is drawn again; the option key case needs the whole content.
    RedrawRow(self, row);
  }
}

void SummaryListView_UpdateSummary(RAMReference self) {
  // A second request for the same service is refused with a honk while the first is running.
  if (SummaryListView_TransferInProgress(self)) return Honk();
  const RAMReference summary = ShownSummary(self);
  if (summary.IsNil() || !Exists(iPostOffice)) return;
  PostOffice_MailSummaryForServiceChoice(iPostOffice, ReadReferenceField(summary, sf::kServiceChoice));
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

constexpr NamedMethod kMethods[] = {
    {operation_CellValue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SummaryListView_CellValue(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     },
     "SummaryListView_CellValue"},
    {operation_LastUpdated.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SummaryListView_LastUpdated(Ref(s)).Value(); },
     "SummaryListView_LastUpdated"},
    {operation_SearchForSuggestions.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The Boolean argument is read from its low byte; the update flag of FindSummaryList is
       // handled the same way.
       SummaryListView_SearchForSuggestions(Ref(s), Ref(a.words[0]), Ref(a.words[1]), (a.words[2] & 0xFF) != 0);
       return 0;
     },
     "SummaryListView_SearchForSuggestions"},
    {operation_FindSummaryList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SummaryListView_FindSummaryList(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0).Value();
     },
     "SummaryListView_FindSummaryList"},
    {operation_ReplaceSummaryList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SummaryListView_ReplaceSummaryList(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "SummaryListView_ReplaceSummaryList"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited Init comes first, so that it cannot undo the columns set up after it.
       InheritedObjectMethod(kSummaryListViewClass, s, operation_Init, a);
       SummaryListView_SetUpReportColumns(Ref(s));
       return 0;
     },
     "SummaryListView_Init"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SummaryListView_Touch(Ref(s), Ref(a.words[0]));
       return s;
     },
     "SummaryListView_Touch"},
    // Both arrows stand at the middle of the content box's width.
    {operation_ScrollArrowPositions.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method fills in both positions, and then just the horizontal part is
       // replaced, so the vertical places stay as inherited. A content box from 100 to 301 gives
       // 100 + 201 / 2 = 200. A null pointer for either arrow is skipped.
       InheritedObjectMethod(kSummaryListViewClass, s, operation_ScrollArrowPositions, a);
       Box content{};
       Send(Ref(s), operation_ContentBox, Arguments(HostWord(&content)));
       const int32_t middle = content.left + (content.right - content.left) / 2;
       if (Dot* first = P<Dot>(a.words[0])) first->h = middle;
       if (Dot* second = P<Dot>(a.words[1])) second->h = middle;
       return 0;
     },
     "SummaryListView_ScrollArrowPositions"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Cell texts depend on the current day: an item that showed its time yesterday shows its
       // date today. Marking the content here has it drawn anew when the view is shown again.
       Send(Ref(s), operation_DirtyContent);
       return InheritedObjectMethod(kSummaryListViewClass, s, operation_AboutToShow, a);
     },
     "SummaryListView_AboutToShow"},
    {operation_UpdateSummary.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SummaryListView_UpdateSummary(Ref(s));
       return 0;
     },
     "SummaryListView_UpdateSummary"},
};
// The entries and the routines installed below come from one table and one first number, so they
// cover the same methods.
constexpr auto kEntries = MethodEntries(kMethods, kSummaryListViewFirst);

}  // namespace

std::span<const SystemMethod> SummaryListViewOperations() { return kEntries; }
void InstallSummaryListViewRoutines() { InstallMethods(kMethods, kSummaryListViewFirst); }
