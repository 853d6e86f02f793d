// Comparison and search of texts by Latin letters only, for worlds
// without a locale's sort order and search criteria:
// similarity and order ignore the case of A-Z and of the Latin-1 letters;
// searches that pass search-mask bits 0-7 ignore case the same way, and
// bit 12 anchors a search at the start of its range.
#pragma once

#include <span>

#include "BuildingBlocks/Text/HasText.h"

std::span<const HasTextIntrinsic> LatinComparisonIntrinsics();
void InstallLatinComparisonRoutines();
