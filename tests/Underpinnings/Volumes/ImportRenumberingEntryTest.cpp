#include "Underpinnings/Volumes/ImportRenumberingEntry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

ImportRenumberingEntry Entry(uint8_t kind, uint32_t quantity, uint32_t component, uint32_t quantity1,
                             uint32_t component1, uint32_t component2) {
  ImportRenumberingEntry e;
  e.kind = kind;
  e.quantity = quantity;
  e.component = component;
  e.quantity1 = quantity1;
  e.component1 = component1;
  e.component2 = component2;
  return e;
}

struct MapCase {
  const char* name;
  ImportRenumberingEntry entry;
  uint8_t direction;
  uint32_t from, to;  // one probe of the map; to 0 means unmapped
};

TEST(ImportRenumberingEntry, AddRenumberRangeMapsEachPieceByDirection) {
  const MapCase cases[] = {
      {"two to one, first piece", Entry(dkClass, 5, 300, 3, 100, 500), rdTwoToOne, 102, 302},
      {"two to one, second piece", Entry(dkClass, 5, 300, 3, 100, 500), rdTwoToOne, 501, 304},
      {"two to one, past the second piece", Entry(dkClass, 5, 300, 3, 100, 500), rdTwoToOne, 502, 0},
      {"one to two, first piece", Entry(dkClass, 5, 300, 3, 100, 500), rdOneToTwo, 300, 100},
      {"one to two, second piece", Entry(dkClass, 5, 300, 3, 100, 500), rdOneToTwo, 303, 500},
      {"one to two, first piece only", Entry(dkOperation, 4, 40, 4, 90, 0), rdOneToTwo, 43, 93},
      {"none enters nothing", Entry(dkClass, 5, 300, 3, 100, 500), rdNone, 100, 0},
      // References advance by 8 per locator: the second piece starts
      // three locators after the range's first reference.
      {"locators, second piece", Entry(dkLocator, 5, 0x1001, 3, 0x2001, 0x3001), rdTwoToOne, 0x3009,
       0x1001 + 4 * 8},
  };
  for (const MapCase& c : cases) {
    ComponentRangeMap map(true);
    c.entry.AddRenumberRange(map, c.direction);
    EXPECT_EQ(map.Map(DynamicInterchangeKind(c.entry.kind), c.from), c.to) << c.name;
  }
}

TEST(ImportRenumberingEntry, CleanUpLeavesWhatTheObjectsNowHold) {
  // Two pieces folded into the single range.
  ImportRenumberingEntry joined = Entry(dkClass, 5, 300, 3, 100, 500);
  joined.CleanUpImportRenumberInfo(rdTwoToOne);
  EXPECT_EQ(joined.component, 300u);
  EXPECT_EQ(joined.quantity1 | joined.component1 | joined.component2, 0u);

  // A range moved onto one piece becomes that range.
  ImportRenumberingEntry single = Entry(dkClass, 5, 300, 5, 50, 0);
  single.CleanUpImportRenumberInfo(rdOneToTwo);
  EXPECT_EQ(single.component, 50u);
  EXPECT_EQ(single.quantity1 | single.component1 | single.component2, 0u);

  // A range split into two pieces keeps the pieces only.
  ImportRenumberingEntry split = Entry(dkClass, 5, 300, 3, 100, 500);
  split.CleanUpImportRenumberInfo(rdOneToTwo);
  EXPECT_EQ(split.component, 0u);
  EXPECT_EQ(split.component1, 100u);
  EXPECT_EQ(split.component2, 500u);
  EXPECT_EQ(split.quantity1, 3u);

  ImportRenumberingEntry untouched = Entry(dkClass, 5, 300, 3, 100, 500);
  untouched.CleanUpImportRenumberInfo(rdNone);
  EXPECT_EQ(untouched.component1, 100u);
}

}  // namespace
