/*
 * Drives a hash table that files runs of component numbers under a kind, a name and an index, by
 * sending operations to a real table object in a simulated world and checking answers, fields and
 * raw memory. The fixture builds the world and one table per test, and its helpers turn plain C++
 * values into argument words. Tests change the table by name and then look it up by component,
 * because the inverse table behind the second lookup must follow each change to the entries. Debug
 * output is captured from before the world exists and has to be empty at teardown.
 */
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using Names = CliqueTableWorld;
std::vector<uint8_t> Name(const std::string& text) { return Names::Name(text); }

// A usable reference of the n-th locator of a made-up run; the inverse
// table only keys references, it never reads them.
constexpr uint32_t kLocatorBase = 0x00200004;

// Each test gets a fresh instance, so the entry counts, slot numbers and name offsets the tests
// expect start from an empty table.
class DynamicInterchangeTableTest : public ::testing::Test {
 protected:
  // Both classes are set up in the world with their field sizes before the body runs, since the
  // body already sends the new-class operation to the table's class.
  DynamicInterchangeTableTest()
      : cliques({{kDataListClass, kDataListFixedSize},
                 {kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size}}) {
    // A zero word stands in place of a parameter record and selects the default sizes, which the
    // first test checks. The answer is narrowed to 32 bits because a reference is held as a 32-bit
    // value.
    table = RAMReference(uint32_t(ClassMethod(kDynamicInterchangeTableClass, kNewClassOperation, Arguments(0u))));
  }

  ArgumentWord Send(OperationNumber operation, const ArgumentWords& arguments) {
    return ObjectMethod(table.Value(), operation, arguments);
  }
  // The state is derived from the component: nonzero sends dsExport, 0 sends dsTentative. Tests
  // therefore write a tentative export simply as component 0.
  bool AddExport(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    // The name stays in a local because only its raw data pointer travels in the argument words;
    // the bytes have to live until Send returns. The other helpers do the same.
    std::vector<uint8_t> name = Name(text);
    uint32_t state = component != 0 ? dsExport : dsTentative;
    return Send(kAddExportOperation, Arguments(uint32_t(kind), HostWord(name.data()), quantity, component, state)) != 0;
  }
  // The old quantity, component and state describe the export that must already be there, and a
  // mismatch answers false. Each state is derived from its own component, so replacing 0 by 700
  // turns a tentative export into a real one.
  bool ReplaceExport(uint8_t kind, const std::string& text, uint32_t oldQuantity, uint32_t oldComponent,
                     uint32_t newQuantity, uint32_t newComponent) {
    std::vector<uint8_t> name = Name(text);
    uint32_t oldState = oldComponent != 0 ? dsExport : dsTentative;
    uint32_t newState = newComponent != 0 ? dsExport : dsTentative;
    return Send(kReplaceExportOperation, Arguments(uint32_t(kind), HostWord(name.data()), oldQuantity, oldComponent,
                                                   oldState, newQuantity, newComponent, newState)) != 0;
  }
  bool DeleteExport(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(text);
    uint32_t state = component != 0 ? dsExport : dsTentative;
    return Send(kDeleteExportOperation, Arguments(uint32_t(kind), HostWord(name.data()), quantity, component, state)) !=
           0;
  }
  // The answer is the state, while quantity and component are filled through host pointers.
  uint32_t FindExport(uint8_t kind, const std::string& text, uint32_t& quantity, uint32_t& component) {
    std::vector<uint8_t> name = Name(text);
    return uint32_t(Send(kFindExportOperation,
                         Arguments(uint32_t(kind), HostWord(name.data()), HostWord(&quantity), HostWord(&component))));
  }
  // The index counts from 0 within the export, and an answer of 0 means there is no such number.
  uint32_t ExportedNumber(uint8_t kind, const std::string& text, uint32_t index) {
    std::vector<uint8_t> name = Name(text);
    return uint32_t(
        Send(kFindExportedComponentNumberOperation, Arguments(uint32_t(kind), HostWord(name.data()), index)));
  }
  // Nothing comes back, so a test that needs to know whether an entry was added has to look at
  // EntryCount.
  void AddImport(uint8_t kind, const std::string& text, uint32_t index, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(text);
    Send(kAddImportOperation, Arguments(uint32_t(kind), HostWord(name.data()), index, quantity, component));
  }
  // Here index and quantity describe the wanted range, not the stored entry; component receives
  // the number that belongs to the first wanted index.
  bool FindImport(uint8_t kind, const std::string& text, uint32_t index, uint32_t quantity, uint32_t& component) {
    std::vector<uint8_t> name = Name(text);
    return Send(kFindImportOperation,
                Arguments(uint32_t(kind), HostWord(name.data()), index, quantity, HostWord(&component))) != 0;
  }
  bool DeleteImport(uint8_t kind, const std::string& text, uint32_t index, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(text);
    return Send(kDeleteImportOperation, Arguments(uint32_t(kind), HostWord(name.data()), index, quantity, component)) !=
           0;
  }
  // An answer of 0 means no numbers could be handed out; otherwise it is the component for the
  // requested index.
  uint32_t FindImaginary(uint8_t kind, const std::string& text, uint32_t index, uint32_t quantity) {
    std::vector<uint8_t> name = Name(text);
    return uint32_t(Send(kFindImaginaryOperation, Arguments(uint32_t(kind), HostWord(name.data()), index, quantity)));
  }
  // Collects the answers of one FindClique call. The index and first members describe the start of
  // the run that was hit, not the component asked about.
  struct Clique {
    uint32_t state = 0;
    std::string name;
    uint32_t quantity = 0, index = 0, first = 0;
  };
  Clique FindClique(uint8_t kind, uint32_t component) {
    // Room for a length byte and up to 255 characters. Zeroing it makes the name come out empty if
    // the lookup writes nothing.
    uint8_t name[256] = {};
    Clique clique;
    clique.state = uint32_t(Send(kFindCliqueOperation, Arguments(uint32_t(kind), component, HostWord(name),
                                                                 HostWord(&clique.quantity), HostWord(&clique.index),
                                                                 HostWord(&clique.first))));
    clique.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    return clique;
  }
  uint32_t EntryCount() { return ReadWordField(table, HashTableFields::entryCountOffset); }

