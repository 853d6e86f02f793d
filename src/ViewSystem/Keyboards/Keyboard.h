// Keyboard (class 90): a gadget window that shows one of its input panels
// (inputPanelList, numbered from 1) and types the characters its keys give
// into the current typing target. A character may join the one typed before
// it (compositionBuffer) into one through the composition table
// (iKeyboardCompositionTable): `e` then the acute accent types `é`, whether
// the two come in one batch or one at a time (then the target retypes its
// last character). Runs of characters go to the target through
// TypeKeysWithRejection, so a refused character is consumed with a honk.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kKeyboardClass{90};
inline constexpr ClassNumber kKeyboardCompositionTableClass{2395};

// The table's entries (6 bytes each, big-endian), read in place.
struct CompositionTableEntry {
  uint16_t firstInput, secondInput, output;
  friend bool operator==(const CompositionTableEntry&, const CompositionTableEntry&) = default;
};
inline constexpr uint32_t kCompositionTableEntrySize = 6;
inline constexpr uint16_t kCompositionTableEnd = 0xFFFF;

// The entries the table's extra data holds (whole entries only).
uint32_t CompositionTable_Count(RAMReference table);
CompositionTableEntry CompositionTable_At(RAMReference table, uint32_t index);
// The output for the pair in the table, 0 for none. The walk stops at the
// end entry or at the last whole entry, whichever comes first, so a table
// without its end mark is never read past.
uint16_t ComposeKeysIn(RAMReference table, uint16_t first, uint16_t second);

// The table shared by the keyboards.
extern RAMReference iKeyboardCompositionTable;
// The keyboard built into the system, with its four alphabet panels.
extern RAMReference iBuiltInKeyboard;

// The bits of the keyboard's flag byte.
enum class KeyboardFlag : uint32_t { kAccessoryEnabled, kHardwareKeyboardPresent, kCapsRequest, kBlankSetCaps, kLastPeriod };
bool Keyboard_Flag(RAMReference keyboard, KeyboardFlag flag);
void Keyboard_SetFlag(RAMReference keyboard, KeyboardFlag flag, bool on);

uint16_t Keyboard_CompositionBuffer(RAMReference keyboard);
void Keyboard_SetCompositionBuffer(RAMReference keyboard, uint16_t character);
uint16_t Keyboard_PanelNumber(RAMReference keyboard);
RAMReference Keyboard_CurrentPanel(RAMReference keyboard);

uint16_t Keyboard_ComposeKeys(RAMReference keyboard, uint16_t first, uint16_t second);
void Keyboard_ClearState(RAMReference keyboard);
void Keyboard_SetCapsRequest(RAMReference keyboard, bool flag);
uint32_t Keyboard_TypeOutCharacters(RAMReference keyboard, uint32_t count, const uint16_t* characters);
uint32_t Keyboard_InputCharacters(RAMReference keyboard, uint32_t count, const uint16_t* characters);
RAMReference Keyboard_PanelNumber2PanelObject(RAMReference keyboard, uint32_t number);
void Keyboard_SetPanelNumber(RAMReference keyboard, uint32_t number);
// Where typing goes: the typing target, else a shown accessory, else what
// the screen chooses, else the screen.
RAMReference Keyboard_TypeOutTarget(RAMReference keyboard);
bool Keyboard_CanAccept(RAMReference keyboard, RAMReference object, void* dot);
void Keyboard_Appear(RAMReference keyboard);
void Keyboard_Disappear(RAMReference keyboard);

std::span<const SystemMethod> KeyboardOperations();
void EnterKeyboardRoutines();
