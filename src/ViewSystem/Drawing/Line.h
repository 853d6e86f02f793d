// Line (class 34, a Shape): one straight line of the line style's pen
// across the content box, from the top-left to the bottom-right corner
// (the other diagonal with altSlope), or horizontally or vertically
// through the middle when constrained. A touch within eight pixels hits
// it; dragging an end stretches it about the other end.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kLineClass{34};
inline constexpr uint8_t kConstrainedLineBit = 0x80, kAltSlopeBit = 0x40;
// A tap on a line moves at most four pixels.
inline constexpr int32_t kLineTapMovement = 1024;
// The bounds reach eight pixels past the content on every side.
inline constexpr int32_t kLineBoundsMargin = 2048;

bool Line_Constrained(RAMReference self);
bool Line_AltSlope(RAMReference self);
void Line_SetConstrained(RAMReference self, bool on);
void Line_SetAltSlope(RAMReference self, bool on);

void Line_Draw(RAMReference self);
int32_t Line_CalcInsidePart(RAMReference self, const Dot& point);
void Line_PositionForTool(RAMReference self, RAMReference touchInput, Dot* point);
void Line_StretchTrack(RAMReference self, RAMReference touchInput);
bool Line_HasErasablePiece(RAMReference self);

std::span<const SystemMethod> LineOperations();
void EnterLineRoutines();