  // No check of the tables' invariants may have failed on the way.
  void TearDown() override { EXPECT_EQ(quiet.Output(), ""); }

  // Members are constructed in this order, so the capture is already running while the world and
  // the table are built. Moving it down would let early messages escape the teardown check.
  DebuggerOutputCapture quiet;
  CliqueTableWorld cliques;
  RAMReference table;
};

TEST_F(DynamicInterchangeTableTest, NewTableUsesSixteenByteEntriesAndTheDefaultSizes) {
  EXPECT_EQ(ReadWordField(table, HashTableFields::hashEntrySizeOffset), DynamicInterchangeEntryFields::size);
  EXPECT_EQ(ReadWordField(table, HashTableFields::lgCountOffset), 4u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::minPercentFullOffset), 25u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::maxPercentFullOffset), 200u);
  EXPECT_NE(ReadWordField(table, DynamicInterchangeTableFields::inverseTableOffset), 0u);

  // A caller's record sets the sizes but never the entry size.
  NewHashTableParameters parameters{4, 6, 10, 120};
  // Of the record's four values, 6, 10 and 120 must come back from the new table, while the
  // leading 4 must not show up as its entry size.
  RAMReference other(uint32_t(ClassMethod(kDynamicInterchangeTableClass, kNewClassOperation,
                                          Arguments(HostWord(&parameters)))));
  EXPECT_EQ(ReadWordField(other, HashTableFields::hashEntrySizeOffset), DynamicInterchangeEntryFields::size);
  EXPECT_EQ(ReadWordField(other, HashTableFields::lgCountOffset), 6u);
  EXPECT_EQ(ReadHalfwordField(other, HashTableFields::minPercentFullOffset), 10u);
  EXPECT_EQ(ReadHalfwordField(other, HashTableFields::maxPercentFullOffset), 120u);
}

