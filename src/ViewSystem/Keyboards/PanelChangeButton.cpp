/*
 * Lets a button switch a keyboard to the panel whose number it stores, and lets the user give the
 * button another number from a list window. PanelChangeButton_Tap switches the panel, or with the
 * option key opens the window with this button as its target. A touched row reaches
 * PanelChangeListView_TouchedObject, which finds the button again through that target and calls
 * PanelChangeButton_SetPanelNumber. Row numbers serve directly as panel numbers, so the list's
 * order must match the keyboard's panels.
 */
#include "ViewSystem/Keyboards/PanelChangeButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "PanelChangeButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PanelChangeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PanelChangeListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Both hand-written class numbers are held to the generated ones at compile time.
static_assert(kPanelChangeButtonClass == PanelChangeButton_);
static_assert(kPanelChangeListViewClass == PanelChangeListView_);

using namespace windows_asking;

namespace {

constexpr uint32_t kFieldsEnd = _PanelChangeButton_fixedOffset_ + _PanelChangeButton_leafSize_;

// Guards the field accessors below, which answer 0 or nil for an object without these fields.
bool HasFields(RAMReference button) {
  return Is(button, kPanelChangeButtonClass) && Object_FixedSize(Object_DirectID(button)) >= kFieldsEnd;
}
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }

// The number is cut to 16 bits, the width of the button's stored field.
RAMReference PanelOf(RAMReference keyboard, uint32_t number) {
  return Exists(keyboard) ? Ask(keyboard, operation_PanelNumber2PanelObject, Arguments(number & 0xFFFF)) : nilObject;
}
// A missing panel counts as not native.
bool IsNative(RAMReference panel) { return Exists(panel) && Answers(panel, operation_IsNativePanel); }
// The list view the window holds first; nil for none.
RAMReference ListViewOf(RAMReference window) {
  return Exists(window) && Viewable_Count(window) != 0 ? Viewable_At(window, 1) : nilObject;
}

}  // namespace

uint16_t PanelChangeButton_PanelNumber(RAMReference button) {
  return HasFields(button) ? uint16_t(ReadHalfwordField(Object_DirectID(button), _PanelChangeButton_panelNumber_fixedOffset_))
                           : 0;
}
RAMReference PanelChangeButton_Keyboard(RAMReference button) {
  return HasFields(button) ? ReadReferenceField(Object_DirectID(button), _PanelChangeButton_keyboard_fixedOffset_)
                           : nilObject;
}
RAMReference PanelChangeButton_ListWindow(RAMReference button) {
  return HasFields(button) ? ReadReferenceField(Object_DirectID(button), _PanelChangeButton_listWindow_fixedOffset_)
                           : nilObject;
}

// Stores the number first, so the button keeps it even without a keyboard; only then do the image
// and the keyboard follow.
void PanelChangeButton_SetPanelNumber(RAMReference button, uint32_t number) {
  if (!HasFields(button)) return;
  // Cut to the halfword the field holds: 0x10003 becomes 3, and the keyboard is sent the same
  // value that is stored.
  number &= 0xFFFF;
  WriteHalfwordField(Object_DirectID(button), _PanelChangeButton_panelNumber_fixedOffset_, number);
  const RAMReference keyboard = PanelChangeButton_Keyboard(button);
  const RAMReference panel = PanelOf(keyboard, number);
  // When the keyboard has no panel of this number, the button keeps its old image.
  if (Exists(panel)) Send(button, operation_SetImage, Arguments(Ask(panel, operation_ButtonImage).Value()));
  if (!Exists(keyboard)) return;
  // The panel was looked up by number above, so the native number can be set before the keyboard
  // switches.
  if (IsNative(panel)) Send(keyboard, operation_SetNativePanelNumber, Arguments(number));
  Send(keyboard, operation_SetPanelNumber, Arguments(number));
}

void PanelChangeButton_Tap(RAMReference button, RAMReference touchInput) {
  InheritedFrom(kPanelChangeButtonClass, button, operation_Tap, Arguments(touchInput.Value()));
  const RAMReference window = PanelChangeButton_ListWindow(button);
  const RAMReference keyboard = PanelChangeButton_Keyboard(button);
  const uint32_t number = PanelChangeButton_PanelNumber(button);
  if (OptionKeyDown()) {
    // An option tap without a list window ends here and does not switch the panel.
    if (!Exists(window)) return;
    const RAMReference list = ListViewOf(window);
    // Selects the row of the button's present number before the window comes up.
    if (Exists(list)) Send(list, operation_SetSelectedRow, Arguments(number));
    // The window already works for this button, so a second option tap simply closes it.
    if (Same(Ask(window, operation_Target), button)) {
      Send(window, operation_ShowOrHide);
    } else {
      // ShowOrHide toggles, so a window still open for another button is taken off the screen
      // first; otherwise the toggle would hide it instead of showing it for this one.
      if (Viewable_OnScreen(window)) Send(window, operation_Disappear);
      Send(window, operation_SetTarget, Arguments(button.Value()));
      Send(window, operation_ShowOrHide);
    }
    return;
  }
  // An ordinary tap also puts an open list away, whichever button it was opened for.
  if (Exists(window) && Viewable_OnScreen(window)) Send(window, operation_Disappear);
  if (!Exists(keyboard)) return;
  Send(keyboard, operation_SetPanelNumber, Arguments(number));
  // Unlike in SetPanelNumber, the test reads the keyboard's current panel, so it has to come after
  // the switch.
  if (IsNative(Keyboard_CurrentPanel(keyboard))) Send(keyboard, operation_SetNativePanelNumber, Arguments(number));
}

// The list knows only its window; the button is the target that PanelChangeButton_Tap gave that
// window.
void PanelChangeListView_TouchedObject(RAMReference list, uint32_t row) {
  const RAMReference window = Viewable_Superview(list);
  if (!Exists(window)) return;
  const RAMReference button = Ask(window, operation_Target);
  if (Is(button, kPanelChangeButtonClass)) PanelChangeButton_SetPanelNumber(button, row);
  // Sent even when the target is not a panel button, so touching a row closes the window in either
  // case.
  Send(window, operation_Hide);
}

namespace {

using namespace graphics_routines;
using keyboards_code_words::PanelChangeButtonCode;

// In slot order.
constexpr GraphicsRoutine kButtonOperations[] = {
    {operation_PanelNumber.Value(), PanelChangeButtonCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PanelChangeButton_PanelNumber(Ref(s)); }},
    {operation_SetPanelNumber.Value(), PanelChangeButtonCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PanelChangeButton_SetPanelNumber(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), PanelChangeButtonCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PanelChangeButton_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};
// The list view shares the button's code word range and continues at slot 3, so a new button
// operation needs a slot after it.
constexpr GraphicsRoutine kListOperations[] = {
    {operation_TouchedObject.Value(), PanelChangeButtonCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The row is the fourth argument word; the first three are not used here.
       PanelChangeListView_TouchedObject(Ref(s), W(a.words[3]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"PanelChangeButton_PanelNumber", PanelChangeButtonCode(0)},
    {"PanelChangeButton_SetPanelNumber", PanelChangeButtonCode(1)},
    {"PanelChangeButton_Tap", PanelChangeButtonCode(2)},
    {"PanelChangeListView_TouchedObject", PanelChangeButtonCode(3)},
};

}  // namespace

// Two classes are registered here, each from its own table, with one table of names for both.
void EnterPanelChangeButtonRoutines() {
  RegisterGraphicsRoutines(kButtonOperations);
  RegisterGraphicsRoutines(kListOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
