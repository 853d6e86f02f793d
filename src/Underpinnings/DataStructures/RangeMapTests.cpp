#include "Underpinnings/DataStructures/RangeMapTests.h"

void TestRangeMap(const DataStructureTestServices& services) {
  range_map_tests::RunRangeMapEmulation<RangeMap>(services);
}