TEST_F(DynamicInterchangeTableTest, EntriesLieInTwentyByteSlotsAsWritten) {
  // The order of these two additions fixes the expected bytes. The import takes slot 1 and puts
  // its name at offset 0; "Ab" fills a length byte plus two characters, so "Cd" starts at offset
  // 3. Other names or kinds could also share a chain and change a link word.
  AddImport(dkOperation, "Ab", 7, 3, 0x1234);
  ASSERT_TRUE(AddExport(dkClass, "Cd", 2, 0));
  RAMReference entries = ReadReferenceField(table, HashTableFields::hashEntriesOffset);
  std::vector<uint8_t> slots;
  // Slots are numbered from 1, and 40 bytes cover two of them: a 4-byte link and a 16-byte entry
  // each. Reading single bytes pins the byte order too, so 0x1234 must appear as 00 00 12 34.
  for (uint32_t i = 0; i < 40; ++i) slots.push_back(Board::Load8(HashEntryAddress(entries, 1) + i));
  // Link words: bucket heads of their own chains, so no next slot.
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00,                          // slot 1 link
      0x03, 0x00, 0x00, 0x00,                          // kind 3, name at offset 0
      0x00, 0x00, 0x00, 0x07,                          // index
      0x00, 0x00, 0x00, 0x03,                          // quantity
      0x00, 0x00, 0x12, 0x34,                          // component
      0x00, 0x00, 0x00, 0x00,                          // slot 2 link
      0x02, 0x00, 0x00, 0x03,                          // kind 2, name at offset 3
      0xFF, 0xFF, 0xFF, 0xFF,                          // an export
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,  // quantity, tentative
  };
  EXPECT_EQ(slots, expected);
}

TEST_F(DynamicInterchangeTableTest, ATentativeExportIsNeverFoundUntilReplacedByARealOne) {
  ASSERT_TRUE(AddExport(dkClass, "Shapes", 5, 0));
  EXPECT_FALSE(AddExport(dkClass, "Shapes", 5, 0));    // tentative already there
  EXPECT_FALSE(AddExport(dkClass, "Shapes", 5, 700));  // nor may a real one join it
  // Starting component at 99 shows that the lookup really writes the 0 expected below.
  uint32_t quantity = 0, component = 99;
  EXPECT_EQ(FindExport(dkClass, "Shapes", quantity, component), dsTentative);
  EXPECT_EQ(quantity, 5u);
  EXPECT_EQ(component, 0u);
  EXPECT_EQ(ExportedNumber(dkClass, "Shapes", 1), 0u);
  EXPECT_EQ(FindClique(dkClass, 701).state, dsNone);

  // The stored quantity is 5, so an old quantity of 4 matches nothing. The entry has to survive
  // the refusal, as the next replacement names it with its true values.
  EXPECT_FALSE(ReplaceExport(dkClass, "Shapes", 4, 0, 5, 700));  // no export of that quantity
  ASSERT_TRUE(ReplaceExport(dkClass, "Shapes", 5, 0, 5, 700));
  EXPECT_EQ(FindExport(dkClass, "Shapes", quantity, component), dsExport);
  EXPECT_EQ(component, 700u);
  // Five components from 700 cover 700 to 704. Asking for 703 has to lead back to the start of the
  // run, index 0 and first 700.
  Clique clique = FindClique(dkClass, 703);
  EXPECT_EQ(clique.state, dsExport);
  EXPECT_EQ(clique.name, "Shapes");
  EXPECT_EQ(clique.quantity, 5u);
  EXPECT_EQ(clique.index, 0u);
  EXPECT_EQ(clique.first, 700u);
  EXPECT_EQ(FindClique(dkClass, 705).state, dsNone);     // one past the run
  EXPECT_EQ(FindClique(dkOperation, 703).state, dsNone);  // another kind's tree

  // Replacing it again moves its run in the inverse table.
  ASSERT_TRUE(ReplaceExport(dkClass, "Shapes", 5, 700, 2, 900));
  // The old run 700 to 704 must be gone, and the new one holds just 900 and 901, so 901 probes its
  // last number.
  EXPECT_EQ(FindClique(dkClass, 700).state, dsNone);
  EXPECT_EQ(FindClique(dkClass, 901).state, dsExport);
}

TEST_F(DynamicInterchangeTableTest, ExportedComponentNumbersCountLocatorsEightApartAndStopAtTheQuantity) {
  // The two exports share a name but differ in kind, so both can be added and each answers with
  // its own numbers.
  ASSERT_TRUE(AddExport(dkLocator, "Things", 4, kLocatorBase));
  ASSERT_TRUE(AddExport(dkOperation, "Things", 4, 1000));
  struct Case {
    uint8_t kind;
    uint32_t index, expected;
  };
  // With quantity 4 the last good index is 3: a locator gives the base plus 3 * 8 = 24, an
  // operation gives 1000 + 3. Index 0xFFFFFFFF added to 1000 would wrap to 999, so the index has
  // to be checked against the quantity rather than the sum.
  const Case cases[] = {
      {dkLocator, 0, kLocatorBase},       {dkLocator, 3, kLocatorBase + 24}, {dkLocator, 4, 0},
      {dkOperation, 3, 1003},             {dkOperation, 4, 0},               {dkOperation, 0xFFFFFFFF, 0},
      {dkClass, 0, 0},  // no export of this kind
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportedNumber(c.kind, "Things", c.index), c.expected) << int(c.kind) << " index " << c.index;

  Clique clique = FindClique(dkLocator, kLocatorBase + 16);
  EXPECT_EQ(clique.state, dsExport);
  EXPECT_EQ(clique.first, kLocatorBase);
  // Four locators eight apart take up 32 bytes of numbering, which makes this the first value past
  // the run.
  EXPECT_EQ(FindClique(dkLocator, kLocatorBase + 32).state, dsNone);
}

