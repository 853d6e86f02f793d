/*
 * Places a text in a section and tab of an index tab, and turns sections into tabs, tabs into
 * sections and sections into texts. Every question starts by building a Table, a fresh reading of
 * the mapping table's fields and length, and reads elements through its checked At, so a short or
 * malformed list ends in the defaults or nil. A text is placed by its initial in the default sort
 * order, compared as one character for formats 0 and 1 and as a whole for format 2.
 * EnterIndexTabMappingTableRoutines must have run before the operations can reach these functions
 * by their code words.
 */
#include "ViewSystem/ListViews/IndexTabMappingTable.h"

#include <string>

#include "SystemNumbers.h"

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"

#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class number out by hand; the build stops here if it no longer agrees with
// the generated class constant.
static_assert(kIndexTabMappingTableClass == IndexTabMappingTable_);

namespace {

// What is made here for the moment is given back: an ephemeral object goes
// back to its pool with the actor's others, any other is destroyed.
void GiveBack(RAMReference object) {
  // Nil is let through, so callers can hand over whatever a text-making call answered without
  // testing it first.
  if (!object.IsNil() && !Object_IsEphemeral(object)) Object_Destroy(object);
}

// Longer initials are cut, not refused, which bounds the string built for a record. With nFirst 40
// the first 32 characters count, yet the last initial is still looked for 40 elements on.
constexpr uint32_t kLongestInitial = 32;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The table's fields and its elements, every element read checked against
// the list's length.
struct Table {
  RAMReference self;
  // The count is the list's own length, independent of sections and tabs, which are only what the
  // table claims. Element reads are held to count.
  uint32_t format = 0, sections = 0, defaultSection = 0, tabs = 0, defaultTab = 0, count = 0;

  // The fields are copied once, so a Table does not see later changes to the list; build a new one
  // for each question.
  explicit Table(RAMReference table) : self(table) {
    format = ReadWordField(self, _IndexTabMappingTable_format_fixedOffset_);
    sections = ReadWordField(self, _IndexTabMappingTable_numberOfSections_fixedOffset_);
    defaultSection = ReadWordField(self, _IndexTabMappingTable_defaultSection_fixedOffset_);
    tabs = ReadWordField(self, _IndexTabMappingTable_numberOfTabs_fixedOffset_);
    defaultTab = ReadWordField(self, _IndexTabMappingTable_defaultTab_fixedOffset_);
    count = uint32_t(ObjectMethod(self.Value(), operation_Count));
  }
  // Takes an index from 0 and answers nothing past the end, so callers must choose their own
  // fallback. The mask keeps the element's 16 bits and drops whatever else the answer word
  // carries.
  std::optional<uint32_t> At(uint32_t index) const {
    if (index >= count) return std::nullopt;
    // The list counts its elements from 1.
    return uint32_t(ObjectMethod(self.Value(), operation_ShortIntegerAt, Arguments(index + 1))) & 0xFFFF;
  }
  IndexTabPlace Defaults() const { return {defaultSection, defaultTab}; }
  // Rounds up so that the last tab may be short: 26 sections on 13 tabs give 38 / 13 = 2, and 27
  // give 39 / 13 = 3. With no tabs it answers 0, which callers must not divide by.
  uint32_t SectionsPerTab() const { return tabs == 0 ? 0 : (sections + tabs - 1) / tabs; }
  // Format 2: the element where section s's record starts, when the whole
  // record lies in the list.
  std::optional<uint32_t> RecordOf(uint32_t section) const {
    // With the list {3, 8, 1, 1, 1, A, C, 2, 1, 1, D, F} and 2 sections, section 1 has position 3
    // and starts at element 2 from 0. Its tab is 1, its initials are A and C, and it ends at 2 + 3
    // + 1 + 1 = 7, within the 12 elements.
    if (section < 1 || section > sections) return std::nullopt;
    const std::optional<uint32_t> p = At(section - 1);
    // Positions count from 1, so a 0 would wrap round when 1 is taken off.
    if (!p || *p == 0) return std::nullopt;
    const uint32_t start = *p - 1;
    const std::optional<uint32_t> first = At(start + 1), last = At(start + 2);
    // All the parts are 16-bit values, so this sum cannot wrap. Passing the test is what lets
    // Initial and the reads of the record's tab use At's answer without checking it.
    if (!first || !last || start + 3 + *first + *last > count) return std::nullopt;
    return start;
  }
  // The characters of a record's first (or last) initial, at most 32.
  std::u16string Initial(uint32_t start, bool lastOne) const {
    // The start must come from RecordOf, since nothing is checked again here. The last initial
    // lies directly behind the first, hence the extra offset by the first one's full length.
    const uint32_t first = *At(start + 1), last = *At(start + 2);
    const uint32_t from = start + 3 + (lastOne ? first : 0), n = lastOne ? last : first;
    std::u16string characters;
    for (uint32_t i = 0; i < n && i < kLongestInitial; ++i) characters.push_back(char16_t(*At(from + i)));
    return characters;
  }
};

// Outside the simulator build this does nothing, so a caller still has to answer its own default
// after it.
void Unsupported(const char* where, uint32_t format) {
  if constexpr (kSimulatorBuild) DebugWarning("%s: unsupported mapping table format: %d", where, int(format));
}

// The first character of the text's initial in the default sort order.
// The system's own sort order answers it without making the initial;
// any other is asked for the initial itself.
char16_t InitialCharacterOf(RAMReference text) {
  // A 0 stands for no usable initial, and Place turns it into the defaults.
  if (!Exists(iDefaultSortOrder) || !Exists(text)) return 0;
  const RAMReference order = Object_DirectID(iDefaultSortOrder);
  // The class number must match exactly; a sort order of any other class takes the longer way
  // below.
  if (Object_ClassNumberOfObject(order) == kSystemTextComparisonClass)
    return SystemTextComparison_InitialIndexCharacter(order, text);
  const RAMReference initial{
      uint32_t(ObjectMethod(iDefaultSortOrder.Value(), kInitialAsIndexTextOperation, Arguments(text.Value())))};
  if (!Exists(initial)) return 0;
  // The character is copied out before the text is given back, because the text may be gone
  // afterwards.
  const char16_t c = HasText_TextLength(initial) == 0 ? 0 : CharacterAfter(initial, 0);
  GiveBack(initial);
  return c;
}

// The caller has to hand the result to GiveBack when done with it, as Place does.
RAMReference InitialOf(RAMReference text) {
  if (!Exists(iDefaultSortOrder) || !Exists(text)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(iDefaultSortOrder.Value(), kInitialAsIndexTextOperation, Arguments(text.Value()))));
}

}  // namespace

