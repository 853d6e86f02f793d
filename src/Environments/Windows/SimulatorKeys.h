// The main window's keys. A key-down message meets the accelerator table
// of the installed menu first (a key that it names becomes that menu
// command and goes no further); any other key is translated into the
// system's key code, or into one of the few window actions bound to keys.
// Characters arrive apart, as character messages.
#pragma once

#include <cstdint>

// Menu commands that accelerators give (the power and exit commands are in
// SimulatorShell.h).
inline constexpr uint32_t kOpenCopyOfPackageCommand = 32771;
inline constexpr uint32_t kShowInspectorCommand = 32772;
inline constexpr uint32_t kStandardSystemTestCommand = 32890;
inline constexpr uint32_t kUnusedControlDCommand = 32904;
inline constexpr uint32_t kUnusedControl4Command = 32905;
inline constexpr uint32_t kNewCardInSlot1Command = 32906;
inline constexpr uint32_t kCopyCommand = 57634;
inline constexpr uint32_t kCutCommand = 57635;
inline constexpr uint32_t kPasteCommand = 57637;

// Table 2 goes with the plain menu; table 190 with both development menus.
inline constexpr uint32_t kPlainAcceleratorTable = 2;
inline constexpr uint32_t kDevelopmentAcceleratorTable = 190;

// The command the table's accelerators give a virtual key with its key
// flags (Control and Shift must be exactly as the accelerator has them);
// 0 when none does, and for an unknown table.
uint32_t AcceleratorCommand(uint32_t table, uint32_t virtualKey, uint32_t keyFlags);

enum class KeyAction { kNothing, kSystemKey, kShowInspector, kQuit, kStandardSystemTest };
struct TranslatedKey {
  KeyAction action = KeyAction::kNothing;
  uint32_t code = 0;  // the system's key code, for kSystemKey
};
// A key that no accelerator took.
TranslatedKey TranslateHostKey(uint32_t virtualKey, uint32_t keyFlags);

// The table of the menu installed now: the development menus' with the
// development mode on.
uint32_t CurrentAcceleratorTable();

// The window's handling of a key-down message and of a character message.
void HandleHostKeyDown(uint32_t virtualKey, uint32_t keyFlags);
void HandleHostCharacter(uint32_t character, uint32_t keyFlags, bool lastOfBatch);
