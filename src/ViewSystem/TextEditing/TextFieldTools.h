// What the pen's tools do over a text field: whether the pen may draw on it
// (CanDrawIn: not over its text, unless the field asks for drawing with
// 0x200000), the adjustment of a touch's tool and target, which leaves
// both as they are, and the part of the field a touch or a drop lands on.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kFieldAlwaysDrawnIn = 0x200000;

// Whether a touch starting at the dot starts outside the field's text:
// never while its default keyboard is up; a field without characters has
// none to start in; otherwise outside the box of all its lines.
bool TextField_PressingOutsideText(RAMReference field, const Dot& start);

// 1 with 0x200000. Otherwise, at the latest point of the touch being
// dispatched: over the text -1 (the pen writes into the field), but 0 with
// the option key when the field is not the typing target holding a
// non-empty selection; elsewhere 0.
int32_t TextField_CanDrawIn(RAMReference field);

// The current tool (not the one handed in) decides: a writing tool whose
// touch starts outside the text gets the view's own adjustment; nothing
// else is changed.
void TextField_ConstrainToolTarget(RAMReference field, RAMReference touchInput, RAMReference* tool,
                                   RAMReference* target);

// The part of the field at the dot: the text part (7) where the view would
// answer its inside (1); the view's answer elsewhere.
int32_t TextField_CalcInsidePart(RAMReference field, const Dot& dot);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldToolsRoutines();
