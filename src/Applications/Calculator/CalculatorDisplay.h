// CalculatorDisplay: the calculator's display. The mantissa and exponent
// text views stay invisible and are drawn by the display itself; the
// mantissa's data store is the engine's displayText. The mantissa box
// reaches from the memory light (plus mantissaSpace) to the exponent's left
// edge, and mantissaDigits is how many "0" characters fit in it, which the
// engine uses to refuse digits.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCalculatorDisplayClass{2526};

// How many "0" characters of the style fit across the box (truncated; 0
// when a "0" has no width).
int32_t MaxZeroCharsInBox(RAMReference style, const Box& box);

void CalculatorDisplay_AdjustSize(RAMReference self);
void CalculatorDisplay_SetMantissa(RAMReference self, RAMReference text);
void CalculatorDisplay_SetExponent(RAMReference self, RAMReference text);
void CalculatorDisplay_ShowMemoryLight(RAMReference self, bool on);
void CalculatorDisplay_Draw(RAMReference self);
RAMReference CalculatorDisplay_Press(RAMReference self, RAMReference touch);
int32_t CalculatorDisplay_MantissaDigits(RAMReference self);
int32_t CalculatorDisplay_MaxDigits(RAMReference self);

std::span<const SystemMethod> CalculatorDisplayOperations();
void InstallCalculatorDisplayRoutines();
