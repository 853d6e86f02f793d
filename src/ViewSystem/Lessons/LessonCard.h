// LessonCard (class 453): a card of the classroom that describes one
// lesson and carries its button. While its conditions pass it offers the
// lesson, and its lesson field shows the normal text until the lesson is
// completed and the repeat text (with the button's repeat name) after;
// the first failing condition's text is shown instead, without the button.
// A shown card whose lesson is not completed observes the lesson.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLessonCardClass{453};

extern RAMReference iGettingStartedForm;
extern RAMReference iGettingStartedStack;

enum class LessonCardField : uint32_t {
  kLessonButton,
  kRepeatName,
  kNormalText,
  kRepeatText,
  kConditions,
};

RAMReference LessonCard_Field(RAMReference card, LessonCardField field);
void LessonCard_SetField(RAMReference card, LessonCardField field, RAMReference value);
uint32_t LessonCard_LessonPosition(RAMReference card);
void LessonCard_SetLessonPosition(RAMReference card, uint32_t position);

bool LessonCompleted(RAMReference card);
// Form item 2 of the card's installed form.
RAMReference LessonField(RAMReference card);
void LessonCard_AboutToShow(RAMReference card);
void LessonCard_AboutToHide(RAMReference card);
void LessonCard_Notice(RAMReference card, RAMReference object, bool flag);

std::span<const SystemMethod> LessonCardOperations();
void EnterLessonCardRoutines();
