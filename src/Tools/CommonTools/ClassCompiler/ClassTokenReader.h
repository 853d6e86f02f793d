// Reads the whole token stream of the class definition input, following
// "#include" directives as the grammar does (INCLUDE, then the file's name
// as a STRING), and hands each token to a callback. Until the grammar reads
// the input, this is how the class compiler consumes it.
#pragma once

#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"

// The class scanner of one run (ClassCompilerRun): its start state, buffer
// stack and token text are the run's own, made with the run and ended with
// it.
struct ClassScannerState {
  ClassScannerState();
  ~ClassScannerState();
  ClassScannerState(const ClassScannerState&) = delete;
  ClassScannerState& operator=(const ClassScannerState&) = delete;
  void* scanner = nullptr;  // the scanner's yyscan_t
};

// Makes the class scanner's buffers those of the input nesting.
void useClassScannerBuffers();
// Puts the scanner back into its normal state, for a program that scans
// more than one input in a run.
void resetClassScanner();

using ClassTokenCallback = void (*)(int token, const ClassTokenValue& value);

// Scans to the end of the input; answers 0.
int readClassTokens(ClassTokenCallback each);
