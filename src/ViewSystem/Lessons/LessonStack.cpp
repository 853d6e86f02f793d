/*
 * Orders the cards of a lesson stack for sorting and registers that comparison as the class's
 * CompareItems operation. The operation reads the stack's count and both cards' positions, then
 * leaves the decision to CompareLessonPlaces.
 */
#include "ViewSystem/Lessons/LessonStack.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonCard.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonStack.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonStackClass == LessonStack_);

using namespace lessons_asking;

// The end tests run before the positions are looked at, so the first and last cards hold their
// places whatever their positions say. Between them, positions 3 and 0 become 2 and 0xFFFFFFFF, so
// 3 comes first; two zeros are equal.
int16_t CompareLessonPlaces(uint32_t n, uint32_t i, uint32_t j, uint32_t positionI, uint32_t positionJ) {
  if (i == 1) return -1;
  if (j == n) return -1;
  if (i == n) return 1;
  if (j == 1) return 1;
  // Less one, as unsigned numbers: position 0 comes after every other.
  const uint32_t a = positionI - 1, b = positionJ - 1;
  if (a < b) return -1;
  return a == b ? 0 : 1;
}

int16_t LessonStack_CompareItems(RAMReference stack, uint32_t i, uint32_t j, RAMReference cardI, RAMReference cardJ) {
  uint32_t n = Exists(stack) ? Send(stack, operation_Count) : 0;
  if (n == 0) n = 1;
  return CompareLessonPlaces(n, i, j, LessonCard_LessonPosition(cardI), LessonCard_LessonPosition(cardJ));
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonStackCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_CompareItems.Value(), LessonStackCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The cast through uint16_t keeps −1 as 0xFFFF, without sign bits spreading into the rest
       // of the word.
       return ArgumentWord(
           uint16_t(LessonStack_CompareItems(Ref(s), W(a.words[0]), W(a.words[1]), Ref(a.words[2]), Ref(a.words[3]))));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code index must be the one given for the same routine in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonStack_CompareItems", LessonStackCode(0)},
};

}  // namespace

std::span<const SystemMethod> LessonStackOperations() { return kMethods; }

void EnterLessonStackRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
