#include "ViewSystem/Keyboards/KeyboardsRoutines.h"

#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Keyboards/Keyboard.h"

namespace {

const ImageIndexical kIndexicals[] = {
    {"iKeyboardCompositionTable", &iKeyboardCompositionTable},
};

}  // namespace

void EnterKeyboardsRoutines() {
  EnterKeyboardRoutines();
  RegisterImageIndexicals(kIndexicals);
}