uint32_t IndexTabMappingTable_SectionsPerTab(RAMReference self) { return Table(self).SectionsPerTab(); }

// Both text operations run this whole search and keep one half of the answer, so section and tab
// cannot disagree. Sections are tried in order, and the first that fits wins where ranges overlap.
IndexTabPlace IndexTabMappingTable_Place(RAMReference self, RAMReference text) {
  const Table t(self);
  if (t.format > 2) {
    Unsupported("IndexTabIndexesCommon", t.format);
    return t.Defaults();
  }
  // Without this test a table with no tabs would reach the format 0 division with a divisor of 0.
  if (t.sections == 0 || t.tabs == 0) return t.Defaults();
  if (t.format != 2) {
    // Formats 0 and 1 read only the initial's first character.
    const uint32_t c = InitialCharacterOf(text);
    if (c == 0) return t.Defaults();
    if (t.format == 0) {
      const std::optional<uint32_t> start = t.At(0);
      // With startCharacter A (65), 26 sections and 13 tabs, D (68) is 3 past the start: section
      // 4, and tab 3 / 2 + 1 = 2.
      if (start && c >= *start && c < *start + t.sections) return {c - *start + 1, (c - *start) / t.SectionsPerTab() + 1};
      return t.Defaults();
    }
    for (uint32_t s = 1; s <= t.sections; ++s) {
      // Each section takes three elements, so section 3 reads elements 6, 7 and 8. A list that
      // ends inside a triple stops the search and leaves the defaults.
      const std::optional<uint32_t> tab = t.At(3 * (s - 1)), first = t.At(3 * (s - 1) + 1), last = t.At(3 * (s - 1) + 2);
      if (!tab || !first || !last) break;
      if (*first <= c && c <= *last) return {s, *tab};
    }
    return t.Defaults();
  }
  // Format 2 compares the whole initial with each section's first and last.
  const RAMReference initial = InitialOf(text);
  if (!Exists(initial)) return t.Defaults();
  // Starting from the defaults lets the loop stop at any point and still reach the one place that
  // gives the initial back.
  IndexTabPlace place = t.Defaults();
  if (HasText_TextLength(initial) != 0) {
    for (uint32_t s = 1; s <= t.sections; ++s) {
      const std::optional<uint32_t> start = t.RecordOf(s);
      if (!start) break;
      const RAMReference from = NewTextOfCharacters(t.Initial(*start, false));
      const RAMReference to = NewTextOfCharacters(t.Initial(*start, true));
      const bool inside =
          HasText_CompareTextCharacters(initial, from) >= 0 && HasText_CompareTextCharacters(initial, to) <= 0;
      // Both texts are made anew for each section, so they go back before the result is acted on;
      // leaving the loop earlier would keep them.
      GiveBack(from);
      GiveBack(to);
      if (inside) {
        place = {s, *t.At(*start)};
        break;
      }
    }
  }
  GiveBack(initial);
  return place;
}

