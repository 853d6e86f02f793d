// Index tab mapping tables in the booted image, with its default sort
// order: one table of formats, tab counts and names, each name's section
// and tab, each section's tab and initial, and tables that do not hold
// what their format needs (too short, a position outside the list, no
// sections, an unsupported format) answering the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"

#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImageIndexTabTableTest : public ::testing::Test {
 protected:
  LinkedImageIndexTabTableTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageIndexTabTableTest() override { PowerOffSimulatedDevice(); }

  // A table of the format, counts and 16-bit elements; the tab table holds
  // the bytes.
  static RAMReference NewTable(uint32_t format, uint32_t sections, uint32_t tabs, const std::vector<uint16_t>& elements,
                               const std::vector<uint8_t>& tabBytes = {}) {
    const RAMReference table = Object_NewTransient(kIndexTabMappingTableClass, 0);
    WriteWordField(table, _IndexTabMappingTable_format_fixedOffset_, format);
    WriteWordField(table, _IndexTabMappingTable_numberOfSections_fixedOffset_, sections);
    WriteWordField(table, _IndexTabMappingTable_defaultSection_fixedOffset_, 99);
    WriteWordField(table, _IndexTabMappingTable_numberOfTabs_fixedOffset_, tabs);
    WriteWordField(table, _IndexTabMappingTable_defaultTab_fixedOffset_, 77);
    for (uint16_t e : elements) ObjectMethod(table.Value(), operation_AddShortIntegerLast, Arguments(uint32_t(e)));
    const RAMReference bytes = Object_NewTransient(kByteListClass, 0);
    for (uint8_t b : tabBytes) ObjectMethod(bytes.Value(), operation_AddByteLast, Arguments(uint32_t(b)));
    WriteReferenceField(table, _IndexTabMappingTable_tabToSectionTable_fixedOffset_, bytes);
    return table;
  }
  static uint32_t Ask(RAMReference table, OperationNumber operation, uint32_t word) {
    return uint32_t(ObjectMethod(table.Value(), operation, Arguments(word)));
  }
  static uint32_t AskText(RAMReference table, OperationNumber operation, const std::u16string& name) {
    return Ask(table, operation, NewTextOfCharacters(name).Value());
  }
  static std::string Initial(RAMReference table, uint32_t section) {
    const RAMReference text{Ask(table, operation_SectionIndexToIndexText, section)};
    return Object_HasObject(text.Value()) ? TextToString(text) : "(nil)";
  }

  SimulatorWorld world_;
};

// Format 2's records: positions, then {tab, nFirst, nLast, first..., last...}.
std::vector<uint16_t> MultiCharacterRecords() {
  // Three sections: "A" to "Cz" on tab 1, "Ch" to "Chz" on tab 2 (never
  // reached: the first matches first), "D" to "Z" on tab 2.
  std::vector<uint16_t> e = {4, 0, 0};
  auto record = [&](uint16_t tab, std::u16string first, std::u16string last) {
    const uint16_t at = uint16_t(e.size() + 1);
    e.push_back(tab);
    e.push_back(uint16_t(first.size()));
    e.push_back(uint16_t(last.size()));
    for (char16_t c : first) e.push_back(c);
    for (char16_t c : last) e.push_back(c);
    return at;
  };
  const uint16_t first = record(1, u"a", u"cz");
  const uint16_t second = record(2, u"ch", u"chz");
  const uint16_t third = record(2, u"d", u"z");
  e[0] = first;
  e[1] = second;
  e[2] = third;
  return e;
}

