/*
 * Runs one erasing gesture per touch by sending the shared iEraser object StartErasing, DragTrack
 * and DoneErasing in that order. The tool holds no gesture state of its own; the list of scribbles
 * and the erased area live in the eraser.
 */
#include "ViewSystem/Drawing/EraseTool.h"

#include "SystemNumbers.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/Eraser.h"

#define TAVEL_GENERATED_HEADER "EraseTool.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kEraseToolClass == EraseTool_);

// The tool and the target go unused: the eraser gathers scribbles from the screen, so ink outside
// the touched target can be erased too.
void EraseTool_TouchTarget(RAMReference, RAMReference, RAMReference touchInput) {
  if (iEraser.IsNil() || !Object_HasObject(iEraser.Value()) || touchInput.IsNil()) return;
  ObjectMethod(iEraser.Value(), operation_StartErasing, Arguments(touchInput.Value()));
  const RAMReference dragged(
      uint32_t(ObjectMethod(iEraser.Value(), operation_DragTrack, Arguments(touchInput.Value(), 1, 0))));
  // DragTrack may answer nil or an object that is gone; iEraser then gets DoneErasing, so a
  // started gesture is still closed.
  const RAMReference eraser = !dragged.IsNil() && Object_HasObject(dragged.Value()) ? dragged : iEraser;
  ObjectMethod(eraser.Value(), operation_DoneErasing);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kEraseTool + slot; }

constexpr GraphicsRoutine kOperations[] = {
    {operation_TouchTarget.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EraseTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The slot must match the one in kOperations, since the code word joins name and routine.
const native_routine_table::RoutineName kRoutineNames[] = {{"EraseTool_TouchTarget", Code(0)}};

}  // namespace

std::span<const SystemMethod> EraseToolOperations() { return kOperationMethods; }

void EnterEraseToolRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
