// One run of the class compiler, or of a compiler over its preprocessor and
// input nesting (the object compiler's run is one): the tool's run and,
// each in a member of its own, what those modules keep from one call to the
// next. Kindsmith's main program makes one; every member starts afresh with
// the run and ends with it, so that a second compile in the same process
// keeps nothing of the first.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ClassCompiler/InterfaceBuilder.h"
#include "Tools/CommonTools/ClassCompiler/TokenTextPool.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

class ClassCompilerRun : public ToolRun {
 public:
  // The class compiler's run going on; a failed check when the run going on
  // is none or another tool's.
  static ClassCompilerRun& current() { return currentAs<ClassCompilerRun>("class compiler"); }

  // The "-D" and "#define" symbols (CompileTimeSymbols.h).
  CompileTimeSymbolTable compileTimeSymbols;
  // The conditionals open (Conditionals.h).
  ConditionalStack conditionals;
  // The scanner whose buffers the input files get, chosen by the compiler.
  ScannerBufferRoutines scannerBuffers = {nullptr, nullptr, nullptr};
  // How far the line counter stands past the last line read once the input
  // ends: one for a last line that ends, one more for the line end added
  // after a short read.
  int32_t linesPastEnd = 0;
  // The interfaces' numbering (InterfaceBuilder.h).
  InterfaceNumbering interfaceNumbering;
  // The copies of the tokens' texts (TokenTextPool.h).
  TokenTextPool tokenTexts;
  // The class scanner (ClassTokenReader.h).
  ClassScannerState classScanner;
};
