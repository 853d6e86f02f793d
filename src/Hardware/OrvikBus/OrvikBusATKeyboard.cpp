/*
 * Turns the scan codes of an AT keyboard on the bus into characters in the system's key queue, and
 * sends the keyboard its LED, repeat-rate and reset commands. A peripheral request leads to a read
 * of up to 16 bytes; DispatchATKeys walks the codes, tracking modifier keys, locks and prefixes in
 * one word, and looks up each press in a table picked from that word. The word is kept in a field
 * of the client between batches, so a sequence split across two reads is still understood.
 * Commands go out through WriteBlock as 8-byte blocks.
 */
#include "Hardware/OrvikBus/OrvikBusATKeyboard.h"

#include "Hardware/OrvikBus/OrvikBus.h"
#include "Hardware/OrvikBus/OrvikBusCharacters.h"
#include "Hardware/OrvikBus/OrvikBusClient.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Input/KeyInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "OrvikBusATKeyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// While this is nil or refers to no object, SetMaximumBlockLength skips the announcement; the rest
// of its work is still done.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikbusKeyboardMayNotOperate;

namespace at_keyboard {

namespace {

using Table = std::array<uint8_t, 0x69>;

// The scan code itself is the index, and 0 means the key gives no character. The tables of this
// type must agree entry for entry, since the modifiers only choose which one is read: code 0x1C
// gives 0x61 here and 0x41 in the shifted table.
constexpr Table kUnshiftedScanCodes = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x60, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x31, 0x00, 0x00, 0x00, 0x7A, 0x73, 0x61, 0x77, 0x32, 0x00,
    0x00, 0x63, 0x78, 0x64, 0x65, 0x34, 0x33, 0x00, 0x00, 0x20, 0x76, 0x66, 0x74, 0x72, 0x35, 0x00,
    0x00, 0x6E, 0x62, 0x68, 0x67, 0x79, 0x36, 0x00, 0x00, 0x00, 0x6D, 0x6A, 0x75, 0x37, 0x38, 0x00,
    0x00, 0x2C, 0x6B, 0x69, 0x6F, 0x30, 0x39, 0x00, 0x00, 0x2E, 0x2F, 0x6C, 0x3B, 0x70, 0x2D, 0x00,
    0x00, 0x00, 0x27, 0x00, 0x5B, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x5D, 0x00, 0x5C, 0x00, 0x00,
    0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00};

constexpr Table kShiftedScanCodes = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x7E, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x51, 0x21, 0x00, 0x00, 0x00, 0x5A, 0x53, 0x41, 0x57, 0x40, 0x00,
    0x00, 0x43, 0x58, 0x44, 0x45, 0x24, 0x23, 0x00, 0x00, 0x20, 0x56, 0x46, 0x54, 0x52, 0x25, 0x00,
    0x00, 0x4E, 0x42, 0x48, 0x47, 0x59, 0x5E, 0x00, 0x00, 0x00, 0x4D, 0x4A, 0x55, 0x26, 0x2A, 0x00,
    0x00, 0x3C, 0x4B, 0x49, 0x4F, 0x29, 0x28, 0x00, 0x00, 0x3E, 0x3F, 0x4C, 0x3A, 0x50, 0x5F, 0x00,
    0x00, 0x00, 0x22, 0x00, 0x7B, 0x2B, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x7D, 0x00, 0x7C, 0x00, 0x00,
    0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00};

// Reached only while Shift is up, because the lookup tests Shift first; Control then wins over Alt
// and Num Lock.
constexpr Table kControlScanCodes = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x13, 0x01, 0x17, 0x00, 0x00,
    0x00, 0x03, 0x18, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00, 0x20, 0x16, 0x06, 0x14, 0x12, 0x00, 0x00,
    0x00, 0x0E, 0x02, 0x00, 0x07, 0x19, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x15, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x0B, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x10, 0x1F, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x1D, 0x00, 0x1C, 0x00, 0x00,
    0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00};

constexpr Table kAltScanCodes = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xB4, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0xA1, 0x00, 0x00, 0x00, 0xE0, 0xDF, 0xE5, 0xEB, 0x80, 0x00,
    0x00, 0xE7, 0xE4, 0xF0, 0xE9, 0xA5, 0xA3, 0x00, 0x00, 0x20, 0xFE, 0xEF, 0xED, 0xEA, 0xA2, 0x00,
    0x00, 0xF1, 0xF5, 0xF3, 0xEC, 0xE1, 0xA7, 0x00, 0x00, 0x00, 0xE2, 0xF4, 0xFC, 0xB6, 0x86, 0x00,
    0x00, 0xE3, 0xF6, 0xEE, 0xF8, 0xBA, 0xAA, 0x00, 0x00, 0xFB, 0xF7, 0xF2, 0xFA, 0xF9, 0xFD, 0x00,
    0x00, 0x00, 0xE6, 0x00, 0x83, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x81, 0x00, 0xAB, 0x00, 0x00,
    0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00};

