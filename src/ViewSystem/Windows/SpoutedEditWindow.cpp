/*
 * Tells where an edit window's balloon spout points by reading two stored coordinates from the
 * window. The single operation reaches SpoutedEditWindow_BalloonDot through a one-row table, which
 * EnterSpoutedEditWindowRoutines registers together with the routine's name.
 */
#include "ViewSystem/Windows/SpoutedEditWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "SpoutedEditWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SpoutedEditWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSpoutedEditWindowClass == SpoutedEditWindow_);

// Answers false and leaves *dot untouched when the window cannot supply a position. The fields are
// read as unsigned words and cast, so a stored 0xFFFFFF00 comes out as -256.
bool SpoutedEditWindow_BalloonDot(RAMReference window, Dot* dot) {
  constexpr uint32_t kFieldsEnd = _SpoutedEditWindow_fixedOffset_ + _SpoutedEditWindow_leafSize_;
  // The order matters: nil and absent objects are ruled out before the class is asked, and the
  // size is checked last so that both coordinates lie inside the object's fixed fields.
  if (window.IsNil() || !Object_HasObject(window.Value()) || !Object_Implements(window, kSpoutedEditWindowClass) ||
      Object_FixedSize(Object_DirectID(window)) < kFieldsEnd)
    return false;
  *dot = {int32_t(ReadWordField(window, _SpoutedEditWindow_editSpoutPosition_h_fixedOffset_)),
          int32_t(ReadWordField(window, _SpoutedEditWindow_editSpoutPosition_v_fixedOffset_))};
  return true;
}

namespace {

using namespace graphics_routines;
using windows_code_words::SpoutedEditWindowCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_BalloonDot.Value(), SpoutedEditWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The dot travels back through the caller's pointer; the returned word says only whether it
       // was filled in.
       return SpoutedEditWindow_BalloonDot(Ref(s), P<Dot>(a.words[0])) ? 1 : 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SpoutedEditWindow_BalloonDot", SpoutedEditWindowCode(0)},
};

}  // namespace

std::span<const SystemMethod> SpoutedEditWindowOperations() { return kMethods; }

void EnterSpoutedEditWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
