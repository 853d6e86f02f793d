/*
 * Leads the scanner through nested input files: an include pushes a file and switches to its
 * buffer, and the end of a file frees that buffer and resumes the file beneath. The buffer
 * routines and the count of newlines past the last line belong to the current run, so
 * useScannerBuffers has to be called before the first activation.
 */
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"

#include <cstdlib>

#include "Platform/Host/HostFiles.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

ScannerBufferRoutines& buffers() { return ClassCompilerRun::current().scannerBuffers; }
int32_t& linesPastEnd() { return ClassCompilerRun::current().linesPastEnd; }

void freeBuffer(InputFileEntry* entry) {
  if (!entry->ownerSlot) return;
  buffers().deleteBuffer(entry->ownerSlot);
  // The cleared slot makes a second call do nothing, and a later activation makes a new buffer.
  entry->ownerSlot = nullptr;
}

}  // namespace

void useScannerBuffers(const ScannerBufferRoutines& routines) { buffers() = routines; }

bool ActivateInputFile() {
  InputFileEntry* entry = currentInputFile();
  if (!entry) return false;
  if (!entry->stream) {
    entry->stream = Host::OpenFile(entry->path->getName(), entry->binary ? "rb" : "r").value();
    if (!entry->stream) {
      reportError("Can't find file \"%s\"", displayPath(entry->path->getName()).c_str());
      return false;
    }
  }
  if (!entry->ownerSlot) {
    entry->ownerSlot = buffers().newFileBuffer(entry->stream);
    setCurrentLineNumber(1);
  }
  buffers().switchToBuffer(entry->ownerSlot);
  return true;
}

int ParseInputFiles(const std::function<int()>& parser) {
  if (!ActivateInputFile()) return 1;
  return parser();
}

bool includeFile(const char* name) {
  if (!openInputFile(name, false, true, true, false, false)) return false;
  if (ActivateInputFile()) return true;
  // The entry is already on the stack, so it has to be popped for the including file to be on top
  // again.
  closeInputFile();
  return false;
}

int endOfInputFile() {
  InputFileEntry* entry = currentInputFile();
  if (!entry) return 1;
  freeBuffer(entry);
  if (!entry->owned) return 1;
  if (entry == outermostInputFile()) {
    entry->atEnd = true;
    int32_t lastLine = currentLineNumber() - linesPastEnd();
    setCurrentLineNumber(lastLine > 1 ? lastLine : 1);
    linesPastEnd() = 0;
    return 1;
  }
  if (!closeInputFile() || !currentInputFile()) return 1;
  return ActivateInputFile() ? 0 : 1;
}

void closeParsedInputFiles() {
  while (InputFileEntry* entry = currentInputFile()) {
    freeBuffer(entry);
    if (!entry->owned || !closeInputFile()) break;
  }
}

void noteNewLine() { setCurrentLineNumber(currentLineNumber() + 1); }

size_t readScannerInput(char* buffer, size_t max, bool interactive) {
  InputFileEntry* entry = currentInputFile();
  if (!entry || !entry->stream || max == 0) return 0;
  std::FILE* stream = entry->stream;
  if (interactive) {
    for (;;) {
      int ch = std::getc(stream);
      if (ch == EOF) return 0;
      if (ch == '\r' && !entry->binary) continue;
      buffer[0] = static_cast<char>(ch);
      linesPastEnd() = ch == '\n' ? 1 : 0;
      return 1;
    }
  }
  // Room for the newline of a short read, unless the buffer has room for
  // one byte only.
  size_t asked = max > 1 ? max - 1 : 1;
  size_t got = std::fread(buffer, 1, asked, stream);
  if (got == 0) {
    if (std::ferror(stream)) scannerFatalError("input in flex scanner failed");
    return 0;
  }
  // Taken before carriage returns are dropped, since their loss shortens the data without the file
  // being at its end.
  bool shortRead = got < asked;
  if (!entry->binary) got = dropCarriageReturns(buffer, got);
  linesPastEnd() = got && buffer[got - 1] == '\n' ? 1 : 0;
  if (shortRead && got < max) {
    buffer[got++] = '\n';
    ++linesPastEnd();
  }
  return got;
}

void scannerFatalError(const char* message) {
  toolRun().errorReported = true;
  std::fflush(stdout);
  std::fprintf(diagnosticStream(), "%s\n", message);
  endTool(1);
}
