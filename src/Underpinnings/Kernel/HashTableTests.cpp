/*
 * Exercises a hash table of 8-byte entries, a key word then a value word, by sending it the table
 * operations and comparing the answers with fixed arrays. One object holds the table while its
 * steps run in turn: fill, look up and walk, replace values, rehash, remove half. Lookups and
 * walks find a key's expected value through its position in the data, counted from 1. Each step
 * relies on the table the step before it left, with its original values restored. Discrepancies
 * are only reported, so later steps still run.
 */
#include "Underpinnings/Kernel/HashTableTests.h"

#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

constexpr const char* kSourceFile = "TestSite/HashTableTests";

// The do/while makes the check a single statement, usable after an if and closed by a semicolon.
// The text is passed separately because the reported wording differs from the condition as coded
// here.
#define HASH_TABLE_TEST_CHECK(condition, text)                       \
  do {                                                                \
    if (!(condition)) ReportFailedCheck(kSourceFile, __LINE__, text); \
  } while (false)

constexpr uint32_t kKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
constexpr uint32_t kValues[] = {2,   4,   6,   8,   10,  12,  14,  16,  18,  20,
                                201, 202, 203, 204, 205, 206, 207, 208, 209, 210};
constexpr uint32_t kAlternateValues[] = {1002, 1004, 1006, 1008, 1010, 1012, 1014, 1016, 1018, 1020,
                                         1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210};

// The one name every check of the table speaks of.
#define TEST_TABLE                                                                                      \
  "((Reference)((int)systemRAMLocators + (int)&_locator_indexical_TestSite_iTestHashTable_ - (int)" \
  "&_systemROMLocators + 4))"

using list_support::CountOf;
using list_support::Send;

RAMReference HashEntries(RAMReference table) { return ReadReferenceField(table, HashTableFields::hashEntriesOffset); }

// The position (from 1) of the key in the data, 0 when absent.
uint32_t FindInteger(const SimpleHashTableTestData& data, uint32_t key) {
  for (uint32_t i = 0; i < data.count; ++i)
    if (data.keys[i] == key) return i + 1;
  return 0;
}

// What a walk's callback needs, handed through its untyped pointer. It lives on the sender's
// stack, so it is valid only during the send. `values` selects the array to compare with or to
// write from.
struct Walk {
  RAMReference table;
  const SimpleHashTableTestData* data;
  const uint32_t* values;
};

uint32_t EntryCallback(uint32_t, HashEntryAccess entry, void* p) {
  const Walk& walk = *static_cast<const Walk*>(p);
  uint32_t key = entry.Word(0), value = entry.Word(4);
  uint32_t position = FindInteger(*walk.data, key);
  // Absent keys must be sorted out first: position 0 would index before the start of `values`.
  if (position == 0)
    ReportComplaint(kSourceFile, __LINE__, "unexpected key %d found in hash table %s", int(key),
                    DebugNameLiteral(walk.table.Value()));
  else if (value != walk.values[position - 1])
    ReportComplaint(kSourceFile, __LINE__, "key %d should have returned value %d but returned %d instead", int(key),
                    int(walk.values[position - 1]), int(value));
  // Continuing even after a complaint lets one walk report every bad entry.
  return erContinue;
}

// Overwrites only the value word and leaves the key word as it was, so the entry still belongs to
// the same key. With the alternate values, key 101 is at position 11 and gets values[10], 1201.
uint32_t ReplacementCallback(uint32_t, HashEntryAccess entry, void* p) {
  const Walk& walk = *static_cast<const Walk*>(p);
  uint32_t position = FindInteger(*walk.data, entry.Word(0));
  if (position != 0) entry.SetWord(4, walk.values[position - 1]);
  return erContinue;
}

class SimpleHashTableTest {
 public:
  SimpleHashTableTest(const SimpleHashTableTestData& data, const HashTableTestOperations& operations)
      : data(data), operations(operations) {}

  // The order matters: ReplaceValues puts the original values back, which the later steps compare
  // with, and Halve comes last because it destroys the table.
  void Run() {
    Fill();
    Check();
    ReplaceValues();
    RehashSequence();
    Halve();
  }

