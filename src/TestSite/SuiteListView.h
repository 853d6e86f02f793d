// SuiteListView: the list of the test site's test cards (columns keyed by
// ListImage, Name and NumberOfTests). Showing it sorts the list it shows
// when that is a sorted list; its rows are at least 6656 units high.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SuiteListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSuiteListViewClass = SuiteListView_;  // provisional

void InstallSuiteListViewRoutines();
