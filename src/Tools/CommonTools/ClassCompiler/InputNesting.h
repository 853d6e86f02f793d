// Nesting of the compilers' input files over the tools' input-file stack:
// each file gets a scanner buffer (kept in its stack entry) when it is
// activated, so an outer file goes on where it stopped when an included
// one ends. Shared by the class and the object compiler, whose scanners
// hand in their buffer routines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

struct ScannerBufferRoutines {
  void* (*newFileBuffer)(std::FILE* file);  // ScannerNewFileBuffer
  void (*switchToBuffer)(void* buffer);     // ScannerSwitchToBuffer
  void (*deleteBuffer)(void* buffer);       // ScannerDeleteBuffer
};

void useScannerBuffers(const ScannerBufferRoutines& routines);

// Opens the top file if needed, gives it a buffer (line 1) and makes it the
// scanner's input. False when there is no file or it cannot be opened.
bool ActivateInputFile();

// Activates the top file, then runs the parser over the whole input.
int ParseInputFiles(const std::function<int()>& parser);

// Pushes an included file (beside the including file, then in the include
// directories) and makes it the scanner's input.
bool includeFile(const char* name);

// At the end of a file: its buffer freed, the file popped, the outer file
// re-activated. Answers 1 at the end of the whole input, else 0. The
// outermost file stays on the stack at its last line, so that what is
// reported at the end of the input (a syntax error at its end) is located
// there; closeParsedInputFiles takes it off.
int endOfInputFile();

// After the parse: frees the buffers of the files still on the stack and
// pops them (standard input stays).
void closeParsedInputFiles();

// Counts a line of the current file.
void noteNewLine();

// A refill of the scanner's buffer from the current file: one character at
// a time from a terminal, else up to max bytes; a short read gets a newline
// appended so that the last line always ends. Carriage returns of text
// files are dropped. Answers the bytes stored, 0 at the end.
size_t readScannerInput(char* buffer, size_t max, bool interactive);

// An internal failure of a scanner: the text and a newline on standard
// error, status 1.
[[noreturn]] void scannerFatalError(const char* message);
