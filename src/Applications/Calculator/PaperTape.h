// PaperTape: the calculator's running record, a text field of lines
// separated by newlines. A number line is a label (possibly none), a space
// and the number; a divider is a row of em dashes. The tape keeps at most
// maxLines lines, dropping the oldest, and keeps its content box's bottom
// fixed: its minimal height shows exactly its lines above emptyHeight.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kPaperTapeClass{2529};
inline constexpr char16_t kEmDash = 0x2014;
inline constexpr int32_t kMostDividerDashes = 256;

// Lines of a tape's text: 0 when empty, else its newlines plus one.
uint32_t TapeLineCount(const std::u16string& text);

void PaperTape_AppendLine(RAMReference self, const std::u16string& line, bool shrink);
void PaperTape_AppendDividerLine(RAMReference self);
void PaperTape_AppendNumberLine(RAMReference self, RAMReference label, double value);
void PaperTape_AppendTextLine(RAMReference self, RAMReference text);
void PaperTape_CheckAppendBlankLine(RAMReference self);
void PaperTape_EraseAll(RAMReference self);
void PaperTape_EraseLastLine(RAMReference self, bool shrink);
void PaperTape_ShowMinimalTape(RAMReference self);
void PaperTape_SetContentSize(RAMReference self, const Dot& size);
RAMReference PaperTape_Press(RAMReference self, RAMReference touch);
bool PaperTape_FirstOpPrinted(RAMReference self);
void PaperTape_SetFirstOpPrinted(RAMReference self, bool on);
int32_t PaperTape_MaxCharsPerLine(RAMReference self);

std::span<const SystemMethod> PaperTapeOperations();
void InstallPaperTapeRoutines();
