// The host's virtual key codes, as key-down messages carry them in their
// code: the desktop's own numbering, so that the simulator's translation
// tables read as they do on the desktop. The SDL back end maps its key
// symbols onto these; letters and digits are their upper-case characters.
#pragma once

#include <cstdint>

namespace Host {

inline constexpr uint32_t kVirtualKeyTab = 0x09;
inline constexpr uint32_t kVirtualKeyReturn = 0x0D;  // with kExtendedKeyFlag: the keypad's Enter
inline constexpr uint32_t kVirtualKeyEscape = 0x1B;
inline constexpr uint32_t kVirtualKeyPageUp = 0x21;
inline constexpr uint32_t kVirtualKeyPageDown = 0x22;
inline constexpr uint32_t kVirtualKeyEnd = 0x23;
inline constexpr uint32_t kVirtualKeyHome = 0x24;
inline constexpr uint32_t kVirtualKeyLeft = 0x25;
inline constexpr uint32_t kVirtualKeyUp = 0x26;
inline constexpr uint32_t kVirtualKeyRight = 0x27;
inline constexpr uint32_t kVirtualKeyDown = 0x28;
inline constexpr uint32_t kVirtualKeyInsert = 0x2D;
inline constexpr uint32_t kVirtualKeyDelete = 0x2E;
inline constexpr uint32_t kVirtualKeyF1 = 0x70;
inline constexpr uint32_t kVirtualKeyF2 = 0x71;
inline constexpr uint32_t kVirtualKeyF12 = 0x7B;

}  // namespace Host