TEST_F(DynamicInterchangeTableTest, DeleteExportTakesOnlyTheMatchingOneAndItsRun) {
  ASSERT_TRUE(AddExport(dkClass, "Tools", 3, 400));
  // Each refused call differs from the stored export in a single value, first the component, then
  // the quantity, and neither may remove the entry.
  EXPECT_FALSE(DeleteExport(dkClass, "Tools", 3, 401));
  EXPECT_FALSE(DeleteExport(dkClass, "Tools", 2, 400));
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_TRUE(DeleteExport(dkClass, "Tools", 3, 400));
  EXPECT_EQ(EntryCount(), 0u);
  EXPECT_EQ(FindClique(dkClass, 401).state, dsNone);
  uint32_t quantity = 0, component = 0;
  EXPECT_EQ(FindExport(dkClass, "Tools", quantity, component), dsNone);
  EXPECT_TRUE(AddExport(dkClass, "Tools", 1, 0));  // the key is free again
}

TEST_F(DynamicInterchangeTableTest, FindImportNeedsAnEntryCoveringTheWholeWantedRange) {
  AddImport(dkClass, "Wide", 4, 3, 500);   // clique indices 4-6
  AddImport(dkClass, "Narrow", 4, 2, 600); // clique indices 4-5
  AddImport(dkLocator, "Refs", 2, 3, kLocatorBase);
  struct Case {
    uint8_t kind;
    const char* name;
    uint32_t index, quantity;
    bool found;
    uint32_t component;
  };
  // Wide covers indices 4 to 6, so a request for 5 and 6 succeeds with 500 + (5 - 4) = 501, while
  // Narrow ends at 5 and fails. Refs starts at 2, so index 4 lies two locators in, at the base
  // plus 16. In the wrapping case 0xFFFFFFFF + 2 becomes 1, which a plain comparison of range ends
  // would accept.
  const Case cases[] = {
      {dkClass, "Wide", 5, 2, true, 501},   {dkClass, "Narrow", 5, 2, false, 0}, {dkClass, "Wide", 4, 3, true, 500},
      {dkClass, "Wide", 3, 1, false, 0},    {dkClass, "Wide", 6, 1, true, 502},  {dkClass, "Wide", 7, 1, false, 0},
      {dkClass, "Wide", 0xFFFFFFFF, 2, false, 0},  // a sum that wraps finds nothing
      {dkOperation, "Wide", 5, 1, false, 0}, {dkLocator, "Refs", 4, 1, true, kLocatorBase + 16},
  };
  for (const Case& c : cases) {
    uint32_t component = 0;
    EXPECT_EQ(FindImport(c.kind, c.name, c.index, c.quantity, component), c.found) << c.name << " " << c.index;
    // The component is compared only on a hit; nothing is promised here about its value after a
    // miss.
    if (c.found) {
      EXPECT_EQ(component, c.component) << c.name << " " << c.index;
    }
  }

  AddImport(dkClass, "Empty", 0, 0, 800);  // a quantity of 0 adds nothing
  EXPECT_EQ(EntryCount(), 3u);
}

