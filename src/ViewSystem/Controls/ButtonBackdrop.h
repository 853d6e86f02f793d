// ButtonBackdrop (class 357): a box that draws a column of rows behind a
// set of buttons, each row its row image drawn as a border. Rows start at
// the top of the content box and span it; each is the row height high and
// begins where the last ended less the overlap. Behind the square pressed
// border at 53-pixel rows the first row is 51 pixels and the fifth 52, as
// the square buttons stand. The last row is cut at the content box but
// keeps room for the border above and below; what then lies outside the
// content box is clipped. Rows that cannot advance (an overlap as large as
// the row) end the column after the first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kButtonBackdropClass{357};

// The row height at which the square pressed border takes the square
// buttons' rhythm, and the rows of that rhythm that differ.
inline constexpr int32_t kSquareRowHeight = 0x3500;
inline constexpr int32_t kSquareFirstRowHeight = 0x3300;
inline constexpr int32_t kSquareFifthRowHeight = 0x3400;

// The rows the backdrop lays out in its content box, each as the box the
// border goes round.
std::vector<Box> ButtonBackdrop_Rows(RAMReference self);

std::span<const SystemMethod> ButtonBackdropOperations();
void EnterButtonBackdropRoutines();