// Needs Shift and Alt together. Control is not looked at once Shift is down, so holding it as well
// changes nothing.
constexpr Table kShiftedAltScanCodes = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xAF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0xB7, 0x00, 0x00, 0x00, 0xC0, 0xB5, 0xC5, 0xCB, 0x87, 0x00,
    0x00, 0xC7, 0xC4, 0xD0, 0xC9, 0xA4, 0x85, 0x00, 0x00, 0x20, 0xDE, 0xCF, 0xCD, 0xCA, 0xAC, 0x00,
    0x00, 0xD1, 0xD5, 0xD3, 0xCC, 0xC1, 0xB8, 0x00, 0x00, 0x00, 0xC2, 0xD4, 0xDC, 0xA8, 0xB0, 0x00,
    0x00, 0xC3, 0xD6, 0xCE, 0xD8, 0xA9, 0xAE, 0x00, 0x00, 0xDB, 0xBF, 0xD2, 0xDA, 0xD9, 0xDD, 0x00,
    0x00, 0x00, 0xC6, 0x00, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x82, 0x00, 0xBB, 0x00, 0x00,
    0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00};

// The unshifted table with Num Lock's entries in place.
constexpr Table MakeNumLockScanCodes() {
  // Starting from a copy means an edit to the unshifted table carries over to every key not listed
  // below. Index 0x3A, for one, goes from 0x6D to 0x30, while 0x1C keeps 0x61.
  Table t = kUnshiftedScanCodes;
  constexpr std::pair<uint8_t, uint8_t> changes[] = {
      {0x2A, 0xB1}, {0x2B, 0xB9}, {0x2C, 0xBD}, {0x2D, 0xBC}, {0x31, 0xA6}, {0x32, 0xD7}, {0x33, 0xB3},
      {0x34, 0xB2}, {0x35, 0xBE}, {0x3A, 0x30}, {0x3B, 0xB9}, {0x3C, 0x34}, {0x42, 0x32}, {0x43, 0x35},
      {0x44, 0x36}, {0x45, 0x2A}, {0x4B, 0x33}, {0x4C, 0x2B}, {0x4D, 0x2D}};
  for (auto [index, value] : changes) t[index] = value;
  return t;
}
constexpr Table kNumLockScanCodes = MakeNumLockScanCodes();

using KeypadTable = std::array<uint8_t, 22>;
// Indexed by scan code less 0x69, like the table after it, and the two must stay the same length.
// Code 0x75 is index 12: 0x38 here with Num Lock on, 0x1E from kKeypadCodes with it off.
constexpr KeypadTable kNumLockCodes = {0x31, 0x00, 0x34, 0x37, 0x00, 0x00, 0x00, 0x30, 0x2E, 0x32, 0x35,
                                       0x36, 0x38, 0x1B, 0x00, 0x00, 0x2B, 0x33, 0x2D, 0x2A, 0x39, 0x00};
constexpr KeypadTable kKeypadCodes = {0x0B, 0x00, 0x1C, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00,
                                      0x1D, 0x1E, 0x1B, 0x00, 0x00, 0x2B, 0x0C, 0x2D, 0x2A, 0x0E, 0x00};
// The first code past the main tables. With the 22 keypad entries the covered codes end at 0x7E,
// which is where the range check in ConvertScanToOrvik8Bit comes from.
constexpr uint8_t kKeypadStart = 0x69;
constexpr uint8_t kExtendedNothing = 0x13;  // the keypad's '*' after a prefix

// The bits of one side of a paired key: own is set while this side is held, partner while the
// other side is, and shared while either is down.
struct ModifierKey {
  uint32_t own, partner, shared;
};

}  // namespace

