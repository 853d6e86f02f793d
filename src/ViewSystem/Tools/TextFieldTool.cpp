/*
 * Turns one touch into a new text field: it copies the prototype, places the copy at the touch's
 * start point, lets a press drag it, then makes it the typing target. The order matters, because
 * the field must be in its container and drawn before the pen is waited for, and the drag may
 * answer another field or none. The small routines at the end fix the tool's answers to the
 * questions asked of every tool.
 */
#include "ViewSystem/Tools/TextFieldTool.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"
#define TAVEL_GENERATED_HEADER "TextFieldTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using native_routine_table::Ref;

namespace {

constexpr OperationNumber kAdjustSizeOperation{0x104b};
constexpr OperationNumber kShowOperation{0x1038};

// A reference can be non-nil and still name an object that is gone, so both are tested, nil first.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference TextFieldTool_PrototypeField(RAMReference self) {
  return ReadReferenceField(self, _TextFieldTool_prototypeField_fixedOffset_);
}

void TextFieldTool_SetPrototypeField(RAMReference self, RAMReference prototype) {
  WriteReferenceField(self, _TextFieldTool_prototypeField_fixedOffset_, prototype);
}

void TextFieldTool_TouchTarget(RAMReference self, RAMReference, RAMReference touchInput) {
  // The card wins when there is one; the scene serves only when no card exists.
  const RAMReference place = Exists(iCurrentCard) ? iCurrentCard : iCurrentScene;
  const RAMReference prototype = TextFieldTool_PrototypeField(self);
  // Tested before the copy is made, so a touch that fails leaves no stray field behind.
  if (!Exists(place) || !Exists(prototype)) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  // All later changes go to the copy, so the prototype serves the next touch unchanged.
  RAMReference field = Object_CopyNear(prototype, place);
  if (Exists(iCopySound)) ObjectMethod(iCopySound.Value(), system_services::kPlaySoundOperation);
  Dot start{};
  ObjectMethod(touchInput.Value(), kStartPointOperation, Arguments(HostWord(&start)));
  // The move into the container and the new origin are bracketed by DontDirty and DoDirty, and the
  // field is dirtied by DirtyShow once it has its final place. Each DontDirty needs its DoDirty,
  // so no return may be put between them.
  DontDirty();
  Viewable_SwitchContainer(field, Object_DirectID(place));
  ObjectMethod(field.Value(), operation_SetOrigin, Arguments(HostWord(&start)));
  DoDirty();
  ObjectMethod(field.Value(), operation_DirtyShow);
  // The field is drawn now, because the next step waits for the pen.
  RedrawNow();
  // A tap leaves the field at the start point. Every other kind of touch is tracked as a drag,
  // whose answer replaces the field reference and may name nothing.
  if (ObjectMethod(field.Value(), operation_WaitTouchKind, Arguments(touchInput.Value())) != kTouchTap)
    field = Ref(ObjectMethod(field.Value(), operation_DragTrack, Arguments(touchInput.Value(), 1, 0)));
  if (!Exists(field)) return;
  SetCurrentTypingTarget(field);
  ObjectMethod(field.Value(), kAdjustSizeOperation);
  // Only the low byte of the answer counts as the truth value: 0x100 reads as no, 0x101 as yes.
  // Without a system object the device counts as having no keyboard, so the field's own is shown.
  if (Exists(iSystem) && (ObjectMethod(iSystem.Value(), ::kHardwareKeyboardPresentOperation) & 0xFF) != 0) return;
  const RAMReference keyboard = Ref(ObjectMethod(field.Value(), kDefaultKeyboardOperation));
  if (Exists(keyboard)) ObjectMethod(keyboard.Value(), kShowOperation);
}

namespace {

using namespace native_routine_table;

constexpr CodeWord TextFieldToolCode(uint32_t slot) { return SystemCode(14050 + slot); }

ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }

const Routine kRoutines[] = {
    {TextFieldToolCode(0), &No},
    {TextFieldToolCode(1), &Yes},
    {TextFieldToolCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFieldTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

// ShouldForceBorders and ShouldFreezeScreen share the code word of slot 0, so changing that
// routine changes both answers.
const RoutineName kRoutineNames[] = {
    {"TextFieldTool_ShouldForceBorders", TextFieldToolCode(0)},
    {"TextFieldTool_ShouldFreezeScreen", TextFieldToolCode(0)},
    {"TextFieldTool_IsWritingTool", TextFieldToolCode(1)},
    {"TextFieldTool_TouchTarget", TextFieldToolCode(2)},
};

}  // namespace

void EnterTextFieldToolRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