// Answers a new text naming the section by where it begins: for format 0 with start A, section 3
// is 65 + 3 - 1, the letter C. In the other formats the end of the range plays no part.
RAMReference IndexTabMappingTable_SectionIndexToIndexText(RAMReference self, uint32_t section) {
  const Table t(self);
  if (section < 1 || section > t.sections) return nilObject;
  switch (t.format) {
    case 0: {
      const std::optional<uint32_t> start = t.At(0);
      return start ? NewTextOfCharacters(std::u16string(1, char16_t(*start + section - 1))) : nilObject;
    }
    case 1: {
      const std::optional<uint32_t> first = t.At(3 * (section - 1) + 1);
      return first ? NewTextOfCharacters(std::u16string(1, char16_t(*first))) : nilObject;
    }
    case 2: {
      const std::optional<uint32_t> start = t.RecordOf(section);
      return start ? NewTextOfCharacters(t.Initial(*start, false)) : nilObject;
    }
    default:
      Unsupported("IndexTabMappingTable_SectionIndexToIndexText", t.format);
      return nilObject;
  }
}

// Tabs count from 1, so 0, the value for no tab, is out of range, and a table without tabs has
// none in range.
bool IndexTabMappingTable_TabIndexInRange(RAMReference self, uint32_t tab) {
  return tab >= 1 && tab <= Table(self).tabs;
}

uint32_t IndexTabMappingTable_FindSectionIndex(RAMReference self, uint32_t tab) {
  const Table t(self);
  const RAMReference bytes = ReadReferenceField(self, _IndexTabMappingTable_tabToSectionTable_fixedOffset_);
  if (tab < 1 || tab > t.tabs || !Exists(bytes)) return t.defaultSection;
  // The byte list is a separate object with its own length, so the table's tab count alone does
  // not prove that the byte is there.
  if (tab > uint32_t(ObjectMethod(bytes.Value(), operation_Count))) return t.defaultSection;
  // Byte tab - 1 counting from 0 is the list's element tab.
  return uint32_t(ObjectMethod(bytes.Value(), operation_ByteAt, Arguments(tab))) & 0xFF;
}

// Undoes the grouping by rounding up, in step with Place: at two sections per tab, sections 3 and
// 4 both give tab 2 and section 5 gives tab 3. Format 0 does not check the section against the
// count, and section 0 comes out as tab 0.
uint32_t IndexTabMappingTable_FindTabIndex(RAMReference self, uint32_t section) {
  const Table t(self);
  switch (t.format) {
    case 0: {
      const uint32_t perTab = t.SectionsPerTab();
      // No sections or no tabs: nothing to divide by.
      if (perTab == 0) return t.defaultTab;
      return (section + perTab - 1) / perTab;
    }
    case 1: {
      if (section < 1 || section > t.sections) return t.defaultTab;
      return t.At(3 * (section - 1)).value_or(t.defaultTab);
    }
    case 2: {
      const std::optional<uint32_t> start = t.RecordOf(section);
      // RecordOf has already checked the section number and the record's extent, so the tab
      // element is known to be in the list.
      return start ? *t.At(*start) : t.defaultTab;
    }
    default:
      Unsupported("FindTabIndex", t.format);
      return t.defaultTab;
  }
}

namespace {

using namespace graphics_routines;
using list_views_code_words::IndexTabMappingTableCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SectionsPerTab.Value(), IndexTabMappingTableCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexTabMappingTable_SectionsPerTab(Ref(s)); }},
    {operation_SectionIndexToIndexText.Value(), IndexTabMappingTableCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return IndexTabMappingTable_SectionIndexToIndexText(Ref(s), W(a.words[0])).Value();
     }},
    {operation_TextToSectionIndex.Value(), IndexTabMappingTableCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTabMappingTable_Place(Ref(s), Ref(a.words[0])).section; }},
    {operation_TextToTabIndex.Value(), IndexTabMappingTableCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTabMappingTable_Place(Ref(s), Ref(a.words[0])).tab; }},
    {operation_TabIndexInRange.Value(), IndexTabMappingTableCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTabMappingTable_TabIndexInRange(Ref(s), W(a.words[0])) ? 1 : 0; }},
    {operation_FindSectionIndex.Value(), IndexTabMappingTableCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTabMappingTable_FindSectionIndex(Ref(s), W(a.words[0])); }},
    {operation_FindTabIndex.Value(), IndexTabMappingTableCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTabMappingTable_FindTabIndex(Ref(s), W(a.words[0])); }},
};

// Each name must carry the same code number as its operation in kOperations, since the two tables
// are registered separately.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndexTabMappingTable_SectionsPerTab", IndexTabMappingTableCode(0)},
    {"IndexTabMappingTable_SectionIndexToIndexText", IndexTabMappingTableCode(1)},
    {"IndexTabMappingTable_TextToSectionIndex", IndexTabMappingTableCode(2)},
    {"IndexTabMappingTable_TextToTabIndex", IndexTabMappingTableCode(3)},
    {"IndexTabMappingTable_TabIndexInRange", IndexTabMappingTableCode(4)},
    {"IndexTabMappingTable_FindSectionIndex", IndexTabMappingTableCode(5)},
    {"IndexTabMappingTable_FindTabIndex", IndexTabMappingTableCode(6)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> IndexTabMappingTableOperations() { return kOperationMethods; }

// Registers the code words first with their functions and then with their names.
void EnterIndexTabMappingTableRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
