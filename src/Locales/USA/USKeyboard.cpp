/*
 * Keeps a keyboard's switch controls in step with its current panel. Two flags in the keyboard
 * object drive this: one says whether the pair of panel switch controls shows now, the other
 * whether that was chosen through the switch operation. Setting a panel may turn the first flag on
 * by itself, and hiding the keyboard sets it back to the chosen value. Each change of panel or
 * choice ends by placing the controls anew in the current panel.
 */
#include "Locales/USA/USKeyboard.h"

#include "Locales/USA/USLocaleCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace us_locale_code_words;

namespace {

constexpr FlagPlace kShowingPlace{_USKeyboard_switchControlShowing_fixedOffset_};
constexpr FlagPlace kChosenPlace{_USKeyboard_switchControlChosen_fixedOffset_};
constexpr uint32_t kFirstSwitchingPanel = 3;

bool Flag(RAMReference keyboard, FlagPlace place) {
  return ReadBitField(keyboard, place.offset, place.AccessorBit()) != 0;
}
void SetFlag(RAMReference keyboard, FlagPlace place, bool on) {
  WriteBitField(keyboard, place.offset, place.AccessorBit(), on ? 1 : 0);
}
uint32_t Inherited(RAMReference keyboard, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kUSKeyboardClass, keyboard.Value(), operation, arguments));
}
RAMReference Control(RAMReference keyboard, uint32_t offset) { return ReadReferenceField(keyboard, offset); }
// A control without a superview is left alone, so hiding twice does no harm.
void Hide(RAMReference control) {
  if (Exists(control) && Exists(Viewable_Superview(control))) Viewable_Unlink(control);
}
void ShowIn(RAMReference control, RAMReference container) {
  if (Exists(control) && Exists(container)) Viewable_SwitchContainer(control, container);
}

}  // namespace

// Character sets 0, 1 and 3 keep the keyboard's own base panel, while the others have a fixed one.
// Set 4 gives panel 3, which is high enough to bring up the switch controls in
// USKeyboard_SetPanelNumber; an unknown set gives panel 1.
uint32_t USKeyboardPanelForCharacterSet(uint32_t characterSet, uint32_t basePanel) {
  switch (characterSet) {
    case 0:
    case 1:
    case 3: return basePanel;
    case 2: return 2;
    case 4: return 3;
    default: return 1;
  }
}

bool USKeyboard_SwitchControlShowing(RAMReference keyboard) { return Flag(keyboard, kShowingPlace); }
bool USKeyboard_SwitchControlChosen(RAMReference keyboard) { return Flag(keyboard, kChosenPlace); }

RAMReference USKeyboard_ControlContainer(RAMReference keyboard) { return Keyboard_CurrentPanel(keyboard); }

void USKeyboard_ShowSwitchControls(RAMReference keyboard, bool on) {
  const RAMReference simple = Control(keyboard, us_keyboard_fields::kSimpleKeyboardControl);
  const RAMReference first = Control(keyboard, us_keyboard_fields::kPanelSwitchControl);
  const RAMReference second = Control(keyboard, us_keyboard_fields::kSecondPanelSwitchControl);
  // The container is whatever panel is current at the call, so this must run again after a panel
  // change or the controls stay in the former panel.
  const RAMReference container = USKeyboard_ControlContainer(keyboard);
  if (on) {
    Hide(simple);
    Hide(first);
    Hide(second);
    ShowIn(first, container);
    ShowIn(second, container);
  } else {
    // The simple control is taken out even though it is to show, so that it is placed afresh in
    // the current panel.
    Hide(simple);
    ShowIn(simple, container);
    Hide(first);
    Hide(second);
  }
}

void USKeyboard_SetSwitchPanelControl(RAMReference keyboard, bool on) {
  SetFlag(keyboard, kShowingPlace, on);
  // Setting both flags makes the choice outlast hiding, since USKeyboard_AboutToHide copies this
  // one over the showing flag.
  SetFlag(keyboard, kChosenPlace, on);
  USKeyboard_ShowSwitchControls(keyboard, on);
}

void USKeyboard_SetPanelNumber(RAMReference keyboard, uint32_t panel) {
  // The inherited method has to come first, because the controls below go into the panel that is
  // current once it has run.
  Inherited(keyboard, operation_SetPanelNumber, Arguments(panel & 0xFFFF));
  // Only the showing flag is set, so this lasts until the keyboard hides. A later change to a
  // lower panel does not clear it: after panel 3, panel 1 still shows the pair.
  if (panel >= kFirstSwitchingPanel) SetFlag(keyboard, kShowingPlace, true);
  USKeyboard_ShowSwitchControls(keyboard, USKeyboard_SwitchControlShowing(keyboard));
}

void USKeyboard_SetInputCharacterSet(RAMReference keyboard, uint32_t characterSet) {
  const uint32_t base = Send(keyboard, operation_NativePanelNumber) & 0xFFFF;
  // Sent as an operation rather than called directly, so the keyboard's own method for it runs and
  // the controls follow the new panel.
  Send(keyboard, operation_SetPanelNumber, USKeyboardPanelForCharacterSet(characterSet, base));
}

void USKeyboard_AboutToHide(RAMReference keyboard) {
  // Only the flag changes here; the controls themselves move at the next
  // USKeyboard_ShowSwitchControls. After panel 3 without a choice, the flag goes from true back to
  // false.
  SetFlag(keyboard, kShowingPlace, USKeyboard_SwitchControlChosen(keyboard));
  Inherited(keyboard, operation_AboutToHide);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return USKeyboard_AboutToHide(Ref(s)), 0; },
     "USKeyboard_AboutToHide"},
    {operation_SwitchToSimpleKeyboard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return USKeyboard_SetSwitchPanelControl(Ref(s), false), 0; },
     "USKeyboard_SwitchToSimpleKeyboard"},
    {operation_SetPanelNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return USKeyboard_SetPanelNumber(Ref(s), W(a.words[0]) & 0xFFFF), 0; },
     "USKeyboard_SetPanelNumber"},
    {operation_SetInputCharacterSet.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return USKeyboard_SetInputCharacterSet(Ref(s), W(a.words[0]) & 0xFFFF), 0;
     },
     "USKeyboard_SetInputCharacterSet"},
    {operation_SetSwitchPanelControl.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte decides, so 0x100 counts as off.
       return USKeyboard_SetSwitchPanelControl(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "USKeyboard_SetSwitchPanelControl"},
};
// Built from the same array and first number as the installation below, so the two must change
// together.
constexpr auto kEntries = MethodEntries(kMethods, kUSKeyboardFirst);

}  // namespace

std::span<const SystemMethod> USKeyboardOperations() { return kEntries; }
void InstallUSKeyboardRoutines() { InstallMethods(kMethods, kUSKeyboardFirst); }
