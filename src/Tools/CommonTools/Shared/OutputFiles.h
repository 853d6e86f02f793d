// The tools' output files, written so that a failed run destroys nothing.
//
// An output is written under a temporary name beside its target and takes
// the target's place only when the whole run succeeded (commitOutputFiles):
// until then the target keeps what it held, and a run that reports any
// error leaves every target as it was and removes its own temporary files
// (discardOutputFiles, also at exit). So a tool removes only files that it
// created itself in the run, and never leaves a half-written one.
//
// A target that is a symbolic link is written where the link leads. A
// target that exists and is not a regular file (a device, a pipe) has no
// file to replace: it is written directly. No output may be a file that the
// run reads (an input file, an included or a compiled file read in).
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// What a run keeps of its outputs and inputs (part of ToolRun).
struct OutputFileState {
  struct PendingOutput {
    std::string shown;      // the path as the tool names it, for messages
    std::string target;     // where the output goes, links followed
    std::string temporary;  // beside the target, typed; empty when written directly
    std::FILE* stream = nullptr;
  };
  struct InputIdentity {
    dev_t device;
    ino_t inode;
    std::string shown;
  };
  std::vector<PendingOutput> outputs;
  std::vector<InputIdentity> inputs;
};

// Opens the output for writing with the fopen mode; on failure reports
// "Cannot write to file %s: %s" and answers false.
bool openOutputFile(const char* path, const char* mode, std::FILE** stream);

// Closes an output opened by openOutputFile, reporting a failed write or
// close. When an error has been reported in this run the output is dropped
// at once. Answers whether writing and closing succeeded (true for a null
// stream).
bool closeOutputFile(const char* path, std::FILE* stream);

// Ends the run's writing: when no error was reported, every output takes
// its target's place; otherwise, or when one of them cannot, none does.
// Answers whether the outputs are in place.
bool commitOutputFiles();

// Drops every output of the run that is not in place yet.
void discardOutputFiles();
// The same for the run going on, if any: what the process's exit runs.
void discardRunningOutputs();

// Remembers a file that the run reads, so that no output replaces it:
// by its path on this host, or by an open descriptor.
void noteInputFile(const char* hostPath, const char* shownName);
void noteInputDescriptor(int descriptor, const char* shownName);

// Drops the outputs of the state given (a run that ends).
void dropOutputFiles(OutputFileState& state);
