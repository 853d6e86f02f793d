/*
 * Turns a tap on an index tab into a scroll of the list view that the tab targets. The tap handler
 * picks the section to go to, then finds its row by searching a sorted list for the section's
 * initial or, for the contacts' master list, by adding up the cards of the sections before it. It
 * clears the selection, sets the first row and has the highlight updated, in that order. The
 * element at the first row and the emptiness of the list are answered from the same target, and
 * the Enter routine registers the handlers under their code words.
 */
#include "ViewSystem/ListViews/ListViewIndexTab.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/IndexTab.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "ListViewIndexTab.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTab.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListViewIndexTab.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kListViewIndexTabClass == ListViewIndexTab_);

namespace {

using namespace index_tab_flags;
using list_views::Answers;
using list_views::Ask;
using list_views::CountOf;
using list_views::ElementAt;
using list_views::Exists;

// Nil when the target is missing or is not a list view. Callers test for nil or pass it on: ListOf
// then gives nil, CountOf counts that as 0, and the tab reports an empty list.
RAMReference ListViewOf(RAMReference self) {
  const RAMReference target = ReadReferenceField(self, _IndexTab_target_fixedOffset_);
  return Exists(target) && Object_Implements(target, kListViewClass) ? target : nilObject;
}
RAMReference ListOf(RAMReference self) {
  const RAMReference view = ListViewOf(self);
  return view.IsNil() ? nilObject : ListView_List(view);
}

RAMReference SortNameOf(RAMReference element) {
  return Exists(element) ? RAMReference(Ask(element, operation_SortName)) : nilObject;
}
// The default sort order's value of an element's initial; 0 for none.
uint32_t InitialValueOf(RAMReference element) {
  const RAMReference name = SortNameOf(element);
  if (!Exists(iDefaultSortOrder) || !Exists(name)) return 0;
  return SystemTextComparison_InitialSortValue(iDefaultSortOrder, name);
}

// The row of the first element not sorting before the section's initial,
// no further than the last; 0 when the list cannot be searched.
uint32_t RowOfSection(RAMReference table, RAMReference list, uint32_t n, uint32_t section) {
  // A result of 0 means "do not scroll" to the caller. The search relies on sorted order, so other
  // lists are refused before anything is sent to them.
  if (n == 0 || !Object_Implements(list, kSortedListClass)) return 0;
  const RAMReference initial = IndexTabMappingTable_SectionIndexToIndexText(table, section);
  if (!Exists(initial)) return 0;
  uint32_t index = 0;
  // The index starts at 0, so a search that writes nothing also ends as "no row". The initial's
  // text belongs to this routine once it is fetched and is destroyed here unless it is ephemeral.
  Ask(list, kFindItemOperation, Arguments(n, initial.Value(), HostWord(&index)));
  if (!Object_IsEphemeral(initial)) Object_Destroy(initial);
  return std::min(index, n);
}

// The contacts' master list keeps one list of cards per section itself:
// an element's section and its place in it come from the list, and a
// section starts one row past the cards of the sections before it.
bool IsContactsMasterList(RAMReference list) {
  return Exists(list) && Object_DirectID(list) == Object_DirectID(IndexicalByName("iContactsMasterList"));
}
// Both outputs are zeroed first, so a missing element leaves section 0 and index 0 behind, as well
// as the answer false.
bool ContactsPlace(RAMReference list, RAMReference element, uint32_t* section, uint32_t* index) {
  *section = *index = 0;
  return Exists(element) &&
         Answers(list, operation_FindSectionAndCardIndex, Arguments(element.Value(), HostWord(section), HostWord(index)));
}
uint32_t ContactsRowOfSection(RAMReference list, uint32_t section) {
  const uint32_t sections = Ask(list, operation_NumberOfComponentLists);
  uint32_t row = 1;
  // With 5, 0 and 3 cards in the first three sections, section 2 and section 3 both start at row 1
  // + 5 = 6, and section 4 at row 9. An empty section thus leads to the next card after it, and
  // the caller limits a row past the end to the count.
  for (uint32_t s = 1; s < section && s <= sections; ++s)
    row += CountOf(RAMReference(Ask(list, operation_LetterList, Arguments(s))));
  return row;
}

}  // namespace

