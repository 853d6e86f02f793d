// JapaneseInputPanel (class 2604, provisional): the mixin of the Japanese
// keyboard's panels. Typed keys go into the input buffer at its caret, a
// key that the keyboard's composition table joins with the character
// before it replacing that character; a delete removes the pending key or
// the character before the caret.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kJapaneseInputPanelClass{2604};

// The key codes the Japanese input gives a meaning.
inline constexpr uint16_t kOptionExpandKey = 1;
inline constexpr uint16_t kDeleteKey = 8;
inline constexpr uint16_t kReturnKey = 13;
inline constexpr uint16_t kRecognitionKey = 26;
inline constexpr uint16_t kEscapeKey = 27;
inline constexpr uint16_t kArrowLeftKey = 28;
inline constexpr uint16_t kArrowRightKey = 29;
inline constexpr uint16_t kSpaceKey = 32;

// The mode flags that make a Japanese panel type katakana: shift, and the
// option key held (which also picks the status images' alternates).
inline constexpr uint32_t kShiftModeFlag = 0x10;
inline constexpr uint32_t kOptionModeFlag = 0x2000;

// The input buffer's state as the panels and the keyboard read it.
bool JapaneseInput_BufferHasCharacters();
bool JapaneseInput_BufferConverting();
// A conversion in progress is accepted whole, as typing does.
void JapaneseInput_AcceptWhileConverting();
// The characters put in place of the buffer's range, at its caret.
void JapaneseInput_ReplaceInBuffer(uint32_t start, uint32_t length, const char16_t* characters, uint32_t count);

// A status image as the panel draws it: the image (or its alternate while
// the option key is held) centred on its special key, on the screen.
struct StatusImage {
  RAMReference image;
  Dot centre;
};
// The status images of the buffer's state: none while it is empty, the
// input status's while it holds text, the converting status's while it
// converts.
std::vector<StatusImage> JapaneseInputPanel_StatusImages(RAMReference panel);
// Draws them (draw) or marks their boxes for the next redraw.
void JapaneseInputPanel_DrawSpecialKeys(RAMReference panel, bool draw);
// What every Japanese panel does for the mode and for its keys, around the
// inherited operation of its class.
void JapaneseInputPanel_SetMode(RAMReference panel, ClassNumber kind, const ArgumentWords& arguments);
void JapaneseInputPanel_DrawKeys(RAMReference panel, ClassNumber kind, const ArgumentWords& arguments);

// The mixin's way into the buffer: the keys that the caller's panel typed,
// answering the count handled.
uint32_t JapaneseInputPanel_AppendCharacters(RAMReference panel, const uint16_t* keys, uint32_t count);

void InstallJapaneseInputPanelRoutines();
