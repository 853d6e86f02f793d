/*
 * Gathers the registration of the keyboard classes behind one call, which runs each class's own
 * Enter function and then registers the named variables they share.
 */
#include "ViewSystem/Keyboards/KeyboardsRoutines.h"

#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Keyboards/AlphabetPanel.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/Keyboards/KeyboardGadget.h"
#include "ViewSystem/Keyboards/LabelMaker.h"
#include "ViewSystem/Keyboards/PanelChangeButton.h"
#include "ViewSystem/Keyboards/StyleChoiceBox.h"
#include "ViewSystem/Keyboards/TextStyleWindow.h"

namespace {

// Each row holds the variable's address, not its value, so it refers to whatever the variable
// holds later.
const ImageIndexical kIndexicals[] = {
    {"iKeyboardCompositionTable", &iKeyboardCompositionTable},
    {"iTypeKeySound", &iTypeKeySound},
    {"iBuiltInKeyboard", &iBuiltInKeyboard},
    {"iKeyboardGadget", &iKeyboardGadget},
    {"iKbdGadgetImage", &iKbdGadgetImage},
    {"iEditTextStyle", &iEditTextStyle},
    {"iTextStyleWindow", &iTextStyleWindow},
};

}  // namespace

// A class added to this group needs its Enter call here, or its routines are not registered along
// with the others.
void EnterKeyboardsRoutines() {
  EnterKeyboardRoutines();
  EnterInputPanelRoutines();
  EnterAlphabetPanelRoutines();
  EnterKeyboardGadgetRoutines();
  EnterPanelChangeButtonRoutines();
  EnterStyleChoiceBoxRoutines();
  EnterLabelMakerRoutines();
  EnterTextStyleWindowRoutines();
  RegisterImageIndexicals(kIndexicals);
}
