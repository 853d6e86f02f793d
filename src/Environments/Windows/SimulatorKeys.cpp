/*
 * Turns the window's key-down and character messages into menu commands, system key codes or
 * window actions. HandleHostKeyDown searches the accelerator table of the current mode first, and
 * a key found there ends at DispatchCommand; the rest go through TranslateHostKey, whose action
 * selects the key queue, quitting or a development command. Typed text takes a separate path
 * through HandleHostCharacter. A key queued on one path has to be dropped on the other, or it
 * would be typed twice.
 */
#include "Environments/Windows/SimulatorKeys.h"

#include <iterator>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostVirtualKeys.h"

namespace {

struct Accelerator {
  uint32_t virtualKey;
  uint32_t keyFlags;  // Control and Shift only
  uint32_t command;
};

constexpr uint32_t kControl = Host::kControlKeyFlag;
constexpr uint32_t kShift = Host::kShiftKeyFlag;

constexpr Accelerator kPlainTable[] = {
    {'C', kControl, kCopyCommand},
    {'N', kControl, kNewCardInSlot1Command},
    {'O', kControl, kOpenCopyOfPackageCommand},
    {'P', kControl, kPowerCommand},
    {'Q', kControl, kExitCommand},
    {'V', kControl, kPasteCommand},
    {'X', kControl, kCutCommand},
    {Host::kVirtualKeyInsert, kControl, kCopyCommand},
    {Host::kVirtualKeyInsert, kShift, kPasteCommand},
};

// Searched after kPlainTable, so a key listed in both would give the plain command. While
// development mode is on, a key matched here goes to DispatchCommand and does not reach
// TranslateHostKey.
constexpr Accelerator kDevelopmentAdditions[] = {
    {'4', kControl, kUnusedControl4Command},
    {'D', kControl, kUnusedControlDCommand},
    {'I', kControl, kShowInspectorCommand},
    {'T', kControl, kStandardSystemTestCommand},
};

// The system's codes of the keys that are not characters.
constexpr uint32_t kTabKeyCode = 9;
constexpr uint32_t kKeypadEnterCode = 3;
constexpr uint32_t kPageUpCode = 64801;  // then Page Down, End and Home
constexpr uint32_t kDeleteCode = 64814;
constexpr uint32_t kF2Code = 27;
constexpr uint32_t kControlF2Code = 1;
// F1 and F3 to F12: the virtual key plus this.
constexpr uint32_t kFunctionKeyBase = 64879;

// The first entry that matches both key and flags wins. 0 means no match, so no entry may carry
// command 0.
uint32_t Find(const Accelerator* begin, const Accelerator* end, uint32_t virtualKey, uint32_t flags) {
  for (const Accelerator* a = begin; a != end; ++a)
    if (a->virtualKey == virtualKey && a->keyFlags == flags) return a->command;
  return 0;
}

TranslatedKey SystemKey(uint32_t code) { return {KeyAction::kSystemKey, code}; }

}  // namespace

uint32_t AcceleratorCommand(uint32_t table, uint32_t virtualKey, uint32_t keyFlags) {
  // Other flag bits are dropped before the exact comparison and cannot prevent a match.
  // Control+Shift+C still finds nothing, because the entry for C has Control alone.
  const uint32_t flags = keyFlags & (kControl | kShift);
  if (table != kPlainAcceleratorTable && table != kDevelopmentAcceleratorTable) return 0;
  if (uint32_t command = Find(std::begin(kPlainTable), std::end(kPlainTable), virtualKey, flags)) return command;
  if (table == kDevelopmentAcceleratorTable)
    return Find(std::begin(kDevelopmentAdditions), std::end(kDevelopmentAdditions), virtualKey, flags);
  return 0;
}

TranslatedKey TranslateHostKey(uint32_t virtualKey, uint32_t keyFlags) {
  const bool control = (keyFlags & kControl) != 0;
  switch (virtualKey) {
    case Host::kVirtualKeyTab: return SystemKey(kTabKeyCode);
    // The main keyboard's Enter comes as its character instead.
    case Host::kVirtualKeyReturn:
      // The extended flag marks the keypad's Enter. The main key gives no action here, since its
      // character message would otherwise queue it a second time.
      return keyFlags & Host::kExtendedKeyFlag ? SystemKey(kKeypadEnterCode) : TranslatedKey{};
    case Host::kVirtualKeyPageUp:
    case Host::kVirtualKeyPageDown:
    case Host::kVirtualKeyEnd:
    // The offset from Page Up carries over, so the four host constants must be consecutive in the
    // order of these cases: Home, three after Page Up, gives 64801 + 3 = 64804.
    case Host::kVirtualKeyHome: return SystemKey(kPageUpCode + (virtualKey - Host::kVirtualKeyPageUp));
    case Host::kVirtualKeyLeft: return SystemKey(28);
    case Host::kVirtualKeyUp: return SystemKey(30);
    case Host::kVirtualKeyRight: return SystemKey(29);
    case Host::kVirtualKeyDown: return SystemKey(31);
    case Host::kVirtualKeyDelete: return SystemKey(kDeleteCode);
    case Host::kVirtualKeyF2: return SystemKey(control ? kControlF2Code : kF2Code);
    default: break;
  }
  // F2 does not get this far, as the switch has already returned its own codes.
  if (virtualKey >= Host::kVirtualKeyF1 && virtualKey <= Host::kVirtualKeyF12)
    return SystemKey(virtualKey + kFunctionKeyBase);
  if (control && virtualKey == 'I') return {KeyAction::kShowInspector};
  if (control && virtualKey == 'Q') return {KeyAction::kQuit};
  if (control && virtualKey == 'T') return {KeyAction::kStandardSystemTest};
  return {};
}

uint32_t CurrentAcceleratorTable() {
  return Settings().developmentMode ? kDevelopmentAcceleratorTable : kPlainAcceleratorTable;
}

void HandleHostKeyDown(uint32_t virtualKey, uint32_t keyFlags) {
  if (const uint32_t command = AcceleratorCommand(CurrentAcceleratorTable(), virtualKey, keyFlags)) {
    DispatchCommand(command);
    return;
  }
  const TranslatedKey key = TranslateHostKey(virtualKey, keyFlags);
  switch (key.action) {
    case KeyAction::kSystemKey: QueueHostKey(key.code); break;
    case KeyAction::kQuit: QuitSimulator(); break;
    case KeyAction::kShowInspector: DispatchCommand(kShowInspectorCommand); break;
    case KeyAction::kStandardSystemTest: DispatchCommand(kStandardSystemTestCommand); break;
    case KeyAction::kNothing: break;
  }
}

void HandleHostCharacter(uint32_t character, uint32_t keyFlags, bool lastOfBatch) {
  // Tab is typed by its key; a character with Control held is a command's.
  if (character == kTabKeyCode || (keyFlags & kControl)) return;
  // Only the low byte is queued, so character 0x141 would arrive as 0x41.
  QueueHostKey(character & 0xFF, lastOfBatch);
}
