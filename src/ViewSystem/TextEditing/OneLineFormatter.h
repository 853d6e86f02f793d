// OneLineFormatter (class 79, a TextFormatter): a formatter that never
// breaks lines. Its list always holds two records: line 1 from 0, whose
// optical width is the whole text's width, and the sentinel at the text
// length. Bit 0x10000000 of its flags centres the line vertically in its
// box; without it the line sits at the box's bottom.
//
// Its intrinsics are the system's way to measure a text (TextWidthInStyle)
// and to draw one at a point (PaintText), in a box (PaintTextInBox) and in
// a box with an ellipsis when it is too long (PaintEllipsedTextInBox).
// Plain text in one style that needs no alignment or clipping goes straight
// to the canvas; the rest through a transient formatter's clipped drawing.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

bool OneLineFormatter_Reformat(RAMReference self, uint32_t changeStart, uint32_t inserted, uint32_t deleted,
                               Box* changed);
int32_t OneLineFormatter_VerticalAlignment(RAMReference self);
void OneLineFormatter_SetVerticalAlignment(RAMReference self, int32_t alignment);
int32_t OneLineFormatter_LineWidth(RAMReference self);

int32_t TextWidthInStyle(RAMReference text, RAMReference style);
void PaintText(RAMReference text, const Dot* dot, RAMReference style);
void PaintTextInBox(RAMReference text, const Box* box, RAMReference style, int16_t alignment);
void PaintEllipsedTextInBox(RAMReference text, const Box* box, RAMReference style, int16_t alignment);

std::span<const SystemMethod> OneLineFormatterOperations();
void InstallOneLineFormatterRoutines();
void EnterOneLineFormatterIntrinsics(IntrinsicTable table);