TEST_F(LinkedImageIndexTabTableTest, NamesFallInTheirSectionsAndTabsByFormat) {
  struct Case {
    const char* name;
    uint32_t format, sections, tabs;
    std::vector<uint16_t> elements;
    uint32_t perTab;
    std::u16string text;
    uint32_t section, tab;
  };
  // Format 1: A-R one section each on tab (s + 1) / 2, S-T one section on
  // tab 10, U-Z one each.
  std::vector<uint16_t> ranges;
  uint32_t sections1 = 0;
  for (char16_t c = u'A'; c <= u'R'; ++c, ++sections1) ranges.insert(ranges.end(), {uint16_t((sections1 + 2) / 2), c, c});
  ranges.insert(ranges.end(), {10, u'S', u'T'});
  ++sections1;
  for (char16_t c = u'U'; c <= u'Z'; ++c, ++sections1) ranges.insert(ranges.end(), {11, c, c});
  const Case cases[] = {
      {"M on 13 tabs", 0, 26, 13, {u'A'}, 2, u"Mary", 13, 7},
      {"Z on 13 tabs", 0, 26, 13, {u'A'}, 2, u"Zoe", 26, 13},
      {"lower case folds", 0, 26, 13, {u'A'}, 2, u"mary", 13, 7},
      {"a digit", 0, 26, 13, {u'A'}, 2, u"4 Lanes", 99, 77},
      {"nothing", 0, 26, 13, {u'A'}, 2, u"", 99, 77},
      {"A on 10 tabs", 0, 26, 10, {u'A'}, 3, u"Adam", 1, 1},
      {"Z on 10 tabs", 0, 26, 10, {u'A'}, 3, u"Zoe", 26, 9},
      {"S in S-T", 1, sections1, 11, ranges, 3, u"Sam", 19, 10},
      {"T in S-T", 1, sections1, 11, ranges, 3, u"Tom", 19, 10},
      {"U after", 1, sections1, 11, ranges, 3, u"Uma", 20, 11},
      {"format 2: Ch is within A to Cz", 2, 3, 2, MultiCharacterRecords(), 2, u"Charles", 1, 1},
      {"format 2: D", 2, 3, 2, MultiCharacterRecords(), 2, u"Dora", 3, 2},
      {"an unsupported format", 3, 26, 13, {u'A'}, 2, u"Mary", 99, 77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference table = NewTable(k.format, k.sections, k.tabs, k.elements);
    EXPECT_EQ(uint32_t(ObjectMethod(table.Value(), operation_SectionsPerTab)), k.perTab);
    EXPECT_EQ(AskText(table, operation_TextToSectionIndex, k.text), k.section);
    EXPECT_EQ(AskText(table, operation_TextToTabIndex, k.text), k.tab);
  }
}

// The system's sort order gives the first character of a name's initial
// without making it: the same character the initial text begins with, and
// 0 where there is no initial.
TEST_F(LinkedImageIndexTabTableTest, TheSortOrderGivesTheInitialsFirstCharacterWithoutMakingIt) {
  ASSERT_FALSE(iDefaultSortOrder.IsNil());
  const RAMReference order = Object_DirectID(iDefaultSortOrder);
  for (const std::u16string name : {u"Mary", u"mary", u"\u00e9clair", u"\u00c5sa", u"4 Lanes", u"", u" lead", u"Zoe"}) {
    SCOPED_TRACE(TextToString(NewTextOfCharacters(name)));
    const RAMReference text = NewTextOfCharacters(name);
    const RAMReference initial = SystemTextComparison_InitialAsIndexText(order, text);
    const std::u16string characters = TextCharacters(initial);
    EXPECT_EQ(SystemTextComparison_InitialIndexCharacter(order, text), characters.empty() ? u'\0' : characters.front());
  }
  EXPECT_EQ(SystemTextComparison_InitialIndexCharacter(order, NewTextOfCharacters(u"\u00e9clair")), u'E');
}

TEST_F(LinkedImageIndexTabTableTest, SectionsGiveTheirTabsAndInitialsAndTabsTheirFirstSections) {
  const RAMReference simple = NewTable(0, 26, 10, {u'A'}, {1, 4, 7});
  struct Case {
    uint32_t section, tab;
    const char* initial;
  } cases[] = {{1, 1, "A"}, {3, 1, "C"}, {4, 2, "D"}, {26, 9, "Z"}, {27, 9, "(nil)"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.section);
    EXPECT_EQ(Ask(simple, operation_FindTabIndex, k.section), k.tab);
    EXPECT_EQ(Initial(simple, k.section), k.initial);
  }
  EXPECT_EQ(Ask(simple, operation_FindSectionIndex, 2), 4u);
  // The tab table holds three tabs' bytes: a later tab gets the default.
  EXPECT_EQ(Ask(simple, operation_FindSectionIndex, 5), 99u);
  EXPECT_EQ(Ask(simple, operation_TabIndexInRange, 0) & 0xFF, 0u);
  EXPECT_EQ(Ask(simple, operation_TabIndexInRange, 10) & 0xFF, 1u);
  EXPECT_EQ(Ask(simple, operation_TabIndexInRange, 11) & 0xFF, 0u);
  const RAMReference multi = NewTable(2, 3, 2, MultiCharacterRecords());
  EXPECT_EQ(Initial(multi, 2), "ch");
  EXPECT_EQ(Ask(multi, operation_FindTabIndex, 3), 2u);
}

// Tables come from packages: whatever they hold, every answer stays within
// them, and one that cannot answer gives the defaults.
TEST_F(LinkedImageIndexTabTableTest, ATableThatDoesNotHoldItsFormatAnswersTheDefaults) {
  std::vector<uint16_t> cut = MultiCharacterRecords();
  cut.resize(cut.size() - 2);
  std::vector<uint16_t> outside = MultiCharacterRecords();
  outside[2] = 900;
  struct Case {
    const char* name;
    uint32_t format, sections, tabs;
    std::vector<uint16_t> elements;
    std::u16string text;
    uint32_t section, tab, tabOfLast;
  } cases[] = {
      {"no start character", 0, 26, 13, {}, u"Mary", 99, 77, 13},
      {"no sections", 0, 0, 13, {u'A'}, u"Mary", 99, 77, 77},
      {"no tabs", 0, 26, 0, {u'A'}, u"Mary", 99, 77, 77},
      {"ranges cut short", 1, 26, 13, {1, u'A', u'A', 1}, u"Mary", 99, 77, 77},
      {"a record cut short", 2, 3, 2, cut, u"Zoe", 99, 77, 77},
      {"a position outside the list", 2, 3, 2, outside, u"Zoe", 99, 77, 77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference table = NewTable(k.format, k.sections, k.tabs, k.elements);
    EXPECT_EQ(AskText(table, operation_TextToSectionIndex, k.text), k.section);
    EXPECT_EQ(AskText(table, operation_TextToTabIndex, k.text), k.tab);
    EXPECT_EQ(Ask(table, operation_FindTabIndex, k.sections == 0 ? 1 : k.sections), k.tabOfLast);
    EXPECT_EQ(Ask(table, operation_FindSectionIndex, 1), 99u);
  }
  // An unsupported format says so in the simulator build's log.
  ClearDebugLog();
  const RAMReference table = NewTable(7, 26, 13, {u'A'});
  EXPECT_EQ(Ask(table, operation_FindTabIndex, 3), 77u);
  EXPECT_EQ(Initial(table, 3), "(nil)");
  EXPECT_EQ(DebugLogContains("FindTabIndex: unsupported mapping table format: 7"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("IndexTabMappingTable_SectionIndexToIndexText: unsupported mapping table format: 7"),
            kSimulatorBuild);
}

}  // namespace
