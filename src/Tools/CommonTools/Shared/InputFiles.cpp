#include "Tools/CommonTools/Shared/InputFiles.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/PathNames.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

int32_t progressEnabled = 0;

namespace {

InputFileEntry stack[kInputFileStackSize];
int top = -1;

// Searched in the order they were added.
std::vector<FilePath>& includeDirectories() {
  static std::vector<FilePath> directories;
  return directories;
}

bool isStandardInput(const InputFileEntry& entry) { return !entry.owned; }

const char* modeFor(bool binary) { return binary ? "rb" : "r"; }

// A candidate counts when it opens; it is closed again at once.
bool opens(const FilePath& candidate, bool binary) {
  std::FILE* file = Host::OpenFile(candidate.getName(), modeFor(binary));
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The first candidate that opens, null when none does.
std::unique_ptr<FilePath> findFile(const char* name, bool asGiven, bool beside, bool included, bool binary) {
  if (!isRelativePath(name)) {
    beside = false;
    included = false;
    asGiven = true;
  } else if (beside && (top < 0 || isStandardInput(stack[top]))) {
    beside = false;
    asGiven = true;
  }
  std::vector<FilePath> candidates;
  if (asGiven) candidates.emplace_back(name);
  if (beside) candidates.emplace_back(name, stack[top].path->enclosingDirectory());
  if (included)
    for (const FilePath& directory : includeDirectories()) candidates.emplace_back(name, directory);
  for (const FilePath& candidate : candidates)
    if (opens(candidate, binary)) return std::make_unique<FilePath>(candidate);
  return nullptr;
}

const char* errorText() { return std::strerror(errno); }

void emptyStack() {
  while (top >= 0) {
    InputFileEntry& entry = stack[top--];
    if (entry.owned && entry.stream) std::fclose(entry.stream);
    entry = InputFileEntry();
  }
}

}  // namespace

std::FILE* progressStream() { return stderr; }

std::string displayPath(const char* path) { return Host::HostPath(path); }

void resetInputFiles() {
  emptyStack();
  includeDirectories().clear();
  progressEnabled = 0;
}

void initInputFiles(bool useStandardInput) {
  emptyStack();
  if (useStandardInput) {
    InputFileEntry& entry = stack[++top];
    entry = InputFileEntry();
    entry.stream = stdin;
  }
  setCurrentLineNumber(0);
  locationPending = true;
}

bool openInputFile(const char* name, bool tryAsGiven, bool tryBesideCurrent, bool tryIncludeDirectories,
                   bool binary, bool quiet) {
  if (top + 1 >= kInputFileStackSize) {
    reportError("Too many nested files");
    return false;
  }
  std::unique_ptr<FilePath> found = findFile(name, tryAsGiven, tryBesideCurrent, tryIncludeDirectories, binary);
  if (!found) {
    if (!quiet) reportError("Can't find file \"%s\"", name);
    return false;
  }
  InputFileEntry& entry = stack[++top];
  entry = InputFileEntry();
  entry.owned = true;
  entry.path = std::move(found);
  entry.binary = binary;
  locationPending = true;
  if (progressEnabled || bannerPrinted())
    std::fprintf(progressStream(), "Reading \"%s\".\n", displayPath(entry.path->getName()).c_str());
  return true;
}

bool closeInputFile() {
  if (top < 0) return false;
  InputFileEntry& entry = stack[top];
  if (isStandardInput(entry)) return true;
  if (entry.stream) std::fclose(entry.stream);
  if (progressEnabled) std::fprintf(progressStream(), "Finished \"%s\".\n", displayPath(entry.path->getName()).c_str());
  entry = InputFileEntry();
  --top;
  locationPending = true;
  return true;
}

InputFileEntry* currentInputFile() { return top >= 0 ? &stack[top] : nullptr; }

const char* currentInputFileName() {
  if (top < 0 || !stack[top].path) return nullptr;
  return stack[top].path->getName();
}

int32_t currentLineNumber() { return top >= 0 ? stack[top].lineNumber : 0; }

void setCurrentLineNumber(int32_t line) {
  if (top < 0) return;
  stack[top].lineNumber = line;
  locationPending = true;
}

InputFileEntry* nextInputFileToRead() {
  while (top >= 0) {
    InputFileEntry& entry = stack[top];
    if (!entry.atEnd) {
      if (entry.stream || isStandardInput(entry)) return &entry;
      entry.stream = Host::OpenFile(entry.path->getName(), modeFor(entry.binary));
      if (entry.stream) return &entry;
      // Found when it was pushed, gone now: nothing of it can be read.
      reportError("Can't find file \"%s\"", displayPath(entry.path->getName()).c_str());
      entry.atEnd = true;
    }
    bool standardInput = isStandardInput(entry);
    if (!closeInputFile() || standardInput) return nullptr;
  }
  return nullptr;
}

size_t dropCarriageReturns(char* buffer, size_t count) {
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i)
    if (buffer[i] != '\r') buffer[kept++] = buffer[i];
  return kept;
}

