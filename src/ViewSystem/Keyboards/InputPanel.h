// InputPanel (class 704): the part of a keyboard that shows keys and turns
// touches on them into characters for its keyboard. Boxes of keys are
// relative to the top left of the panel's content box. The mode word
// (kbdFlags): 0x0010 shift, 0x0020 shift lock (with 0x0010), 0x0040 the keys
// were drawn since the panel was shown, 0x2000 option; Mode and SetMode see
// it masked with 0x77FF, the stored bits 0x8800 kept.
//
// Special key i (from 1) takes its box from elements 4i-3 to 4i of boxList
// (left, top, right, bottom) and its type and character from element i of
// typeList and dataList. Types and codes: 0 shift (24), 1 hide (21), 2 a
// character key (its data), 3 expand (27; 1 when the touch began with the
// option key down or the text selection window is up), 4 recognition (26).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kInputPanelClass{704};
inline constexpr ClassNumber kPanelCharactersClass{2396};

inline constexpr uint16_t kShiftModeBit = 0x0010;
inline constexpr uint16_t kShiftLockModeBit = 0x0020;
inline constexpr uint16_t kKeysDrawnModeBit = 0x0040;
inline constexpr uint16_t kOptionModeBit = 0x2000;
inline constexpr uint16_t kModeMask = 0x77FF;
inline constexpr uint16_t kStoredModeBits = 0x8800;

inline constexpr uint16_t kShiftKeyCode = 24;
inline constexpr uint16_t kHideKeyCode = 21;
inline constexpr uint16_t kExpandKeyCode = 27;
inline constexpr uint16_t kAddWordKeyCode = 1;
inline constexpr uint16_t kRecognitionKeyCode = 26;
// The most key touches one pass collects for its keyboard.
inline constexpr uint32_t kMostKeysInABatch = 16;

// The click of a key (nil: none).
extern RAMReference iTypeKeySound;

struct KeyDescription {
  Box box;
  int16_t type;
  int16_t data;
};

// Whether the touch being handled began with the option key down.
bool StartedWithOptionKey();

RAMReference InputPanel_Keyboard(RAMReference panel);
uint16_t InputPanel_Mode(RAMReference panel);
void InputPanel_SetMode(RAMReference panel, uint32_t mode);
// The stored word, with the bits Mode does not show.
uint16_t InputPanel_StoredFlags(RAMReference panel);
// InternalMode of the panel: its own when it answers it, else 1.
uint32_t InputPanel_InternalMode(RAMReference panel, bool useLiveOptionKey);

// Special key `index` (from 1); false beyond numberOfSpecialKeys.
bool GetKeyDescription(KeyDescription* description, RAMReference panel, uint32_t index);
// The code of the special key under the dot (relative to the content box),
// its box inset by 2 pixels; 0 when none, or of a type that gives none.
uint32_t HitTestSpecialKeys(RAMReference panel, const Dot& dot, Box* box);
// The code of the key under the dot (in the panel's superview's terms), its
// box in the same terms; 0 outside the content box or on no key.
uint32_t HitTestKey(RAMReference panel, const Dot& dot, Box* box);
// The character of ordinary key `index` (from 0) in the characters of the
// mode (1 plain, 2 shifted); 0 when the panel has none there.
uint16_t PanelCharacterAt(RAMReference panel, uint32_t mode, uint32_t index);

// The background, then the key tops of the internal mode, at the panel's
// image origin; the keys count as drawn from then on.
void InputPanel_DrawKeys(RAMReference panel);
// The keys shown pressed, inverted within the current clip.
void InputPanel_DrawHighlight(RAMReference panel);
void InputPanel_Shift(RAMReference panel);
void InputPanel_KeyTyped(RAMReference panel, uint16_t character);
void InputPanel_AboutToShow(RAMReference panel);
void InputPanel_AboutToHide(RAMReference panel);
RAMReference InputPanel_Touch(RAMReference panel, RAMReference touch);

std::span<const SystemMethod> InputPanelOperations();
void EnterInputPanelRoutines();
