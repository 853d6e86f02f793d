// OrvikBusATKeyboard (1217): an AT keyboard (scan-code set 2) on the bus.
//   CanHandlePeripheral  a new keyboard for "ATKB" and "OBKB", else nil
//   ReinitializeClass  the class into iOrvikBusClients once
//   Attached       the client's, then real-time mode, the modifier word
//                  (0x100000 when it says "ATKB"), version 1, the system
//                  told a hardware keyboard is there, iConfirmSound played
//   Detached       the client's, then the system told it is gone
//   PeripheralRequest  a request whose byte 1 is 0x0E: 16 bytes read with
//                  command 2 (byte 0 the count n, codes in bytes 1 to n),
//                  the codes dispatched, the LEDs sent when a lock changed;
//                  a failed read drops the batch
//   SetMaximumBlockLength  the client's; below 8 to send or 16 to read,
//                  iOrvikbusKeyboardMayNotOperate is announced
//   ResetKeyboard, SetLedStatus, SetRepeatRate  command blocks of 8 bytes
//                  (0x4B, the count, the keyboard's bytes) with command 5
// Modifier word: 0x1 Scroll, 0x2 Num, 0x4 Caps Lock on; 0x8 Shift, 0x10
// Control, 0x20 Alt down; 0x100/0x200 left/right Shift, 0x400/0x800
// Control, 0x1000/0x2000 Alt; 0x8000 extended prefix; 0x10000, 0x20000,
// 0x40000 Scroll, Num, Caps Lock held; 0x80000 release prefix.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kOrvikBusATKeyboardClass{1217};
inline constexpr uint32_t kATKeyboardID = 0x41544B42;  // "ATKB"
inline constexpr uint32_t kOBKeyboardID = 0x4F424B42;  // "OBKB"

extern RAMReference iOrvikbusKeyboardMayNotOperate;

namespace at_keyboard {

inline constexpr uint32_t kScrollLock = 0x1;
inline constexpr uint32_t kNumLock = 0x2;
inline constexpr uint32_t kCapsLock = 0x4;
inline constexpr uint32_t kShift = 0x8;
inline constexpr uint32_t kControl = 0x10;
inline constexpr uint32_t kAlt = 0x20;
inline constexpr uint32_t kExtended = 0x8000;
inline constexpr uint32_t kRelease = 0x80000;
inline constexpr uint32_t kIdentifiesAsATKB = 0x100000;

// The character of the system's 8-bit set for a scan code, 0 for none.
uint8_t ConvertScanToOrvik8Bit(uint8_t scanCode, uint32_t modifiers);
// Walks the codes, following the modifiers in `m`; each character a press
// gives goes to `key`.
void DispatchATKeys(std::span<const uint8_t> codes, uint32_t& m, const std::function<void(uint8_t)>& key);
// The 8 bytes of a keyboard command block.
std::array<uint8_t, 8> CommandBlock(std::span<const uint8_t> keyboardBytes);

}  // namespace at_keyboard

void OrvikBusATKeyboard_PeripheralRequest(RAMReference self, Address request, uint32_t length);
void OrvikBusATKeyboard_SetLedStatus(RAMReference self, uint32_t leds);
void InstallOrvikBusATKeyboardRoutines();
