/*
 * Answers a bar's operations from one table: coupons and stretching get a plain 0, while the text
 * style pair adjusts the part number and hands over to the inherited method. The method list is
 * derived from that same table, and EnterBarRoutines registers the routines and their names.
 */
#include "ViewSystem/Scenes/Bar.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"

#define TAVEL_GENERATED_HEADER "Bar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBarClass == Bar_);

namespace {

using namespace graphics_routines;

// Part 1 of a bar is the bar itself: the view's own style (part -2).
ArgumentWord OwnPart(ArgumentWord part) { return int32_t(uint32_t(part)) == 1 ? ArgumentWord(uint32_t(-2)) : part; }

// Each row's BarCode number appears again beside the routine's name in kRoutineNames; the two
// tables must keep the same pairing.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), BarCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CanStretch.Value(), BarCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_TextStyle.Value(), BarCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Part 1 goes on as -2; any other part, such as 3, goes on unchanged.
       return InheritedObjectMethod(kBarClass, s, operation_TextStyle, Arguments(OwnPart(W(a.words[0]))));
     }},
    {operation_SetTextStyle.Value(), BarCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The part is the second argument here, after the style, whereas TextStyle has it first.
       return InheritedObjectMethod(kBarClass, s, operation_SetTextStyle,
                                    Arguments(W(a.words[0]), OwnPart(W(a.words[1]))));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Bar_CanAcceptCoupon", BarCode(0)},
    {"Bar_CanStretch", BarCode(1)},
    {"Bar_TextStyle", BarCode(2)},
    {"Bar_SetTextStyle", BarCode(3)},
};

}  // namespace

std::span<const SystemMethod> BarOperations() { return kMethods; }

void EnterBarRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