// Picks a table by a fixed precedence: Shift (with or without Alt), Control, Alt, then Num Lock.
// Codes from 0x69 up ignore that choice and use the keypad tables, where only the extended prefix
// and Num Lock count.
uint8_t ConvertScanToOrvik8Bit(uint8_t s, uint32_t m) {
  // 0x7F is 0x69 + 22, so this one test keeps both the main and the keypad index in bounds.
  if (s >= 0x7F) return 0;
  const Table* table = &kUnshiftedScanCodes;
  if (m & kShift) {
    table = (m & kAlt) ? &kShiftedAltScanCodes : &kShiftedScanCodes;
  } else if (m & kControl) {
    table = &kControlScanCodes;
  } else if (m & kAlt) {
    table = &kAltScanCodes;
  } else if (m & kNumLock) {
    table = &kNumLockScanCodes;
  }
  uint8_t c = 0;
  if (s < kKeypadStart) {
    c = (*table)[s];
  } else {
    const uint8_t i = uint8_t(s - kKeypadStart);
    // After a prefix Num Lock is disregarded: 0x75 gives 0x1E whether the lock is on or off.
    if (m & kExtended) {
      c = i == kExtendedNothing ? 0 : kKeypadCodes[i];
    } else {
      c = (m & kNumLock) ? kNumLockCodes[i] : kKeypadCodes[i];
    }
  }
  // Flipping bit 0x20 swaps the case of ASCII letters, so Shift with Caps Lock gives lower case:
  // 0x41 becomes 0x61. Digits, control codes and characters from 0x80 up are left alone.
  if ((m & kCapsLock) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
  return c;
}

// All state is in `m`, so a caller must pass the same word back for the next batch. Only presses
// reach `key`; a key that repeats while held calls it again each time.
void DispatchATKeys(std::span<const uint8_t> codes, uint32_t& m, const std::function<void(uint8_t)>& key) {
  for (const uint8_t b : codes) {
    // Both prefixes are read before the switch, since they describe the byte now in hand and are
    // cleared after it.
    const bool release = (m & kRelease) != 0;
    const bool extended = (m & kExtended) != 0;
    const auto modifier = [&](ModifierKey k) {
      if (!release) {
        m |= k.own | k.shared;
      } else {
        m &= ~k.own;
        // The shared bit goes only when the other side is up too. With both Shifts held, m has
        // 0x308; releasing the left one leaves 0x208, and Shift still applies.
        if ((m & k.partner) == 0) m &= ~k.shared;
      }
    };
    // The held bit is what tells a first press from its repeats, so it is set even when mayToggle
    // is false. A release clears it and leaves the lock as it is.
    const auto lock = [&](uint32_t held, uint32_t lockBit, bool mayToggle) {
      // A key held down repeats its press: only the first press toggles.
      if (!release && (m & held) == 0 && mayToggle) m ^= lockBit;
      if (release) {
        m &= ~held;
      } else {
        m |= held;
      }
    };
    switch (b) {
      case 0xE0:
      case 0xE1:
        m |= kExtended;
        break;
      case 0xF0:
      case 0xF8:
        m |= kRelease;
        break;
      case 0x12:
        modifier({0x100, 0x200, kShift});
        break;
      case 0x59:
        modifier({0x200, 0x100, kShift});
        break;
      case 0x14:
        // The same code serves both sides, and the prefix marks the right one. For E0 F0 14 both
        // prefix bits are set when 14 arrives, so 0x800 is cleared and not 0x400.
        modifier(extended ? ModifierKey{0x800, 0x400, kControl} : ModifierKey{0x400, 0x800, kControl});
        break;
      case 0x11:
        modifier(extended ? ModifierKey{0x2000, 0x1000, kAlt} : ModifierKey{0x1000, 0x2000, kAlt});
        break;
      case 0x58:
        lock(0x40000, kCapsLock, true);
        break;
      case 0x7E:
        lock(0x10000, kScrollLock, true);
        break;
      case 0x77:
        // The pause sequence sends it after a right Control: no toggle then.
        lock(0x20000, kNumLock, (m & 0x800) == 0);
        break;
      default:
        if (!release) {
          const uint8_t c = ConvertScanToOrvik8Bit(b, m);
          if (c != 0) key(c);
        }
        break;
    }
    // A prefix lasts until the next ordinary code. A release prefix leaves the extended bit
    // standing, which lets E0 F0 be followed by the key; an extended prefix clears a pending
    // release, so the order matters.
    if (b != 0xF0 && b != 0xF8) {
      m &= ~kRelease;
      if (b != 0xE0 && b != 0xE1) m &= ~kExtended;
    }
  }
}

// Byte 1 takes the full count while only six bytes fit after it, so pass six at most. Setting the
// Caps Lock LED gives 4B 02 ED 04 and four zeros.
std::array<uint8_t, 8> CommandBlock(std::span<const uint8_t> keyboardBytes) {
  std::array<uint8_t, 8> block{};
  block[0] = 0x4B;
  block[1] = uint8_t(keyboardBytes.size());
  for (size_t i = 0; i < keyboardBytes.size() && i + 2 < block.size(); ++i) block[i + 2] = keyboardBytes[i];
  return block;
}

}  // namespace at_keyboard

