// A view drawn together with its label: the body first (clipped so that a
// label on the frame is not drawn over), then the label's text in the label
// style, framed and filled when it is a border label and drawn inverted
// when highlighted.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// Texts up to this many characters are copied into a buffer on the stack;
// longer ones into a locked buffer of two bytes a character.
inline constexpr uint32_t kLocalLabelCharacters = 32;

void Viewable_DrawWithLabel(RAMReference self);
// The view's drawing moved four pixels right and down, the look of a view
// that is copied when it is dragged.
void Viewable_DrawAutoCopy(RAMReference self);
// Draws the whole text at the pen through the current canvas's FillText.
void FillLabelText(RAMReference text, Dot* pen, RAMReference style, uint32_t mode);

// The locked buffers FillLabelText has taken and given back so far.
uint32_t LabelBuffersTaken();
uint32_t LabelBuffersReturned();

std::span<const GraphicsRoutine> ViewLabelDrawingOperations();
void EnterViewLabelDrawingRoutines();
