/*
 * Gives borders their shared answers, built on the thickness and drawing operations that the
 * border's own class supplies. The shadow and the opaque thickness both start from Thickness, and
 * the coupon picture is passed on to DrawBorder. InstallBorderRoutines registers the operation
 * table and the routine names, which meet through the code words from BorderCode.
 */
#include "ViewSystem/ViewFramework/Border.h"

#define TAVEL_GENERATED_HEADER "Border.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The numbers the code calls by are the compiled class's.
static_assert(kBorderClass == Border_ && kDrawBorderShadowOperation == operation_DrawBorderShadow &&
              kBorderOpaqueThicknessOperation == operation_BorderOpaqueThickness &&
              kDrawBorderAsCouponOperation == operation_DrawBorderAsCoupon &&
              kPartColorOperation == operation_PartColor && kSetPartColorOperation == operation_SetPartColor);

namespace {

// Asked by operation, so the answer is that of the border's actual class. The box starts at zero,
// so an operation that writes nothing counts as no thickness.
Box Thickness(RAMReference border) {
  Box box{};
  ObjectMethod(border.Value(), kBorderThicknessOperation, Arguments(&box));
  return box;
}

}  // namespace

// With inside 0,0,100,50, a thickness of 2 on every side and an offset of 3,3, the outer box is
// -2,-2,102,52, the right strip 102,1,105,52 and the bottom strip 1,52,105,55. The corner belongs
// to the bottom strip alone, so the strips do not overlap.
void Border_DrawBorderShadow(RAMReference border, const Box* inside, const Dot* offset, uint32_t colour) {
  const Box t = Thickness(border);
  const Box outer{inside->left - t.left, inside->top - t.top, inside->right + t.right, inside->bottom + t.bottom};
  const Box right{outer.right, outer.top + offset->v, outer.right + offset->h, outer.bottom};
  const Box bottom{outer.left + offset->h, outer.bottom, outer.right + offset->h, outer.bottom + offset->v};
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  // Without a current canvas there is nothing to draw on, and the shadow is silently left out.
  if (canvas.IsNil()) return;
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(clip.Value(), &right, colour, kDitheredOr));
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(clip.Value(), &bottom, colour, kDitheredOr));
}

void Border_BorderOpaqueThickness(RAMReference border, Box* out) { *out = Thickness(border); }

void Border_DrawBorderAsCoupon(RAMReference border, const Box* box) {
  // The zero is DrawBorder's highlighted argument, so a coupon shows the frame in its normal
  // state.
  ObjectMethod(border.Value(), kDrawBorderOperation, Arguments(box, 0u));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord BorderCode(uint32_t slot) { return SystemCode(6891 + slot); }

// The last two entries ignore their arguments: asking for a part's colour gives 0, and setting one
// changes nothing.
constexpr GraphicsRoutine kOperations[] = {
    {kDrawBorderShadowOperation.Value(), BorderCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Border_DrawBorderShadow(Ref(s), P<const Box>(a.words[0]), P<const Dot>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kBorderOpaqueThicknessOperation.Value(), BorderCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Border_BorderOpaqueThickness(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {kDrawBorderAsCouponOperation.Value(), BorderCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Border_DrawBorderAsCoupon(Ref(s), P<const Box>(a.words[0]));
       return 0;
     }},
    {kPartColorOperation.Value(), BorderCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kSetPartColorOperation.Value(), BorderCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Derived from the same table that is registered, so the class's methods and the registered
// routines cannot drift apart.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Border_DrawBorderShadow", BorderCode(0)},
    {"Border_BorderOpaqueThickness", BorderCode(1)},
    {"Border_DrawBorderAsCoupon", BorderCode(2)},
    {"Border_PartColor", BorderCode(3)},
    {"Border_SetPartColor", BorderCode(4)},
};


}  // namespace

std::span<const SystemMethod> BorderOperations() { return kOperationMethods; }

void InstallBorderRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
