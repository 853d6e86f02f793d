// Class PurgeableTaskViewEnclosures (465): the views kept on one page of a
// task view (its purgeable container), offered for purging page by page.
// Fields after PurgeableContents': viewDate and viewMode, the page. Its
// contents are the page's stored views that still exist, can be deleted
// with all they hold, would free memory on the device searched and are of
// the class asked (none, or Viewable's 37, for any). Going to it shows the
// page; its date is the page's title.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kPurgeableTaskViewEnclosuresClass{465};

int32_t PurgeableTaskViewEnclosures_ViewDate(RAMReference self);
uint32_t PurgeableTaskViewEnclosures_ViewMode(RAMReference self);
void PurgeableTaskViewEnclosures_SetPage(RAMReference self, int32_t date, uint32_t mode);
uint32_t PurgeableTaskViewEnclosures_Each(RAMReference self, ObjectFunction function, void* parameters);
void PurgeableTaskViewEnclosures_GoTo(RAMReference self);
bool PurgeableTaskViewEnclosures_IsContainerPurgeable(RAMReference container);

// The texts the purging window shows while the task view is searched (all
// its pages, or only the old ones).
extern RAMReference iCheckingDatebookViewables;
extern RAMReference iCheckingOldDatebookViewables;

// A page of the task view that a suggestion search offers.
struct TaskViewPage {
  int32_t date;
  uint32_t mode;
};
// The task view's stored pages to offer: every one, or with oldOnly those
// whose first date is 7 or more days before today. A page whose views are
// all gone is dropped from both stored lists on the way and not offered,
// nor is one whose list cannot be deleted deeply.
std::vector<TaskViewPage> TaskView_SuggestionPages(RAMReference view, bool oldOnly);
// The transient suggestion for one page: its contents any view, its memory
// size calculated, and the class of its one object when it would destroy
// exactly one.
RAMReference TaskView_NewPageEnclosures(RAMReference view, RAMReference containerDevice, RAMReference purgeHandler,
                                        TaskViewPage page);
void TaskView_SearchForSuggestions(RAMReference view, RAMReference purgeHandler, RAMReference containerDevice,
                                   bool oldOnly);

std::span<const SystemMethod> PurgeableTaskViewEnclosuresOperations();
void InstallPurgeableTaskViewEnclosuresRoutines();
