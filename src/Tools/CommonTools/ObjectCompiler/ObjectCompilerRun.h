// One run of the object compiler: a run of the class compiler's
// preprocessor and input nesting (ClassCompilerRun) and, each in a member of
// its own, what the object compiler's modules keep from one call to the
// next. Thingsmith's main program makes one; every member starts afresh
// with the run and ends with it, so that a second compile in the same
// process keeps nothing of the first.
#pragma once

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectStatements.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseTable.h"

class ObjectCompilerRun : public ClassCompilerRun {
 public:
  // The object compiler's run going on; a failed check when the run going
  // on is none or another tool's.
  static ObjectCompilerRun& current() { return currentAs<ObjectCompilerRun>("object compiler"); }

  // What the command line set (ObjectCompilerSettings.h).
  ObjectCompilerSettings settings;
  // The phrases read from the phrase files (PhraseTable.h).
  PhraseTable phraseTable;
  // The object scanner (ObjectTokens.h).
  ObjectScannerState objectScanner;
  // What the statements have under way (ObjectStatements.h). Last, so that
  // it ends first: an instance it still holds ends while everything else of
  // the run is there.
  ObjectStatementState statements;
};
