/*
 * Stores a scroll offset as two words and supplies the default scrolling operations. The offset is
 * reached through two plain functions and not through operations, and none of the operations here
 * reads or changes it. The two compound operations send smaller ones back to the object, so a
 * class that overrides just the single directions gets working compound ones as well.
 */
#include "ViewSystem/ViewFramework/HasScrolling.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/ScrollingCodeWords.h"

#define TAVEL_GENERATED_HEADER "HasScrolling.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kHasScrollingClass == HasScrolling_);

namespace {

constexpr uint32_t kOffsetH = 0, kOffsetV = 4;

}  // namespace

Dot HasScrolling_StoredOffset(RAMReference self) {
  // The field words are unsigned and are cast back to signed, so an offset of -256, stored as
  // 0xFFFFFF00, is read as -256 again.
  return Dot{int32_t(ReadMixinField(FieldType::kWord, self, kOffsetH, 0, kHasScrollingClass)),
             int32_t(ReadMixinField(FieldType::kWord, self, kOffsetV, 0, kHasScrollingClass))};
}

// Only the two words are written: there is no range check, and nothing is dirtied or redrawn. A
// caller that moves the content has to see to both.
void HasScrolling_StoreOffset(RAMReference self, Dot offset) {
  WriteMixinField(FieldType::kWord, self, kOffsetH, 0, uint32_t(offset.h), kHasScrollingClass);
  WriteMixinField(FieldType::kWord, self, kOffsetV, 0, uint32_t(offset.v), kHasScrollingClass);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return scrolling_code_words::HasScrollingCode(slot); }

// Shared by the eight single-direction operations. It lets any object with the mixin be sent them
// without effect until its class overrides them.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

constexpr GraphicsRoutine kOperations[] = {
    {operation_ScrollToBeginning.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Sent through the dispatcher and not called directly, so the object's own ScrollToTop and
       // ScrollToLeft run when it has them.
       ObjectMethod(s, operation_ScrollToTop);
       ObjectMethod(s, operation_ScrollToLeft);
       return 0;
     }},
    {operation_ScrollToEnd.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectMethod(s, operation_ScrollToBottom);
       ObjectMethod(s, operation_ScrollToRight);
       return 0;
     }},
    {operation_PageUp.Value(), Code(2), Nothing},
    {operation_PageDown.Value(), Code(3), Nothing},
    {operation_PageLeft.Value(), Code(4), Nothing},
    {operation_PageRight.Value(), Code(5), Nothing},
    {operation_ScrollToLeft.Value(), Code(6), Nothing},
    {operation_ScrollToRight.Value(), Code(7), Nothing},
    {operation_ScrollToTop.Value(), Code(8), Nothing},
    {operation_ScrollToBottom.Value(), Code(9), Nothing},
};

// The method list is derived from the operation table, so a new operation is added there, with a
// matching entry in the names below.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasScrolling_ScrollToBeginning", Code(0)}, {"HasScrolling_ScrollToEnd", Code(1)},
    {"HasScrolling_PageUp", Code(2)},           {"HasScrolling_PageDown", Code(3)},
    {"HasScrolling_PageLeft", Code(4)},         {"HasScrolling_PageRight", Code(5)},
    {"HasScrolling_ScrollToLeft", Code(6)},     {"HasScrolling_ScrollToRight", Code(7)},
    {"HasScrolling_ScrollToTop", Code(8)},      {"HasScrolling_ScrollToBottom", Code(9)},
};

}  // namespace

std::span<const SystemMethod> HasScrollingOperations() { return kOperationMethods; }

void EnterHasScrollingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
