// JapaneseTextComparison (superclass SystemTextComparison, no fields of its
// own): orders two characters of the sort table's special range the
// Japanese way: the first-level kanji of JIS X 0208 (EUC lead bytes 0xB0 to
// 0xCF, arranged by reading) by their codes and ahead of every other
// character; the rest as the system orders them.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// -1 when c1 comes first, 1 when c2 does, 0 for no order.
int16_t JapaneseTextComparison_CompareSpecialRangeCharacters(RAMReference self, char16_t c1, char16_t c2);

std::span<const SystemMethod> JapaneseTextComparisonOperations();
void InstallJapaneseTextComparisonRoutines();
