// TestListView: the list of a test card's tests, one row per entry of the
// suite's list in two columns, the row number ("3. ") and the test's name.
// Touching a row runs its test through the test machine, an entry above
// 10000 as allowed to leak; an entry of 0 runs nothing. The list keeps no
// selection. Its rows are at least 6656 units high.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestListViewClass = TestListView_;  // provisional
// The least height of a row of the test site's lists.
inline constexpr int32_t kTestSiteRowHeight = 0x1A00;

uint32_t TestListView_RowCount(RAMReference self);
// A new text: the row number and ". " in the number column (key 0), the
// test's name in the name column.
RAMReference TestListView_CellValue(RAMReference self, uint32_t column, uint32_t row);
void TestListView_TouchedObject(RAMReference self, uint32_t row);

void InstallTestListViewRoutines();
