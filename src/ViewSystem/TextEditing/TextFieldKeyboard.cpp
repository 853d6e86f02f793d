/*
 * Brings up a field's default keyboard and sets its capital and composition state from the text
 * around the selection. Activation shows the keyboard if the field asks for it, then prepares
 * whichever default keyboard is on screen, then reveals the selection. A field whose text has
 * become empty goes through the same path again to reset the keyboard.
 */
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"

#include "SystemNumbers.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

bool Yes(RAMReference object, OperationNumber operation) { return (Send(object, operation) & 0xFF) != 0; }

bool Flag(RAMReference field, uint32_t flag) { return (TextField_FieldFlags(field) & flag) != 0; }

RAMReference DefaultKeyboardOf(RAMReference field) {
  const RAMReference keyboard(uint32_t(Send(field, operation_DefaultKeyboard)));
  return Exists(keyboard) ? keyboard : nilObject;
}

bool HardwareKeyboardPresent() { return Exists(iSystem) && Yes(iSystem, operation_HardwareKeyboardPresent); }

// A field without a selection is treated as having an insertion point at the start. A capital is
// requested only when typing would start the text afresh: it is empty, or the selection covers all
// of it.
void SetUpKeyboard(RAMReference field, RAMReference keyboard) {
  const uint32_t n = HasText_TextLength(field);
  TextRange selection{};
  if (!TextField_SelectedRange(field, &selection)) selection = {};
  bool capsBit = false, request = false;
  if (Exists(iSystem) && Yes(iSystem, operation_AutoCaps)) {
    capsBit = Flag(field, kFieldTakesCapsState);
    if (n == 0 || (selection.start == 0 && selection.length == n)) request = Flag(field, kFieldAsksForCapital);
  }
  // The old state is cleared first, so that it does not wipe out the settings made below.
  Send(keyboard, operation_ClearState);
  Send(keyboard, operation_SetBlankSetCaps, Arguments(capsBit ? 1u : 0u));
  // The test for a start of 0 also keeps start - 1 from wrapping around. With a selection at 5 the
  // keyboard gets character 4, and a line feed is passed as a carriage return.
  if (n != 0 && selection.start != 0) {
    char16_t before = CharacterAfter(field, selection.start - 1);
    if (before == 0x0A) before = 0x0D;
    Send(keyboard, operation_SetCompositionBuffer, Arguments(uint32_t(before)));
  } else {
    // Reads back the setting made above, so this call must follow SetBlankSetCaps.
    Send(keyboard, operation_SetCapsRequest, Arguments(request || Yes(keyboard, operation_BlankSetCaps) ? 1u : 0u));
  }
}

}  // namespace

// Suspends only when both intrinsics are there, so a level is not taken that could not be given
// back. The level's initializer reads entered_, which must therefore be declared before level_.
DontDirtySuspended::DontDirtySuspended()
    : entered_(IntrinsicEntered(intrinsic_SuspendDontDirtyLevel) && IntrinsicEntered(intrinsic_ResumeDontDirtyLevel)),
      level_(entered_ ? Intrinsic(intrinsic_SuspendDontDirtyLevel) : 0) {}

DontDirtySuspended::~DontDirtySuspended() {
  if (entered_) Intrinsic(intrinsic_ResumeDontDirtyLevel, level_);
}

RAMReference TextField_KeyboardOnScreen(RAMReference field) {
  const RAMReference keyboard = DefaultKeyboardOf(field);
  return !keyboard.IsNil() && Yes(keyboard, operation_OnScreen) ? keyboard : nilObject;
}

// Does nothing with a hardware keyboard present or when the keyboard is already on screen.
void TextField_ActivateKeyboard(RAMReference field) {
  if (HardwareKeyboardPresent()) return;
  const RAMReference keyboard = DefaultKeyboardOf(field);
  if (!keyboard.IsNil() && !Yes(keyboard, operation_OnScreen)) Send(keyboard, operation_Appear);
}

// The suspension lasts to the end of the function and so covers the reveal as well. The keyboard
// is looked up after the activation, so one that has just appeared is set up too, as is one
// already showing for a field without the flag.
void TextField_ActivateInitialKeyboard(RAMReference field) {
  const DontDirtySuspended suspended;
  if (Flag(field, kFieldShowsKeyboard)) TextField_ActivateKeyboard(field);
  const RAMReference keyboard = TextField_KeyboardOnScreen(field);
  if (!keyboard.IsNil()) SetUpKeyboard(field, keyboard);
  if (IntrinsicEntered(intrinsic_RevealActiveSelection)) Intrinsic(intrinsic_RevealActiveSelection);
}

// Once the last character is gone, the character the keyboard was given as context no longer
// exists; setting it up again clears that and renews the capital request. A keyboard that is off
// screen is not brought up.
void TextField_CheckKeyboardState(RAMReference field) {
  if (HasText_TextLength(field) == 0 && !TextField_KeyboardOnScreen(field).IsNil())
    TextField_ActivateInitialKeyboard(field);
}
