/*
 * Gathers the calculator's start-up into one call, which runs the install step of the calculator,
 * its display, its two button classes and its tape.
 */
#include "Applications/Calculator/CalculatorRoutines.h"

#include "Applications/Calculator/Calculator.h"
#include "Applications/Calculator/CalculatorDisplay.h"
#include "Applications/Calculator/DigitButton.h"
#include "Applications/Calculator/FunctionButton.h"
#include "Applications/Calculator/PaperTape.h"

void EnterCalculatorRoutines() {
  InstallCalculatorRoutines();
  InstallCalculatorDisplayRoutines();
  InstallDigitButtonRoutines();
  InstallFunctionButtonRoutines();
  InstallPaperTapeRoutines();
}