 private:
  void Create() {
    if (!table.IsNil()) Object_Destroy(table);
    NewHashTableParameters parameters{0, 4, 0, 0};
    table = Object_NewTransient(kHashTableClass, HostWord(&parameters));
    RAMReference entries = HashEntries(table);
    // The 4 in the parameters comes back as 1 << 4 = 16 while the entries list is still empty: the
    // table's count is its size, not its number of entries.
    HASH_TABLE_TEST_CHECK(CountOf(table) == 1u << 4, "Count(" TEST_TABLE ") == 1 << 4");
    HASH_TABLE_TEST_CHECK(CountOf(entries) == 0, "Count(entries) == 0");
    // Each element takes 12 bytes: one word besides the 8-byte entry of key and value.
    HASH_TABLE_TEST_CHECK(ReadWordField(entries, kDataListStrideOffset) == 4 + 8,
                          "Stride(entries) == sizeof(Unsigned) + sizeof(TestHashTableEntry)");
    HASH_TABLE_TEST_CHECK(ReadHalfwordField(table, HashTableFields::minPercentFullOffset) == 25,
                          "FlavorFieldOf (" TEST_TABLE ", HashTable_minPercentFull) == 25");
    HASH_TABLE_TEST_CHECK(ReadHalfwordField(table, HashTableFields::maxPercentFullOffset) == 200,
                          "FlavorFieldOf (" TEST_TABLE ", HashTable_maxPercentFull) == 200");
  }
  void Fill() {
    // Filling always starts from a new table, since keys left from an earlier fill would upset the
    // counts checked below.
    if (table.IsNil() || CountOf(table) != 0) Create();
    for (uint32_t i = 0; i < data.count; ++i) {
      uint8_t entry[8];
      StoreEntryWord(entry, data.keys[i]);
      StoreEntryWord(entry + 4, data.values[i]);
      Send(table, kAddHashEntryOperation, Arguments(HostWord(entry)));
    }
    HASH_TABLE_TEST_CHECK(CountOf(HashEntries(table)) == data.count, "Count(HashEntries(" TEST_TABLE ")) == count");
    HASH_TABLE_TEST_CHECK(ReadWordField(table, HashTableFields::entryCountOffset) == data.count,
                          "FlavorFieldOf (table, HashTable_entryCount) == count");
  }
  void FillWhenEmpty() {
    if (table.IsNil() || CountOf(table) == 0) Fill();
  }
  void Check() {
    FillWhenEmpty();
    CheckKeyRange(1, data.count, data.values);
  }
  // The bounds are positions in the data counted from 1, not key values: 11 to 20 looks up keys
  // 101 to 110.
  void CheckKeyRange(uint32_t firstKey, uint32_t lastKey, const uint32_t* values) {
    HASH_TABLE_TEST_CHECK(lastKey <= data.count, "lastKey <= Count(values)");
    for (uint32_t i = firstKey; i <= lastKey; ++i) {
      uint32_t key = data.keys[i - 1];
      // The buffer is cleared for every key because a lookup that finds nothing copies nothing. A
      // value of 0 then means not found, which is why no test value may be 0.
      uint8_t keyBytes[4], buffer[8] = {};
      StoreEntryWord(keyBytes, key);
      Send(table, kFindMatchingHashEntryOperation, Arguments(HostWord(keyBytes), HostWord(buffer)));
      uint32_t value = LoadEntryWord(buffer + 4);
      if (value == 0)
        ReportComplaint(kSourceFile, __LINE__, "key %d was not found in table, though it should have been", int(key));
      else if (value != values[i - 1])
        ReportComplaint(kSourceFile, __LINE__, "value for key %d was %d but should have been %d", int(key),
                        int(value), int(values[i - 1]));
    }
    // The walk covers the whole table whatever the range, so it also meets entries that were not
    // looked up above.
    Walk walk{table, &data, values};
    Send(table, kEachHashEntryOperation,
         Arguments(0u, reinterpret_cast<ArgumentWord>(&EntryCallback), HostWord(&walk)));
  }
  void ReplaceFrom(const uint32_t* values) {
    Walk walk{table, &data, values};
    Send(table, kEachHashEntryOperation,
         Arguments(1u, reinterpret_cast<ArgumentWord>(&ReplacementCallback), HostWord(&walk)));
    CheckKeyRange(1, data.count, values);
  }
  void ReplaceValues() {
    FillWhenEmpty();
    ReplaceFrom(data.alternateValues);
    ReplaceFrom(data.values);
  }
  void RehashSequence() {
    FillWhenEmpty();
    // Read once before the loop, so the last rehash returns to the starting size. From 4 the sizes
    // are 32, 8 and 16; a start of 0 would make g - 1 wrap.
    uint32_t g = ReadWordField(table, HashTableFields::lgCountOffset);
    for (uint32_t newLgCount : {g + 1, g - 1, g}) {
      operations.rehashTable(table, newLgCount);
      CheckKeyRange(1, data.count, data.values);
      HASH_TABLE_TEST_CHECK(CountOf(table) == 1u << newLgCount, "Count(hashTable) == 1 << newLgCount");
    }
  }
  // With 20 keys this removes positions 1 to 10 and expects 101 to 110 to remain. An odd count
  // would leave one more entry than halfCount.
  void Halve() {
    FillWhenEmpty();
    uint32_t halfCount = data.count / 2;
    for (uint32_t i = 0; i < halfCount; ++i) {
      uint8_t keyBytes[4];
      StoreEntryWord(keyBytes, data.keys[i]);
      Send(table, kRemoveHashEntryForKeyOperation, Arguments(HostWord(keyBytes)));
    }
    CheckKeyRange(halfCount + 1, data.count, data.values);
    // Same size as before. The entries list's count is checked only after this rehash, while the
    // surviving keys are looked up both before and after it.
    operations.rehashTable(table, ReadWordField(table, HashTableFields::lgCountOffset));
    HASH_TABLE_TEST_CHECK(CountOf(HashEntries(table)) == halfCount, "Count(HashEntries(table)) == halfCount");
    CheckKeyRange(halfCount + 1, data.count, data.values);
    Object_Destroy(table);
    // A step run after this would then create a new table instead of sending to the destroyed one.
    table = nilObject;
  }

  // Both are references, so the caller's data and operations must outlive the test object.
  const SimpleHashTableTestData& data;
  const HashTableTestOperations& operations;
  RAMReference table = nilObject;
};

}  // namespace

const SimpleHashTableTestData kSimpleHashTableTestData = {kKeys, kValues, kAlternateValues, 20};

// The default rehash goes through the table's own operation; a caller can pass another function to
// run the same steps over a different rehash.
const HashTableTestOperations kHashTableTestOperations = {[](RAMReference table, uint32_t newLgCount) {
  Send(table, kRehashTableOperation, Arguments(newLgCount, 0u));
}};

void TestSimpleHashTable(const SimpleHashTableTestData& data, const HashTableTestOperations& operations) {
  SimpleHashTableTest(data, operations).Run();
}
