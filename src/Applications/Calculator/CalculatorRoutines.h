// The calculator's routines and the exception objects its classes reach by
// indexicals. The boot calls EnterCalculatorRoutines once the image's
// indexicals can be bound.
#pragma once

void EnterCalculatorRoutines();