namespace {

constexpr uint32_t kModifiersField = _OrvikBusATKeyboard_keyModifiers_fixedOffset_;
constexpr uint8_t kWriteCommand = 5;
constexpr uint8_t kReadCommand = 2;
constexpr uint8_t kScanCodesRequest = 0x0E;

bool Present(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The block is built in host memory and copied to a locked buffer in the board's memory, whose
// address the write operation takes.
void WriteBlock(RAMReference self, std::span<const uint8_t> keyboardBytes) {
  const std::array<uint8_t, 8> block = at_keyboard::CommandBlock(keyboardBytes);
  const Address buffer = NewLockedBufferWithoutReferences(8);
  for (uint32_t i = 0; i < 8; ++i) Board::Store8(buffer + i, block[i]);
  // The failure is caught so that the buffer is destroyed first, and then raised again for the
  // caller.
  const RAMReference failure =
      Try([&] { ObjectMethod(self.Value(), orvik_bus_client_operations::kWritePeripheral, Arguments(kWriteCommand, buffer.Value(), 8u)); });
  DestroyLockedBuffer(buffer);
  if (!failure.IsNil()) Fail(failure);
}

uint32_t Modifiers(RAMReference self) { return ReadWordField(self, kModifiersField); }
void SetModifiers(RAMReference self, uint32_t m) { WriteWordField(self, kModifiersField, m); }

// The queue takes 16-bit characters, so the 8-bit code is converted first; the time is that of
// queueing, not of the key press.
void QueueCharacter(uint8_t c) { QueueKey(uint16_t(orvik_bus::FromOrvik8Bit(c)), Now()); }

void Attached(RAMReference self) {
  OrvikBusClient_Attached(self);
  orvik_bus::SetOrvikBusRealtimeMode(iOrvikBus, self, true);
  const uint32_t id = ReadWordField(self, orvik_bus_client_fields::kPeripheralID);
  // Overwrites the whole word, so locks, held keys and half-read prefixes from an earlier
  // attachment are forgotten. DispatchATKeys never touches the 0x100000 bit, which therefore lasts
  // until the word is set anew.
  SetModifiers(self, id == kATKeyboardID ? at_keyboard::kIdentifiesAsATKB : 0);
  WriteByteField(self, orvik_bus_client_fields::kClientVersion, 1);
  if (Present(iSystem)) System_SetHardwareKeyboardPresent(iSystem, true);
  if (Present(iConfirmSound)) ObjectMethod(iConfirmSound.Value(), system_services::kPlaySoundOperation);
}

void Detached(RAMReference self) {
  OrvikBusClient_Detached(self);
  if (Present(iSystem)) System_SetHardwareKeyboardPresent(iSystem, false);
}

void SetMaximumBlockLength(RAMReference self, uint32_t maxSend, uint32_t maxGet) {
  OrvikBusClient_SetMaximumBlockLength(self, maxSend, maxGet);
  // The limits match the two transfers made here: WriteBlock sends 8 bytes and PeripheralRequest
  // asks for 16. With 8 and 15 the keyboard is announced as one that may not operate.
  if (maxSend >= 8 && maxGet >= 16) return;
  const RAMReference name = ReadReferenceField(self, orvik_bus_client_fields::kPeripheralName);
  const RAMReference type = ReadReferenceField(self, orvik_bus_client_fields::kPeripheralType);
  SetCurrentOrvikBusPeripheralText(TextCharacters(name) + u" " + TextCharacters(type));
  if (Present(iOrvikbusKeyboardMayNotOperate))
    ObjectMethod(iOrvikbusKeyboardMayNotOperate.Value(), kAnnounceOperation);
}

}  // namespace

// Bits 0 to 2 of the modifier word are in the order of the keyboard's LED bits, so the word can be
// passed whole and masked here.
void OrvikBusATKeyboard_SetLedStatus(RAMReference self, uint32_t leds) {
  const uint8_t bytes[] = {0xED, uint8_t(leds & 7)};
  WriteBlock(self, bytes);
}

void OrvikBusATKeyboard_PeripheralRequest(RAMReference self, Address request, uint32_t length) {
  // The length is tested first because byte 1 exists only in a request of two bytes or more.
  if (length < 2 || Board::Load8(request + 1) != kScanCodesRequest) return;
  // Work is done on a copy; a failed read returns before it is stored, leaving the field
  // unchanged.
  uint32_t m = Modifiers(self);
  const uint32_t before = m;
  const Address data = NewLockedBufferWithoutReferences(16);
  uint32_t read = 0;
  const RAMReference failure = CatchException(orvik_bus::BusException(orvik_bus::BusFailure::kPeripheral), [&] {
    read = uint32_t(ObjectMethod(self.Value(), orvik_bus_client_operations::kReadPeripheral,
                                 Arguments(kReadCommand, data.Value(), 16u)));
  });
  if (failure.IsNil()) {
    const uint8_t n = Board::Load8(data);
    // The count must be below the bytes read, as it occupies one itself: with 4 read, n may be 1
    // to 3. Otherwise no code is dispatched.
    if (read > 0 && n > 0 && n < read) {
      std::vector<uint8_t> codes(n);
      for (uint32_t i = 0; i < n; ++i) codes[i] = Board::Load8(data + 1 + i);
      at_keyboard::DispatchATKeys(codes, m, QueueCharacter);
    }
  }
  DestroyLockedBuffer(data);
  if (!failure.IsNil()) return;
  // Compares the lock bits only, so held keys cause no bus traffic. Caps Lock pressed from 0 gives
  // 0x40004, a difference of 4; two toggles within one batch cancel out and send nothing.
  if (((m ^ before) & 7) != 0) OrvikBusATKeyboard_SetLedStatus(self, m);
  SetModifiers(self, m);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Attached(Ref(s));
       return 0;
     },
     "OrvikBusATKeyboard_Attached"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Detached(Ref(s));
       return 0;
     },
     "OrvikBusATKeyboard_Detached"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OrvikBusATKeyboard_PeripheralRequest(Ref(s), Address(W(a.words[0])), W(a.words[1]));
       return 0;
     },
     "OrvikBusATKeyboard_PeripheralRequest"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first argument fills the low five bits and the second bits 5 and 6, the rest being
       // masked off: 0x0B and 1 make 0x2B, and the block starts 4B 03 F3 2B F4.
       const uint8_t bytes[] = {0xF3, uint8_t(((W(a.words[1]) & 3) << 5) | (W(a.words[0]) & 0x1F)), 0xF4};
       WriteBlock(Ref(s), bytes);
       return 0;
     },
     "OrvikBusATKeyboard_SetRepeatRate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint8_t bytes[] = {0xFF};
       WriteBlock(Ref(s), bytes);
       return 0;
     },
     "OrvikBusATKeyboard_ResetKeyboard"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OrvikBusATKeyboard_SetLedStatus(Ref(s), W(a.words[0]));
       return 0;
     },
     "OrvikBusATKeyboard_SetLedStatus"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Modifiers(Ref(s)); }, "OrvikBusATKeyboard_KeyModifiers"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetModifiers(Ref(s), W(a.words[0]));
       return 0;
     },
     "OrvikBusATKeyboard_SetKeyModifiers"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // (bytes, count pointer, modifiers pointer), all in the system's memory.
       const Address bytes(W(a.words[0])), countPointer(W(a.words[1])), modifiersPointer(W(a.words[2]));
       const uint32_t count = Board::Load32(countPointer);
       std::vector<uint8_t> codes(count);
       for (uint32_t i = 0; i < count; ++i) codes[i] = Board::Load8(bytes + i);
       uint32_t m = Board::Load32(modifiersPointer);
       at_keyboard::DispatchATKeys(codes, m, QueueCharacter);
       // The caller's word is used here, not the client's field; writing it back lets the caller
       // continue a split sequence. The zero count then marks the codes as consumed.
       Board::Store32(modifiersPointer, m);
       Board::Store32(countPointer, 0);
       return 0;
     },
     "OrvikBusATKeyboard_DispatchATKeys"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetMaximumBlockLength(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     },
     "OrvikBusATKeyboard_SetMaximumBlockLength"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       AddOrvikBusClientClass(kOrvikBusATKeyboardClass);
       return 0;
     },
     "OrvikBusATKeyboard_ReinitializeClass"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const uint32_t id = W(a.words[0]);
       // Returning 0 is a nil reference, meaning this class declines the peripheral.
       if (id != kATKeyboardID && id != kOBKeyboardID) return 0;
       return Object_NewTransient(kOrvikBusATKeyboardClass, 0).Value();
     },
     "OrvikBusATKeyboard_CanHandlePeripheral"},
};

}  // namespace

void InstallOrvikBusATKeyboardRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, orvik_bus_code_words::kOrvikBusATKeyboardFirst);
}
