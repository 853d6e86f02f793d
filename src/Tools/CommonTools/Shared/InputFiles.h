// The tools' stack of nested input files and the include directories (the
// output files are OutputFiles.h's).
//
// The file on top of the stack gives every diagnostic its location. Only
// regular files are read from it, and standard input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/FilePath.h"

constexpr int kInputFileStackSize = 2000;

struct InputFileEntry {
  std::FILE* stream = nullptr;   // null until the entry is opened
  bool owned = false;            // false for standard input
  void* ownerSlot = nullptr;     // kept for the entry's reader (a scanner buffer)
  int32_t lineNumber = 0;
  std::unique_ptr<FilePath> path;  // null for standard input
  bool atEnd = false;
  bool binary = false;
};

// The input stack and include directories of a run (part of ToolRun); its
// end closes what is open.
struct InputFileState {
  InputFileState();
  ~InputFileState();
  InputFileState(const InputFileState&) = delete;
  InputFileState& operator=(const InputFileState&) = delete;
  std::vector<InputFileEntry> stack;
  int top = -1;
  std::vector<FilePath> includeDirectories;  // searched in the order they were added
};

// Progress lines ("-p1", the run's progressEnabled) go to the progress
// stream, standard error.
std::FILE* progressStream();

void initInputFiles(bool useStandardInput);
bool openInputFile(const char* name, bool tryAsGiven, bool tryBesideCurrent, bool tryIncludeDirectories,
                   bool binary, bool quiet);
bool closeInputFile();

// The top entry, null when the stack is empty.
InputFileEntry* currentInputFile();
// The bottom entry (the file that a compiler compiles), null when the stack
// is empty.
InputFileEntry* outermostInputFile();
// The top entry's full path; null when the stack is empty or the top is
// standard input.
const char* currentInputFileName();
int32_t currentLineNumber();
void setCurrentLineNumber(int32_t line);

// The entry to read next: the top, opened now if needed; entries at their
// end are closed first. Null when there is nothing to read.
InputFileEntry* nextInputFileToRead();

// Reads the top file whole (between the offsets) into a new buffer freed
// with delete[].
bool readInputFileContents(char** data, uint32_t* length, bool popAfterReading, uint32_t startOffset,
                           uint32_t endOffset);

// Text files are read with their line ends as single newlines: drops the
// carriage returns of the bytes read and answers how many bytes remain.
size_t dropCarriageReturns(char* buffer, size_t count);

void addIncludeDirectory(const char* name);

// The path up to its last "." (or all of it), then "." and the extension
// when one is given. A new string freed with delete[].
char* replaceExtension(const char* path, const char* extension);

// A path of the tools as the host names it, for messages.
std::string displayPath(const char* path);
