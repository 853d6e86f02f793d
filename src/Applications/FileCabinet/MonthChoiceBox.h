// MonthChoiceBox: a choice box of months (see MonthChoiceBox.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "MonthChoiceBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMonthChoiceBoxClass = MonthChoiceBox_;

namespace month_choice_box_fields {
inline constexpr uint32_t kBaseDate = _MonthChoiceBox_baseDate_fixedOffset_;
}  // namespace month_choice_box_fields

// The date `months` months after the base date (the day kept).
int32_t MonthChoiceBox_DateAtLevel(RAMReference box, int32_t months);
// The level (a fixed-point count of months from the base date) of the
// target's date, set on the box.
void MonthChoiceBox_UpdateLevel(RAMReference box);
// Without a target or an attribute the level is only set; otherwise the
// level's month goes into the target's attribute.
void MonthChoiceBox_PushLevel(RAMReference box, int32_t level);
// The level's month and year (date format 9).
RAMReference MonthChoiceBox_ValueAsText(RAMReference box, int32_t level);
// One month, or a year with the option key; down is negative.
int32_t MonthChoiceBox_BumpValue(RAMReference box, bool down, bool optionKey);
// A target whose date is still 0 gets the first day of this month.
void MonthChoiceBox_AboutToShow(RAMReference box);

std::span<const SystemMethod> MonthChoiceBoxOperations();
void InstallMonthChoiceBoxRoutines();
