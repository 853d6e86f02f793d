// Class DatebookScene (298): the scene of the task view. Fields after
// Scene's: taskView and lastFoundTask. Dates and paging go to the task
// view; the caption is the view's name, with a width by the view's mode
// (day 0x5600 short or 0xC500 long, week 0x8800 or 0xD300, month 0x7700,
// year 0x1800), the view's shortened name following the short form asked.
// The search checks every stored item: each match in its notes, each
// matching attachment and each editor viewable is a DatebookSearchResult.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDatebookSceneClass{298};

// The task view's modes.
inline constexpr uint32_t kDayMode = 1, kWeekMode = 2, kMonthMode = 3, kYearMode = 4;

int32_t DatebookSceneCaptionWidth(uint32_t mode, bool shortForm);
RAMReference DatebookScene_CaptionInfo(RAMReference self, bool shortForm, uint32_t* left, uint32_t* right,
                                       int32_t* width);
// The results for one item, made near the object: the matches of the
// criteria in its notes and among its attachments (where found: its
// editor's notes window), and its editor viewables (where found: its
// editor).
std::vector<RAMReference> DatebookScene_TaskMatches(RAMReference task, RAMReference criteria, RAMReference near);

std::span<const SystemMethod> DatebookSceneOperations();
void InstallDatebookSceneRoutines();
