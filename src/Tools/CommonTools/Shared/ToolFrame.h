// Start-up, diagnostics and exit status shared by every tool of the kit.
//
// Every diagnostic is one line on standard error, standard output flushed
// first. The location of the current input ("file (line) : ") is printed
// once per change of input line, before the first message about that line.
// Errors set the run's flag (ToolRun) and processing goes on; a fatal error
// ends the tool with status 1.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/ToolRun.h"

// The first call of every tool's run, within its ToolRun: the allocation
// failure handler, the ".argv" file, the platform memory hooks. argv[0]
// becomes the program's path in the tools' form, a copy that the library
// keeps until the next start.
void startTool(int* argc, char*** argv);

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