TEST_F(DynamicInterchangeTableTest, FindCliqueInsideAnImportGivesItsIndexAndFirstComponent) {
  AddImport(dkOperation, "Drawing", 10, 5, 2000);
  Clique clique = FindClique(dkOperation, 2003);
  EXPECT_EQ(clique.state, dsImport);
  EXPECT_EQ(clique.name, "Drawing");
  // The index is that of the run's first component, so asking for 2003 gives 10 and not 13.
  EXPECT_EQ(clique.index, 10u);
  EXPECT_EQ(clique.first, 2000u);
  EXPECT_EQ(clique.quantity, 5u);
  EXPECT_EQ(FindClique(dkOperation, 0).state, dsNone);

  // A quantity that differs from the stored 5 deletes nothing, which the exact delete after it
  // depends on.
  EXPECT_FALSE(DeleteImport(dkOperation, "Drawing", 10, 4, 2000));
  EXPECT_TRUE(DeleteImport(dkOperation, "Drawing", 10, 5, 2000));
  EXPECT_EQ(FindClique(dkOperation, 2003).state, dsNone);
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(DynamicInterchangeTableTest, EqualImaginaryRequestsAnswerTheSameNumbersAndAddOneEntry) {
  uint32_t first = FindImaginary(dkClass, "Absent", 2, 3);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(FindImaginary(dkClass, "Absent", 2, 3), first);
  // The first request covers indices 2 to 4, so index 3 is already numbered and lies one past its
  // start.
  EXPECT_EQ(FindImaginary(dkClass, "Absent", 3, 1), first + 1);  // inside the first request
  EXPECT_EQ(EntryCount(), 1u);
  uint32_t other = FindImaginary(dkClass, "Absent", 5, 2);  // beyond it: fresh numbers
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, first);
  EXPECT_EQ(EntryCount(), 2u);
  // An entry made for an imaginary request is reported as an import, and first + 2 is the last of
  // its three numbers.
  EXPECT_EQ(FindClique(dkClass, first + 2).state, dsImport);

  // More than the kind can hand out at once gives 0 and adds nothing.
  EXPECT_EQ(FindImaginary(dkClass, "Huge", 0, 5001), 0u);
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(DynamicInterchangeTableTest, EveryEntryWithAComponentIsFoundAfterARehashAndAfterFixInverseTable) {
  // Holes in the slots make the rehash move the entries behind them.
  for (uint32_t i = 0; i < 40; ++i) AddImport(dkClass, "Clique" + std::to_string(i), 0, 2, 3000 + 10 * i);
  ASSERT_TRUE(AddExport(dkOperation, "Pending", 2, 0));
  // Removes 0, 3, 6 and so on up to 39, which is 14 of the 40 imports and leaves 26 beside the
  // pending export.
  for (uint32_t i = 0; i < 40; i += 3)
    ASSERT_TRUE(DeleteImport(dkClass, "Clique" + std::to_string(i), 0, 2, 3000 + 10 * i));
  ObjectMethod(table.Value(), kRehashTableOperation, Arguments(2u, 0u));
  ASSERT_EQ(ReadWordField(table, HashTableFields::lgCountOffset), 2u);

  // The same expectations run after both steps, since rebuilding the inverse table must not change
  // any answer; the label tells which step failed.
  auto expectAll = [&](const char* when) {
    for (uint32_t i = 0; i < 40; ++i) {
      // Asks for the second number of each run, so a hit also shows that the run's length is still
      // right.
      Clique clique = FindClique(dkClass, 3000 + 10 * i + 1);
      if (i % 3 == 0) {
        EXPECT_EQ(clique.state, dsNone) << when << " " << i;
      } else {
        EXPECT_EQ(clique.state, dsImport) << when << " " << i;
        EXPECT_EQ(clique.name, "Clique" + std::to_string(i)) << when;
        EXPECT_EQ(clique.first, 3000 + 10 * i) << when;
      }
    }
    // A tentative export has no component to search by, so its survival is checked by name.
    uint32_t quantity = 0, component = 0;
    EXPECT_EQ(FindExport(dkOperation, "Pending", quantity, component), dsTentative) << when;
  };
  expectAll("after the rehash");
  ObjectMethod(table.Value(), kFixInverseTableOperation);
  expectAll("after the rebuild");
}

TEST_F(DynamicInterchangeTableTest, FinalizeGivesTheInverseBlockBack) {
  AddImport(dkClass, "Some", 0, 4, 100);
  // The count is taken after the import and just before finalizing, so blocks released earlier do
  // not enter the comparison.
  uint64_t released = Native::BlocksReleased();
  ObjectMethod(table.Value(), kFinalizeOperation);
  EXPECT_EQ(ReadWordField(table, DynamicInterchangeTableFields::inverseTableOffset), 0u);
  EXPECT_GE(Native::BlocksReleased(), released + 2);  // a run and the block
  // 101 lies inside the import's run of 100 to 103, yet a lookup after finalizing has to answer
  // dsNone with the inverse table field at 0.
  EXPECT_EQ(FindClique(dkClass, 101).state, dsNone);
}

}  // namespace
