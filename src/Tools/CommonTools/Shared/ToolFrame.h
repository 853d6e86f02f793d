// Start-up, diagnostics and exit status shared by every tool of the kit.
//
// Every diagnostic is one line on standard error, standard output flushed
// first. The location of the current input ("file (line) : ") is printed
// once per change of input line, before the first message about that line.
// Errors set a process-wide flag and processing goes on; a fatal error ends
// the tool with status 1.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Set by every error and fatal error, never cleared: the exit status, and
// whether output files are deleted when they are closed.
extern bool errorReported;
// Warnings are printed only while set.
extern int32_t warningsEnabled;
// Set when the current input file or line changes; cleared once the location
// has been printed.
extern bool locationPending;
// The memory choice of "-mf" (true) and "-nomf" (false).
extern bool multifinderMemory;

// Size of the message buffer of one diagnostic.
constexpr int kMessageBufferSize = 8192;
// Size of the argument vector read from a ".argv" file.
constexpr int kExtraArgumentVectorSize = 2000;

// The first call of every tool's main: a fresh tool state, the allocation
// failure handler, the ".argv" file, the platform memory hooks. argv[0]
// becomes the program's path in the tools' form, a copy that the library
// keeps until the next start.
void startTool(int* argc, char*** argv);

// Starts the tool library's process-wide state afresh, as a tool finds it
// when it starts: the flags above back at their initial values, no error
// limit, diagnostics on standard error, the input stack and the include
// directories empty, no output pending and no input remembered, progress
// off, every option's seen flag and the printed banner and usage forgotten,
// definitions written whole again (referencesOnly off) and no expression
// symbols. Within one
// run errorReported only ever goes from false to true; this is the one way
// back, for startTool and for a process that runs tool work more than once
// (the tests call it before each case). The tool's own option variables are
// the tool's to reset.
void resetToolState();

// Takes the arguments from "<program>.argv" when the command line is the
// program name and "--" alone.
void readExtraArguments(int* argc, char*** argv);

// The standard allocation operator's failure handler: status 3.
[[noreturn]] void outOfMemoryHandler();

// A tool that stops after a number of errors (0, the default: never):
// the error past the limit ends the tool as a fatal error that says so.
void setErrorLimit(int32_t limit);

// Where diagnostics go: standard error, unless a program that carries the
// tools' code elsewhere (a fuzz target) sends them somewhere else.
std::FILE* diagnosticStream();
void setDiagnosticStream(std::FILE* stream);

// How a tool ends once a fatal error is told: by default its outputs are
// dropped and the process exits with the status. A program that carries
// the tools' code and must go on after one (a fuzz target) installs its
// own ending, which must not return (it may throw). Null: the default.
using ToolEnding = void (*)(int status);
void setToolEnding(ToolEnding ending);
[[noreturn]] void endTool(int status);

// Reports the error "Cannot write to standard output: <reason>" when
// something the tool printed there was lost; every tool asks before it
// commits its outputs and chooses its exit status. Answers whether nothing
// was lost.
bool checkStandardOutput();
// A tool's exit status: 1 when standard output lost something since the
// last check (reported as above), else the status of its run.
int toolExitStatus(int status);

[[noreturn]] void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool reportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a buffer of kMessageBufferSize characters and appends a
// newline when the format itself does not end with one.
void formatMessage(char* buffer, const char* format, va_list arguments);

// Writes the pending location of the current input file, if any.
void printErrorLocation();

// Hooks for the platform's memory choice; empty on this host.
void setUpPlatformMemory(bool useMultifinderMemory);
void tearDownPlatformMemory();
