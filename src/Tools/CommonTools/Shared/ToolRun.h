// One run of a kit tool: everything the run keeps, from its error flag to
// its option list, input stack, pending outputs and symbol tables. A tool's
// run function constructs one before anything else and everything of the
// run ends with it, so that a second run in the same process starts from a
// fresh state by construction.
//
// The reporting functions (reportError, fatalError, ...) and the library's
// other calls reach the run through one current-run pointer that the
// constructor sets and the destructor puts back: a run made while another is
// going on (a test that runs a tool) stands for that one until it ends. A
// call made outside any run is a failed check.
//
// What a tool's own modules keep across calls (the linker's settings, the
// class compiler's conditionals, ...) are named members of the tool's own
// kind of run, a class over this one (LinkerRun, ClassCompilerRun,
// ObjectCompilerRun) that the tool's main program makes instead. Its
// library reaches it through the same pointer, as that kind (currentAs): a
// call made within another tool's run is a failed check too.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"

// How a tool ends once a fatal error is told (see setToolEnding).
using ToolEnding = void (*)(int status);

// Size of the message buffer of one diagnostic.
constexpr int kMessageBufferSize = 8192;
// Size of the argument vector read from a ".argv" file.
constexpr int kExtraArgumentVectorSize = 2000;

class ToolRun {
 public:
  ToolRun();
  // A tool's own run (LinkerRun, ClassCompilerRun, ...) is a ToolRun with
  // the members its modules keep across calls.
  virtual ~ToolRun();
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;

  // The run going on; a failed check when there is none.
  static ToolRun& current();
  // The run going on, or null (for what runs at the process's exit).
  static ToolRun* running();

 protected:
  // The run going on as a tool's own kind of run; a failed check naming the
  // tool when the run going on is of another kind.
  template <class Run>
  static Run& currentAs(const char* tool) {
    Run* run = dynamic_cast<Run*>(running());
    if (!run) failWithoutRun(tool);
    return *run;
  }

 private:
  // Set first and put back last, so that every member below is made and
  // ended within the run.
  struct Current {
    explicit Current(ToolRun* run);
    ~Current();
    ToolRun* previous;
  } current_;

 public:
  // Set by every error and fatal error, never cleared: the exit status, and
  // whether output files are deleted when they are closed.
  bool errorReported = false;
  // Warnings are printed only while set.
  int32_t warningsEnabled = 1;
  // Set when the current input file or line changes; cleared once the
  // location has been printed.
  bool locationPending = false;
  // Progress lines ("-p1") are printed only while set.
  int32_t progressEnabled = 0;
  // Definitions are written as references only (a listing's choice).
  bool referencesOnly = false;
  // The memory choice of "-mf" (true) and "-nomf" (false).
  bool multifinderMemory = true;
  // The superclass levels the run's searches through class lists stand in
  // now, bounded so that a cycle in a damaged file ends the tool.
  int ancestorLevels = 0;

  bool inFatalError = false;
  ToolEnding ending = nullptr;  // null: drop the outputs and exit
  int32_t errorLimit = 0;       // 0: no limit
  int32_t errorCount = 0;
  std::FILE* diagnostics = nullptr;  // null: standard error
  // Within the run, so that a fatal error needs no allocation (the
  // allocator itself reports its exhaustion through fatalError).
  char messageBuffer[kMessageBufferSize] = {};
  // The argument vector read from a ".argv" file.
  char* extraArguments[kExtraArgumentVectorSize] = {};

  RunOptions options;
  InputFileState inputFiles;
  OutputFileState outputFiles;
  ExpressionTables expressions;

 private:
  // The memory options of every tool, which follow the tool's own options
  // in matching and in the usage text.
  class MemoryOption : public BoolValueOption {
   public:
    MemoryOption(const char* name, const char* help, bool* variable, bool value);
  };
  MemoryOption useMultifinderMemory_;
  MemoryOption neverMultifinderMemory_;

  [[noreturn]] static void failWithoutRun(const char* tool);
};

// The run is found, not passed, and on purpose: the kit's error reporting
// (reportError and its kind) is called from every layer of every tool, from
// the scanners and parsers that flex and bison generate (whose callbacks
// have no parameter of ours) and from the C-style tables of options and
// dictionaries that the tools share; a parameter would thread through every
// one of them without adding a choice, as a process runs one tool run at a
// time (a nested run, a test running a tool, stands in until it ends). What
// keeps this sound is that the one pointer lives in the run itself (set by
// its constructor, put back by its destructor), and that everything a run
// keeps is a member of it or of the tool's own run, so no state outlives a
// run.
inline ToolRun& toolRun() { return ToolRun::current(); }
