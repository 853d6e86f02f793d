// The on-screen keyboard a text field opens and hides: a field asking for
// one (0x01000000) shows its default keyboard when it is activated and no
// hardware keyboard is present, and the keyboard on screen starts from the
// field's text: its state cleared, its capitals set from the field's flags
// and the character before the selection as the one typed last. The
// keyboard is reached by number only; it lives in a higher layer.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kFieldTakesCapsState = 0x1000;
inline constexpr uint32_t kFieldAsksForCapital = 0x8000;
inline constexpr uint32_t kFieldShowsKeyboard = 0x01000000;

// The field's default keyboard when it exists and is on the screen, else nil.
RAMReference TextField_KeyboardOnScreen(RAMReference field);

// Shows the default keyboard when no hardware keyboard is present and it
// is not on the screen already.
void TextField_ActivateKeyboard(RAMReference field);

// With the don't-dirty level suspended: the keyboard shown when the field
// asks for it; the keyboard on screen set up for the field's text; the
// selection revealed in every case.
void TextField_ActivateInitialKeyboard(RAMReference field);

// An empty field with its keyboard on screen sets the keyboard up again.
void TextField_CheckKeyboardState(RAMReference field);

// Suspends the don't-dirty level for its lifetime, where the view system
// has entered the pair.
class DontDirtySuspended {
 public:
  DontDirtySuspended();
  ~DontDirtySuspended();
  DontDirtySuspended(const DontDirtySuspended&) = delete;
  DontDirtySuspended& operator=(const DontDirtySuspended&) = delete;

 private:
  bool entered_;
  ArgumentWord level_;
};