bool readInputFileContents(char** data, uint32_t* length, bool popAfterReading, uint32_t startOffset,
                           uint32_t endOffset) {
  *data = nullptr;
  *length = 0;
  InputFileEntry* entry = nextInputFileToRead();
  if (!entry) return false;
  if (entry->owned) {
    std::string name = displayPath(entry->path->getName());
    long size = -1;
    if (std::fseek(entry->stream, 0, SEEK_END) == 0) size = std::ftell(entry->stream);
    if (size < 0) {
      reportError("cannot get length of input file \"%s\": %s", name.c_str(), errorText());
      return false;
    }
    uint32_t fileLength = static_cast<uint32_t>(size);
    if (startOffset >= fileLength) {
      if (fileLength == 0)
        reportError("\"%s\" is a zero length file", name.c_str());
      else
        reportError("not reading any data from \"%s\"", name.c_str());
      return false;
    }
    if (endOffset > fileLength) endOffset = fileLength;
    if (std::fseek(entry->stream, static_cast<long>(startOffset), SEEK_SET) != 0) {
      reportError("cannot position within input file \"%s\": %s", name.c_str(), errorText());
      return false;
    }
    if (endOffset > startOffset) {
      uint32_t wanted = endOffset - startOffset;
      char* buffer = new char[wanted];
      errno = 0;
      size_t got = std::fread(buffer, 1, wanted, entry->stream);
      if (got != wanted) {
        reportError("cannot read file \"%s\": %s", name.c_str(), errno ? errorText() : "end of file");
        delete[] buffer;
        return false;
      }
      if (!entry->binary) got = dropCarriageReturns(buffer, got);
      *data = buffer;
      *length = static_cast<uint32_t>(got);
    }
  }
  entry->atEnd = true;
  if (popAfterReading && entry->binary) closeInputFile();
  return true;
}

void addIncludeDirectory(const char* name) { includeDirectories().emplace_back(name); }

bool openOutputFile(const char* path, const char* mode, std::FILE** stream) {
  *stream = Host::OpenFile(path, mode);
  if (*stream) return true;
  reportError("Cannot write to file %s: %s", displayPath(path).c_str(), errorText());
  return false;
}

bool closeOutputFile(const char* path, std::FILE* stream) {
  if (!stream) return true;
  bool ok = true;
  std::string name = displayPath(path);
  if (std::ferror(stream)) {
    reportError("Error writing output file %s: %s", name.c_str(), errorText());
    ok = false;
    std::clearerr(stream);
  }
  if (std::fclose(stream) != 0) {
    reportError("Cannot close output file %s: %s", name.c_str(), errorText());
    ok = false;
  }
  if (errorReported && !Host::DeleteFile(path))
    reportError("Cannot delete output file %s: %s", name.c_str(), errorText());
  return ok;
}

char* replaceExtension(const char* path, const char* extension) {
  const char* dot = std::strrchr(path, '.');
  size_t stem = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
  size_t extra = extension ? std::strlen(extension) + 1 : 0;
  char* result = new char[stem + extra + 1];
  std::memcpy(result, path, stem);
  if (extension) {
    result[stem] = '.';
    std::memcpy(result + stem + 1, extension, extra - 1);
  }
  result[stem + extra] = 0;
  return result;
}
