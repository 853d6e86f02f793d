// What a task asks of the datebook bound to iDatebook, as calls of its
// operations. Without a datebook the notices do nothing, the questions
// answer neutral values (not scheduled, no exceptions, no occurrence) and
// the date range is the whole day-number range.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Datebook.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDatebookClass = Datebook_;  // provisional

// Defined with the view system's globals (SpecialButton), which asks it too.
extern RAMReference iDatebook;

// The walk's function: answers 0 to go on, non-zero to stop.
using EachExceptionFunction = uint32_t (*)(RAMReference exception, void* data);

namespace task_datebook {
void ItemChanged(RAMReference task);
void UpdateTimedActions();
uint32_t EachException(RAMReference master, EachExceptionFunction function, void* data);
// direction: 1 forward, -1 backward, 0 either.
int32_t NearestInstanceDate(RAMReference master, int32_t date, int32_t direction);
void ScheduleTask(RAMReference task);
bool IsScheduled(RAMReference task);
void CancelTask(RAMReference task);
void SetTaskException(RAMReference task, bool exceptional);
uint32_t ChangeSeed();
void SetChangeSeed(uint32_t seed);
int32_t MinDate();
int32_t MaxDate();
void ForgetTask(RAMReference task);
}  // namespace task_datebook
