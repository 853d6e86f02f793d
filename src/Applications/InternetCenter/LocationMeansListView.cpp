/*
 * Shows, for the provider being edited, which means each dialing location uses, and lets a touch
 * on a row open the window that selects another. Before the view is shown, and when it is made
 * active on screen, it gathers one means reference per location into a temporary list; cells and
 * touches look their row up in that list, and hiding the view discards it. The references
 * themselves live in each location's dictionary, keyed by provider, so they outlast the list. The
 * method table at the end routes the view's operations here and passes on to the inherited method
 * what isn't handled.
 */
#include "Applications/InternetCenter/LocationMeansListView.h"

#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Applications/InternetCenter/ProviderResourceListView.h"
#include "Applications/Phone/DialingLocation.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/Means.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;
namespace fields = location_means_list_view_fields;

namespace {

// The offset just past this class's own fields: where they start plus their size.
constexpr uint32_t kFieldsEnd = _LocationMeansListView_fixedOffset_ + _LocationMeansListView_leafSize_;

// Guards the field reads and writes below. The size test comes on top of the class test so that an
// object whose fixed part is too short isn't read or written past its end.
bool HasFields(RAMReference view) {
  return Is(view, kLocationMeansListViewClass) && Object_FixedSize(Object_DirectID(view)) >= kFieldsEnd;
}
ArgumentWord Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return InheritedObjectMethod(kLocationMeansListViewClass, view.Value(), operation, arguments);
}
// The location comes from the view's own list, not from the list of means references. Indexes
// count from 1, so 0 means the cell has no item, and an index past the end also gives nil.
RAMReference LocationAt(RAMReference view, uint32_t row) {
  const RAMReference list = Ask(view, operation_List);
  const uint32_t index = Send(view, operation_CellToIndex, Arguments(1u, row));
  if (!Exists(list) || index == 0 || index > list_support::CountOf(list)) return nilObject;
  return list_support::AtOf(list, index);
}
// The location's dictionary of references, made on first use.
RAMReference DictionaryOf(RAMReference location) {
  // Anything but a dialing location gives nil, which callers have to test.
  if (!Is(location, kDialingLocationClass)) return nilObject;
  RAMReference dictionary = ReadReferenceField(location, dialing_location::kLocationDictionary);
  if (!Exists(dictionary)) {
    dictionary = Object_NewNear(IdentityDictionary_, location, kNoInitParameters);
    WriteReferenceField(location, dialing_location::kLocationDictionary, dictionary);
  }
  return dictionary;
}
Dot Centre(const Box& box) { return Dot{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

}  // namespace

// Finds the location's reference for this provider, or makes one and enters it in the dictionary
// under the provider. A reference whose means is gone from the provider's list is set back to the
// preferred one: if it names means B and the provider now lists only A and C, with A preferred, it
// becomes A. A means still in the list is left alone, so the user's choice survives repeated
// updates.
RAMReference FindOrMakeMeansReference(RAMReference location, RAMReference provider, RAMReference preferred) {
  const RAMReference dictionary = DictionaryOf(location);
  if (!Exists(dictionary) || !Exists(provider)) return nilObject;
  RAMReference reference = Ask(dictionary, operation_GetFromDictionary, Arguments(provider.Value()));
  if (!Exists(reference)) {
    reference = Object_NewNear(MeansReference_, dictionary, kNoInitParameters);
    Send(dictionary, operation_AddToDictionary, Arguments(provider.Value(), reference.Value()));
  }
  const RAMReference means = Ask(reference, operation_Means);
  const RAMReference meansList = InternetProvider_MeansList(provider);
  // Search answers 0 for an object that isn't in the list. The order of the tests matters, as the
  // search needs both a means and a list.
  if (!Exists(means) || !Exists(meansList) || Send(meansList, operation_Search, Arguments(means.Value())) == 0)
    Send(reference, operation_SetMeans, Arguments(preferred.Value()));
  return reference;
}

RAMReference LocationMeansListView_MeansReferenceList(RAMReference view) {
  return HasFields(view) ? ReadReferenceField(view, fields::kMeansReferenceList) : nilObject;
}

// Writes the field and nothing more; whoever replaces a list has to discard the old one first, as
// the update does through ClearMeansReferenceList.
void LocationMeansListView_SetMeansReferenceList(RAMReference view, RAMReference list) {
  if (HasFields(view)) WriteReferenceField(view, fields::kMeansReferenceList, list);
}

// The field is set to nil before the old list is destroyed, so the view never holds a reference to
// a destroyed list. Without a list this does nothing further, so it may be called repeatedly.
void LocationMeansListView_ClearMeansReferenceList(RAMReference view) {
  const RAMReference old = LocationMeansListView_MeansReferenceList(view);
  LocationMeansListView_SetMeansReferenceList(view, nilObject);
  // The list owns none of the references: they belong to the locations.
  if (Exists(old)) {
    // Emptied first, so that the list holds no references when it is destroyed.
    Send(old, operation_Clear);
    Object_Destroy(old);
  }
}

// Builds the list anew rather than patching it, so added or removed locations and a changed
// provider are picked up. If no list can be created, the view is left without one and ReferenceAt
// gives nil for every row. Without locations or an edited provider the list is stored empty.
void LocationMeansListView_UpdateMeansReferenceList(RAMReference view) {
  LocationMeansListView_ClearMeansReferenceList(view);
  const RAMReference references = Object_NewNear(kObjectListClass, view, kNoInitParameters);
  if (!Exists(references)) return;
  if (Exists(iDialingLocations) && Exists(iEditedProvider)) {
    const RAMReference preferred = InternetProvider_PreferredMeans(iEditedProvider);
    // Added in the order of iDialingLocations, because rows find their reference by index.
    for (uint32_t i = 1, count = list_support::CountOf(iDialingLocations); i <= count; ++i)
      Send(references, operation_AddLast,
           Arguments(FindOrMakeMeansReference(list_support::AtOf(iDialingLocations, i), iEditedProvider, preferred).Value()));
  }
  LocationMeansListView_SetMeansReferenceList(view, references);
  Send(view, operation_DirtyContent);
}

RAMReference LocationMeansListView_ReferenceAt(RAMReference view, uint32_t row) {
  const RAMReference references = LocationMeansListView_MeansReferenceList(view);
  const uint32_t index = Send(view, operation_CellToIndex, Arguments(1u, row));
  if (!Exists(references) || index == 0 || index > list_support::CountOf(references)) return nilObject;
  return list_support::AtOf(references, index);
}

// Sets *inherited when the column belongs to the inherited list, and the caller must then ignore
// the nil result. If kLastListColumn holds 1, column 1 is inherited and column 2 is read from the
// row's means, using the column's key as the attribute to ask for. A column with key 0 has no
// value.
RAMReference LocationMeansListView_CellValue(RAMReference view, uint32_t column, uint32_t row, bool* inherited) {
  *inherited = !HasFields(view) || column <= ReadWordField(view, fields::kLastListColumn);
  if (*inherited) return nilObject;
  const uint32_t key = Send(view, operation_ColumnKey, Arguments(column));
  if (key == 0) return nilObject;
  RAMReference means = Ask(LocationMeansListView_ReferenceAt(view, row), operation_Means);
  // A row without a means shows the attributes of the dummy means instead of blank cells.
  if (!Exists(means)) means = iNoConnectionDummyMeans;
  if (!Exists(means)) return nilObject;
  return RAMReference(uint32_t(Intrinsic(intrinsic_ObjectAttribute, means.Value(), Arguments(key))));
}

// Returns true when the cell is dealt with, which keeps the inherited drawing from running. That
// is column 1, which stays empty except for a dot at its right edge, halfway down, in the row of
// the current dialing location.
bool LocationMeansListView_DrawCell(RAMReference view, uint32_t column, uint32_t row, const Box& box) {
  if (column != 1) return false;
  if (Exists(iTinyDotImage) && Same(LocationAt(view, row), iCurrentDialingLocation)) {
    const Dot at{box.right, (box.top + box.bottom) / 2};
    Image_DrawImage(iTinyDotImage, &at);
  }
  return true;
}

// Centres the message in the space below the rows, and only if at least one row's height is free
// there. With a content height of 200 and three rows of 40, 80 are free, so the message is placed
// at 120 + 40 = 160 below the top. With five such rows nothing is free and it is left out.
void LocationMeansListView_DrawSpecialMessage(RAMReference view) {
  if (!HasFields(view)) return;
  const RAMReference message = ReadReferenceField(view, fields::kSpecialMessage);
  const uint32_t rows = Send(view, operation_RowCount);
  if (!Exists(message) || rows == 0) return;
  Box content{};
  Viewable_ContentBox(view, &content);
  // Signed, because rows taller than the content make the free height negative, which the next
  // test has to see as too small.
  const int32_t rowsHeight = int32_t(Send(view, operation_TotalHeight));
  const int32_t free = (content.bottom - content.top) - rowsHeight;
  if (free < int32_t(Send(view, operation_RowHeight, Arguments(1u)))) return;
  const RAMReference style = Ask(view, operation_CellTextStyle);
  if (!Exists(style)) return;
  const RAMReference bold = TextStyle_MakeBold(style, true);
  const int32_t top = content.top + rowsHeight;
  const Dot at{(content.left + content.right - TextWidthInStyle(message, bold)) / 2, top + free / 2};
  try {
    PaintText(message, &at, bold);
  } catch (...) {
    // The bold style is made for this one drawing, so it is destroyed here too when painting
    // throws, and the error is passed on.
    Object_Destroy(bold);
    throw;
  }
  Object_Destroy(bold);
}

// Works from the point where the touch began, not where it ended. A touch outside the rows, or on
// a row without a reference, does nothing.
void LocationMeansListView_TouchedRow(RAMReference view, RAMReference touch) {
  Dot start{};
  Send(touch, kStartPointOperation, Arguments(HostWord(&start)));
  uint32_t column = 0, row = 0;
  if (!Yes(Send(view, operation_InsideCell, Arguments(HostWord(&start), HostWord(&column), HostWord(&row)))) || row == 0)
    return;
  const RAMReference reference = LocationMeansListView_ReferenceAt(view, row);
  if (!Exists(reference)) return;
  Play(Ask(view, operation_Sound));
  if (!Exists(iSelectMeansWindow)) return;
  // With the window already open, a touch on any row closes it, so choosing for another row takes
  // a second touch.
  if (Viewable_OnScreen(iSelectMeansWindow)) {
    Send(iSelectMeansWindow, operation_Hide);
    return;
  }
  // The window's list is given the provider's means and the row's present choice before it is
  // shown, since the same list serves all rows.
  if (Exists(iSelectMeansListView) && Exists(iEditedProvider)) {
    Send(iSelectMeansListView, operation_SetList, Arguments(InternetProvider_MeansList(iEditedProvider).Value()));
    Send(iSelectMeansListView, operation_SetSelected, Arguments(Ask(reference, operation_Means).Value()));
  }
  // The zoom starts from a box of one by one at the touched point and grows to the window's
  // content box.
  Box from{start.h, start.v, start.h + 1, start.v + 1};
  Box to{};
  Viewable_ContentBox(iSelectMeansWindow, &to);
  ZoomBoxToBox(&from, &to, true, false);
  Box cell{};
  // The window's spout is aimed at the middle of column 3 in the touched row, whichever column was
  // touched.
  Send(view, operation_CellBounds, Arguments(3u, row, HostWord(&cell), 0u));
  Dot spout = Centre(cell);
  Send(iSelectMeansWindow, operation_SetSpoutPosition, Arguments(HostWord(&spout)));
  Send(iSelectMeansWindow, operation_Show);
}

void LocationMeansListView_MakeValid(RAMReference view) {
  // The view is refreshed when made active; it goes on the list once.
  if (Exists(iMakeActiveList) && Send(iMakeActiveList, operation_Search, Arguments(view.Value())) == 0)
    Send(iMakeActiveList, operation_AddLast, Arguments(view.Value()));
  Inherited(view, operation_MakeValid);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_MakeActive.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only a visible view needs its references here; a hidden one gets them in AboutToShow.
       if (Viewable_OnScreen(Ref(s))) LocationMeansListView_UpdateMeansReferenceList(Ref(s));
       return Inherited(Ref(s), operation_MakeActive, a);
     },
     "LocationMeansListView_MakeActive"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LocationMeansListView_ClearMeansReferenceList(Ref(s));
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "LocationMeansListView_AboutToHide"},
    {operation_RowHeight.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kInternetCenterRowHeight); },
     "LocationMeansListView_RowHeight"},
    {operation_DrawCell.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The box arrives as a host pointer in the third argument word and is read without a nil
       // test, so the sender has to supply one.
       const Box& box = *HostPointer<const Box*>(a.words[2]);
       return LocationMeansListView_DrawCell(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1]), box)
                  ? 0
                  : Inherited(Ref(s), operation_DrawCell, a);
     },
     "LocationMeansListView_DrawCell"},
    {operation_DrawSelection.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "LocationMeansListView_DrawSelection"},
    {operation_CellValue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool inherited = false;
       const RAMReference value = LocationMeansListView_CellValue(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1]), &inherited);
       return inherited ? Inherited(Ref(s), operation_CellValue, a) : value.Value();
     },
     "LocationMeansListView_CellValue"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing goes first, so that it can't paint over the message.
       const ArgumentWord answer = Inherited(Ref(s), operation_Draw, a);
       LocationMeansListView_DrawSpecialMessage(Ref(s));
       return answer;
     },
     "LocationMeansListView_Draw"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = Inherited(Ref(s), operation_Touch, a);
       LocationMeansListView_TouchedRow(Ref(s), Ref(a.words[0]));
       return answer;
     },
     "LocationMeansListView_Touch"},
    {operation_MakeValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LocationMeansListView_MakeValid(Ref(s));
       return 0;
     },
     "LocationMeansListView_MakeValid"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The references are gathered before the inherited method runs, so they are in place for
       // whatever it asks of the cells.
       LocationMeansListView_UpdateMeansReferenceList(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow, a);
     },
     "LocationMeansListView_AboutToShow"},
    {operation_MeansReferenceList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LocationMeansListView_MeansReferenceList(Ref(s)).Value(); },
     "LocationMeansListView_MeansReferenceList"},
    {operation_SetMeansReferenceList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LocationMeansListView_SetMeansReferenceList(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "LocationMeansListView_SetMeansReferenceList"},
    {operation_UpdateMeansReferenceList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LocationMeansListView_UpdateMeansReferenceList(Ref(s));
       return 0;
     },
     "LocationMeansListView_UpdateMeansReferenceList"},
};
// The 13 methods fit the class's range of 15 code words, 50940 to 50954; the next class begins at
// 50955, so a table of more than 15 would need a new range.
constexpr auto kEntries = MethodEntries(kMethods, kLocationMeansListViewFirst);

}  // namespace

std::span<const SystemMethod> LocationMeansListViewOperations() { return kEntries; }
void InstallLocationMeansListViewRoutines() { InstallMethods(kMethods, kLocationMeansListViewFirst); }
