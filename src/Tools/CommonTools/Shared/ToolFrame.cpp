#include "Tools/CommonTools/Shared/ToolFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// A broken invariant of the shared data structures stops the tool.
void stopOnFailedAssertion(const char* text, const char*, int) { fatalError("Assertion failed: %s", text); }

// One diagnostic line: standard output flushed, the pending location, the
// kind and the message exactly as formatted.
void writeMessage(const char* kind, const char* message) {
  Host::FlushStandardOutput();
  printErrorLocation();
  std::fputs(kind, diagnosticStream());
  std::fputs(message, diagnosticStream());
  std::fflush(diagnosticStream());
}

void writeDiagnostic(const char* kind, const char* format, va_list arguments) {
  formatMessage(toolRun().messageBuffer, format, arguments);
  writeMessage(kind, toolRun().messageBuffer);
}

constexpr int kArgumentPathSize = 256;
constexpr int kParameterSize = 256;

bool endsWithExe(const char* path) {
  size_t length = std::strlen(path);
  if (length < 4) return false;
  const char* tail = path + length - 4;
  return tail[0] == '.' && (tail[1] == 'e' || tail[1] == 'E') && (tail[2] == 'x' || tail[2] == 'X') &&
         (tail[3] == 'e' || tail[3] == 'E');
}

std::FILE* openArgumentFile(const char* path) {
  const char* lastBackslash = std::strrchr(path, '\\');
  if (lastBackslash) {
    if (Host::Result<std::FILE*> beside = Host::OpenFile(lastBackslash + 1, "r")) return beside.value();
  }
  return Host::OpenFile(path, "r").value();
}

// Splits the argument file into parameters (quotes group, "#" starts a
// comment to the end of the line) and stores them after the program name.
void splitArgumentFile(std::FILE* file, int* argc, char** vector) {
  bool inQuotes = false;
  bool inComment = false;
  char parameter[kParameterSize];
  int length = 0;
  auto endParameter = [&] {
    if (length == 0) return;
    if (*argc >= kExtraArgumentVectorSize - 1) {
      reportError("too many parameters");
      std::exit(1);
    }
    parameter[length] = 0;
    vector[(*argc)++] = copyString(parameter);
    length = 0;
  };
  auto append = [&](char ch) {
    if (length >= kParameterSize - 1) {
      reportError("parameter too long");
      std::exit(1);
    }
    parameter[length++] = ch;
  };
  for (;;) {
    int ch = std::getc(file);
    if (ch == '\r') continue;  // text-mode reading: line ends arrive as single newlines
    if (ch == EOF) {
      // A quoted stretch ends only at its closing quote: an unclosed one is dropped.
      if (!inQuotes) endParameter();
      break;
    }
    if (ch == '\n') {
      inComment = false;
      ch = ' ';
    }
    if (ch == ' ') {
      if (inQuotes)
        append(' ');
      else
        endParameter();
    } else if (ch == '"') {
      if (!inComment) inQuotes = !inQuotes;
    } else if (ch == '#' && !inQuotes) {
      inComment = true;
    } else if (!inComment) {
      append(static_cast<char>(ch));
    }
  }
  vector[*argc] = nullptr;
}

}  // namespace

void setUpPlatformMemory(bool) {}
void tearDownPlatformMemory() {}

void outOfMemoryHandler() {
  std::fputs("Out of memory!\n", stderr);
  std::exit(3);
}

void startTool(int* argc, char*** argv) {
  // The exit handlers are registered once, however often a process starts
  // tool work: whatever way the tool ends, no temporary output file stays
  // behind.
  static bool exitHandlersRegistered = false;
  if (!exitHandlersRegistered) {
    std::atexit(discardRunningOutputs);
    std::atexit(tearDownPlatformMemory);
    exitHandlersRegistered = true;
  }
  std::set_new_handler(outOfMemoryHandler);
  SetAssertionReporter(stopOnFailedAssertion);
  // The tools keep paths in the desktop form; the program path comes from
  // the host. One copy serves the process; the next start replaces it.
  static std::string* programPath = new std::string;
  if (*argc > 0 && (*argv)[0]) {
    *programPath = Host::TypedPath((*argv)[0]);
    (*argv)[0] = programPath->data();
  }
  readExtraArguments(argc, argv);
  setUpPlatformMemory(toolRun().multifinderMemory);
}

