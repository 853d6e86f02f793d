// The check of the simple hash table: a table of integer keys filled from
// fixed test data, every key looked up and every entry walked and compared
// with the data, values replaced in place, the table rehashed larger,
// smaller and back, and half the keys removed. Discrepancies are reported
// as failed checks and complaints, and the test goes on.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

struct SimpleHashTableTestData {
  const uint32_t* keys;
  const uint32_t* values;           // the value of the key at the same position; never 0
  const uint32_t* alternateValues;  // the same, each value plus 1000
  uint32_t count;                   // even: the halving keeps half
};
// Keys 1 to 10 and 101 to 110; values twice the key, then the key plus 100.
extern const SimpleHashTableTestData kSimpleHashTableTestData;

struct HashTableTestOperations {
  void (*rehashTable)(RAMReference table, uint32_t newLgCount);
};
extern const HashTableTestOperations kHashTableTestOperations;

// Runs the steps on a new transient table and destroys it at the end.
void TestSimpleHashTable(const SimpleHashTableTestData& data = kSimpleHashTableTestData,
                         const HashTableTestOperations& operations = kHashTableTestOperations);