void ListViewIndexTab_TabSelected(RAMReference self, uint32_t section, bool) {
  const RAMReference view = ListViewOf(self), table = IndexTab_Table(self);
  if (!view.IsNil() && Exists(table)) {
    const RAMReference list = ListView_List(view);
    const uint32_t first = GridView_FirstRow(view), last = GridView_LastRow(view), n = CountOf(list);
    // A list shown whole is not scrolled.
    if (!(first < 2 && last >= n)) {
      const uint8_t flags = IndexTab_Flags(self);
      // The number of letters that share a tab. Sections s and s + 1 can therefore lie on the same
      // tab, which is why the tapped section may be replaced below.
      const uint32_t k = (flags & kTwoPerTab) != 0 ? 2 : (flags & kThreePerTab) != 0 ? 3 : 1;
      uint32_t target = section;
      const bool contacts = IsContactsMasterList(list);
      // Stepping needs the section of the top row and whether that row is the section's first.
      // With three letters a tab, sections 4, 5 and 6 share one: tapping it with 4 at the top goes
      // to 5, then 6, and from 6 (6 % 3 is 0) back to 6 + 1 - 3 = 4. If the top row lies in the
      // middle of a section, the target stays the section tapped.
      if (k >= 2) {
        const RAMReference top = ElementAt(list, first);
        uint32_t topSection = 0;
        bool atStart = false;
        if (contacts) {
          uint32_t index = 0;
          if (!ContactsPlace(list, top, &topSection, &index)) topSection = 0;
          atStart = index == 1;
        } else if (const uint32_t value = InitialValueOf(top); value != 0) {
          // An initial value of 0 means no usable sort name, and topSection then stays 0, which
          // rules out a step. Otherwise the row starts its section if it is the first row or the
          // element before it has another initial.
          topSection = IndexTabMappingTable_Place(table, SortNameOf(top)).section;
          atStart = first < 2 || InitialValueOf(ElementAt(list, first - 1)) != value;
        }
        // The tab already at the top steps on to its next letter.
        if (topSection != 0 && atStart &&
            IndexTabMappingTable_FindTabIndex(table, section) == IndexTabMappingTable_FindTabIndex(table, topSection))
          target = topSection % k == 0 ? topSection + 1 - k : topSection + 1;
      }
      uint32_t row = 0;
      // If both the first and the last visible elements lie in the target section, going to its
      // start would not move forward, so the last visible row becomes the first. With rows 11 to
      // 20 showing and all of them in the section, row 20 goes to the top.
      if (Answers(self, operation_ItemInSectionRange, Arguments(ElementAt(list, first).Value(), target)) &&
          Answers(self, operation_ItemInSectionRange, Arguments(ElementAt(list, last).Value(), target))) {
        row = last;
      } else {
        row = contacts ? std::min(ContactsRowOfSection(list, target), n) : RowOfSection(table, list, n, target);
      }
      // Row 0 stands for no place found, and a row already at the top needs no scroll, so the
      // selection is kept in both cases.
      if (row != 0 && row != first && row <= n) {
        // The selection is cleared before the scroll because setting a selection can itself move
        // the list, which would undo the row set next.
        Ask(view, operation_SetSelected, Arguments(0u));
        Ask(view, operation_SetFirstRow, Arguments(row));
        // The grid view does not announce its scrolling: the highlight
        // follows here.
        Ask(self, operation_UpdateIndexTab);
      }
    }
  }
  // This runs even when nothing was scrolled or there is no list view, so that a tab does not stay
  // highlighted after a tap without effect.
  if (IndexTab_UnhighlightBecauseNoScroll(self)) IndexTab_SetTabHighlight(self, 0);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::ListViewIndexTabCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_TabSelected.Value(), ListViewIndexTabCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ListViewIndexTab_TabSelected(Ref(s), W(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     }},
    {operation_CurrentIndexItem.Value(), ListViewIndexTabCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference view = ListViewOf(Ref(s));
       // Element indices start at 1, so a first row of 0 is read as 1; an empty list still gives
       // nil.
       return view.IsNil() ? 0 : ElementAt(ListView_List(view), std::max(GridView_FirstRow(view), 1u)).Value();
     }},
    {operation_ListIsEmpty.Value(), ListViewIndexTabCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CountOf(ListOf(Ref(s))) == 0 ? 1 : 0; }},
};

// The slot numbers here must match those in kOperations, since a name and its routine meet only
// through the code word.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ListViewIndexTab_TabSelected", ListViewIndexTabCode(0)},
    {"ListViewIndexTab_CurrentIndexItem", ListViewIndexTabCode(1)},
    {"ListViewIndexTab_ListIsEmpty", ListViewIndexTabCode(2)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ListViewIndexTabOperations() { return kOperationMethods; }

void EnterListViewIndexTabRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
