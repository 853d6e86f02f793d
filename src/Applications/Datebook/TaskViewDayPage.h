// The task view's day page: the day's items one row each under a header
// band with the date, parted by thin gray bands, scrolled vertically with
// the view's own arrows. Each drawing records the rows' tops in
// vertPositions (entry i the top of item i of the list, entry n + 1 the
// bottom of the last, already shifted by the scroll offset); every scroll
// clears them, so that hit testing, revealing and scrolling work only from
// a drawing of the current offset.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The grays of the separator bands and of the header band.
inline constexpr uint32_t kDayRowSeparatorGray = 0xFF555555;
inline constexpr uint32_t kDayHeaderGray = 0xFF333333;

// The day page's pictures (nil until the image binds them).
extern RAMReference iHighPriority;
extern RAMReference iCheckMarkOn;
extern RAMReference iCheckMarkOff;
extern RAMReference iFancyHyphen;
extern RAMReference iTentativeTask;
extern RAMReference iGenericTask;
extern RAMReference iDayViewGenericTask;
extern RAMReference iEmptyDayMessageTemplate;

bool TaskHasNotesOrAttachments(RAMReference task);
// The text an item shows on the pages: its what text (its series' for an
// occurrence); nil without one.
RAMReference TaskView_TaskSummary(RAMReference task);
RAMReference TaskView_DayViewImage(RAMReference task);
int32_t TaskView_MakeTallEnoughFor(RAMReference image, int32_t height);
int32_t TaskView_MinimumTaskHeight(RAMReference self, RAMReference task);
int32_t TaskView_DrawTask(RAMReference self, RAMReference task, int32_t top, bool skipSummary, bool highlighted);
void TaskView_DrawTaskTime(RAMReference self, uint32_t time, Dot dot);
void TaskView_DrawDayTasks(RAMReference self);
void TaskView_DrawDayBackground(RAMReference self);
// True when the list is empty and nothing is put on the page.
bool TaskView_NeedsEmptyMessage(RAMReference self);
// The empty-day template filled in for the view (a new text, nil without a
// template).
RAMReference TaskView_EmptyDayMessage(RAMReference self);
// Whether a subview's bottom lies below y; with amount, y follows the
// lowest such bottom and amount is how far the view must scroll to show it.
bool TaskView_SubviewsBelow(RAMReference self, int32_t y, int32_t* amount);
// The item hit by the dot: only on a day page drawn at the current offset.
RAMReference TaskView_HitTestTasks(RAMReference self, Dot dot);
bool TaskView_TaskCorner(RAMReference self, RAMReference task, Dot* dot);
int32_t TaskView_TaskHeight(RAMReference self, RAMReference task);
int32_t TaskView_ScrollRequiredForTask(RAMReference self, uint32_t index);
Dot TaskView_MaximumScrollOffset(RAMReference self);
uint32_t TaskView_ArrowState(RAMReference self);
bool TaskView_RevealTask(RAMReference self, RAMReference task);
uint32_t TaskView_LastFullyVisibleTaskIndex(RAMReference self);
RAMReference TaskView_ImageAtPosition(RAMReference self, Dot dot);
void InstallTaskViewDayPageIndexicals();
