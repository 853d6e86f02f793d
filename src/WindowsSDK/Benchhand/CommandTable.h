// The 16 commands the add-in registers with the IDE, in order: the first
// nine with a glyph and a toolbar button, the other seven menu-only.
#pragma once

#include <cstdint>
#include <string>

namespace Benchhand {

struct CommandEntry {
  const char* name;
  int32_t glyph;          // -1: menu-only
  int32_t stringNumber;   // the string-table entry of its texts
  const char* buttonText;
  const char* statusText;
  const char* toolTip;
  const char* method;
};

inline constexpr int kCommandCount = 16;
extern const CommandEntry kCommandTable[kCommandCount];

// The string-table entry: "\n" + button text + "\n" + status-bar text +
// "\n" + tool tip.
std::string CommandString(const CommandEntry& entry);
// What AddCommand gets: the name followed by the string.
std::string CommandText(const CommandEntry& entry);

inline constexpr const char* kStepIntoKey = "SHIFT+F8";
inline constexpr const char* kStepIntoCommand = "BenchhandStepIntoCommand";
inline constexpr const char* kStepIntoEditor = "Main";

}  // namespace Benchhand
