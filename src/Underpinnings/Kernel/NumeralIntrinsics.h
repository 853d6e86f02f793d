// The intrinsics of Math (177) and FloatingPoint (1213): the functions of
// Numbers/Math.h and Numbers/FloatingPoint.h by intrinsic number, their
// localised numerals through iDefaultNumberFormatter. Without a formatter
// those answer nil, false or 0 (and the simulator build logs why).
//
// Argument words as for the formatter's operations (SystemNumberFormatter.h):
// a literal is a host pointer to zero-terminated bytes, a NumberParts record
// a host pointer to it, a double its 64-bit pattern in one word.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kMathClass{177};
inline constexpr ClassNumber kFloatingPointClass{1213};

// The floating-point library's multiply, divide, maximum and subtract, as
// code words of native routines that take two doubles (the receiver word
// and the first argument) and answer one; FloatingPoint's ReinitializeClass
// sets them at every boot.
extern CodeWord floatVectorMul, floatVectorDiv, floatVectorMax, floatVectorSub;

void InstallNumeralIntrinsicRoutines();