void readExtraArguments(int* argc, char*** argv) {
  if (*argc != 2 || std::strcmp((*argv)[1], "--") != 0) return;
  char path[kArgumentPathSize];
  std::snprintf(path, sizeof path - 5, "%s", (*argv)[0] ? (*argv)[0] : "");
  if (endsWithExe(path)) path[std::strlen(path) - 4] = 0;

  char** vector = toolRun().extraArguments;
  for (int i = 0; i < kExtraArgumentVectorSize; ++i) {
    delete[] vector[i];
    vector[i] = nullptr;
  }
  vector[0] = copyString(path);
  *argv = vector;
  *argc = 1;

  std::strcat(path, ".argv");
  std::FILE* file = openArgumentFile(path);
  if (!file) return;
  splitArgumentFile(file, argc, vector);
  std::fclose(file);
}

void formatMessage(char* buffer, const char* format, va_list arguments) {
  // Room for the newline that may follow.
  int length = std::vsnprintf(buffer, kMessageBufferSize - 1, format, arguments);
  if (length < 0) length = 0;
  if (length > kMessageBufferSize - 2) length = kMessageBufferSize - 2;
  size_t formatLength = std::strlen(format);
  if (formatLength == 0 || format[formatLength - 1] != '\n') {
    buffer[length++] = '\n';
    buffer[length] = 0;
  }
}

void printErrorLocation() {
  if (!toolRun().locationPending) return;
  if (const char* name = currentInputFileName()) {
    std::string hostName = Host::HostPath(name);
    if (int line = currentLineNumber())
      std::fprintf(diagnosticStream(), "%s (%d) : ", hostName.c_str(), line);
    else
      std::fprintf(diagnosticStream(), "%s : ", hostName.c_str());
  }
  toolRun().locationPending = false;
}

void fatalError(const char* format, ...) {
  toolRun().errorReported = true;
  if (toolRun().inFatalError) {
    // The report itself failed (no memory left): end with what is written.
    std::fflush(stdout);
    std::fputs("Fatal error.\n", diagnosticStream());
    discardOutputFiles();
    std::_Exit(1);
  }
  toolRun().inFatalError = true;
  va_list arguments;
  va_start(arguments, format);
  if (format)
    writeDiagnostic("Fatal error: ", format, arguments);
  else
    writeMessage("", "Fatal error.\n");
  va_end(arguments);
  endTool(1);
}

void setErrorLimit(int32_t limit) { toolRun().errorLimit = limit; }

void setToolEnding(ToolEnding ending) { toolRun().ending = ending; }

void endTool(int status) {
  if (ToolEnding ending = toolRun().ending) ending(status);
  discardOutputFiles();
  std::exit(status);
}

std::FILE* diagnosticStream() {
  ToolRun* run = ToolRun::running();
  return run && run->diagnostics ? run->diagnostics : stderr;
}
void setDiagnosticStream(std::FILE* stream) { toolRun().diagnostics = stream; }

bool reportError(const char* format, ...) {
  toolRun().errorReported = true;
  if (!format) return false;
  if (toolRun().errorLimit > 0 && ++toolRun().errorCount > toolRun().errorLimit) fatalError("too many errors (more than %d); stopping", toolRun().errorLimit);
  va_list arguments;
  va_start(arguments, format);
  writeDiagnostic("Error: ", format, arguments);
  va_end(arguments);
  return true;
}

bool checkStandardOutput() {
  int error = Host::FinishStandardOutput();
  if (error == 0) return true;
  reportError("Cannot write to standard output: %s", std::strerror(error));
  return false;
}

int toolExitStatus(int status) { return checkStandardOutput() ? status : 1; }

bool reportWarning(const char* format, ...) {
  if (!toolRun().warningsEnabled || !format) return false;
  va_list arguments;
  va_start(arguments, format);
  writeDiagnostic("Warning: ", format, arguments);
  va_end(arguments);
  return true;
}
