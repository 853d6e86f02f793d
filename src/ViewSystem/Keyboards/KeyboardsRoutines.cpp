#include "ViewSystem/Keyboards/KeyboardsRoutines.h"

#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Keyboards/AlphabetPanel.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/Keyboard.h"

namespace {

const ImageIndexical kIndexicals[] = {
    {"iKeyboardCompositionTable", &iKeyboardCompositionTable},
    {"iTypeKeySound", &iTypeKeySound},
    {"iBuiltInKeyboard", &iBuiltInKeyboard},
};

}  // namespace

void EnterKeyboardsRoutines() {
  EnterKeyboardRoutines();
  EnterInputPanelRoutines();
  EnterAlphabetPanelRoutines();
  RegisterImageIndexicals(kIndexicals);
}
