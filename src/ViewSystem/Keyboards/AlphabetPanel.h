// AlphabetPanel (class 705): an input panel whose ordinary keys are up to
// four rows of equal keys, with plain and shifted characters (internal
// modes 1 and 2), one-shot shift, shift lock and, on a roman panel, a
// capital at the start of a sentence.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAlphabetPanelClass{705};

// The grid: geometry in Box units (256 to a pixel).
struct AlphabetPanelGrid {
  int32_t topIndent, keyWidth, widthSkip, keyHeight, heightSkip;
  int32_t rowIndent[4];
  uint16_t rowNumChar[4];
};
AlphabetPanelGrid AlphabetPanel_Grid(RAMReference panel);
void AlphabetPanel_SetGrid(RAMReference panel, const AlphabetPanelGrid& grid);
bool AlphabetPanel_IsRoman(RAMReference panel);
bool AlphabetPanel_IsShiftable(RAMReference panel);
void AlphabetPanel_SetKinds(RAMReference panel, bool roman, bool shiftable);

// The ordinary key under the dot (relative to the content box) and its box.
// A dot left of a row's first key hits that key; one right of the last key
// hits the last.
uint32_t AlphabetPanel_HitTestStandardKeys(RAMReference panel, const Dot& dot, Box* box);
uint32_t AlphabetPanel_InternalMode(RAMReference panel, bool useLiveOptionKey);
void AlphabetPanel_Shift(RAMReference panel);
void AlphabetPanel_RequestCaps(RAMReference panel, bool flag);
void AlphabetPanel_KeyTyped(RAMReference panel, uint16_t character);

std::span<const SystemMethod> AlphabetPanelOperations();
void EnterAlphabetPanelRoutines();
