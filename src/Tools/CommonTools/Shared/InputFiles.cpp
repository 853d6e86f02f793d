/*
 * Keeps the run's stack of nested input files, finds files along the include directories and reads
 * their contents. openInputFile only finds a file and pushes its entry; nextInputFileToRead opens
 * the stream when the entry is first read and pops entries that are at their end. The state
 * belongs to the tool run, and changes of the top entry or its line mark the location as pending.
 * Standard input, if used, is the bottom entry, has no path and is not popped by closeInputFile.
 */
#include "Tools/CommonTools/Shared/InputFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/PathNames.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

InputFileState& inputs() { return toolRun().inputFiles; }
std::vector<FilePath>& includeDirectories() { return inputs().includeDirectories; }

// An entry without ownership has no path either, so code that uses the path must rule this case
// out first.
bool isStandardInput(const InputFileEntry& entry) { return !entry.owned; }

const char* modeFor(bool binary) { return binary ? "rb" : "r"; }

// What a candidate is: only a regular file is read (a directory, a device
// or a pipe is never taken for a file of text or of compiled definitions).
enum class Candidate { missing, file, directory, other };

Candidate kindOf(const FilePath& candidate) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as a file.
  if (::stat(Host::HostPath(candidate.getName()).c_str(), &st) != 0) return Candidate::missing;
  if (S_ISDIR(st.st_mode)) return Candidate::directory;
  return S_ISREG(st.st_mode) ? Candidate::file : Candidate::other;
}

// A file counts when it opens; it is closed again at once.
bool opens(const FilePath& candidate, bool binary) {
  Host::Result<std::FILE*> opened = Host::OpenFile(candidate.getName(), modeFor(binary));
  if (!opened) return false;
  std::fclose(opened.value());
  return true;
}

// The first candidate that is a file and opens, null when none is; refused
// tells what the first candidate that exists but is no file is.
std::unique_ptr<FilePath> findFile(const char* name, bool asGiven, bool beside, bool included, bool binary,
                                   Candidate& refused) {
  // An absolute path is tried only as it stands. A relative name to be sought beside the current
  // file is tried as given when there is no such file or it is standard input, as neither has a
  // directory.
  if (!isRelativePath(name)) {
    beside = false;
    included = false;
    asGiven = true;
  } else if (beside && (!currentInputFile() || isStandardInput(*currentInputFile()))) {
    beside = false;
    asGiven = true;
  }
  // The order decides which file wins: as given, then beside the current file, then the include
  // directories in turn.
  std::vector<FilePath> candidates;
  if (asGiven) candidates.emplace_back(name);
  if (beside) candidates.emplace_back(name, currentInputFile()->path->enclosingDirectory());
  if (included)
    for (const FilePath& directory : includeDirectories()) candidates.emplace_back(name, directory);
  refused = Candidate::missing;
  for (const FilePath& candidate : candidates) {
    Candidate kind = kindOf(candidate);
    if (kind == Candidate::file && opens(candidate, binary)) return std::make_unique<FilePath>(candidate);
    // The search goes on after a directory or device, so a directory of that name in one place
    // doesn't hide a file in a later one. A regular file that fails to open leaves refused alone
    // and ends up reported as not found.
    if ((kind == Candidate::directory || kind == Candidate::other) && refused == Candidate::missing) refused = kind;
  }
  return nullptr;
}

const char* errorText() { return std::strerror(errno); }

void emptyStack(InputFileState& state) {
  while (state.top >= 0) {
    // The index drops before the entry is cleared, so top is -1 when the loop ends.
    InputFileEntry& entry = state.stack[state.top--];
    if (entry.owned && entry.stream) std::fclose(entry.stream);
    entry = InputFileEntry();
  }
}

void emptyStack() { emptyStack(inputs()); }

}  // namespace

// All slots are made at once and pushing only moves top, so pointers to entries stay valid while
// files are nested.
InputFileState::InputFileState() : stack(kInputFileStackSize) {}
// Works on this object itself and does not go through toolRun().
InputFileState::~InputFileState() { emptyStack(*this); }

std::FILE* progressStream() { return stderr; }

std::string displayPath(const char* path) { return Host::HostPath(path); }

void initInputFiles(bool useStandardInput) {
  // Closes whatever is still open, which puts standard input into slot 0.
  emptyStack();
  if (useStandardInput) {
    InputFileState& state = inputs();
    InputFileEntry& entry = state.stack[++state.top];
    entry = InputFileEntry();
    entry.stream = stdin;
    noteInputDescriptor(fileno(stdin), "standard input");
  }
  setCurrentLineNumber(0);
  toolRun().locationPending = true;
}

bool openInputFile(const char* name, bool tryAsGiven, bool tryBesideCurrent, bool tryIncludeDirectories,
                   bool binary, bool quiet) {
  InputFileState& state = inputs();
  // The next slot must exist: with 2000 slots, a top of 1999 is full. This is reported even when
  // quiet is set.
  if (state.top + 1 >= kInputFileStackSize) {
    reportError("Too many nested files");
    return false;
  }
  Candidate refused;
  std::unique_ptr<FilePath> found =
      findFile(name, tryAsGiven, tryBesideCurrent, tryIncludeDirectories, binary, refused);
  if (!found) {
    if (quiet) return false;
    if (refused == Candidate::directory)
      reportError("Can't read \"%s\": it is a directory", name);
    else if (refused == Candidate::other)
      reportError("Can't read \"%s\": it is not a regular file", name);
    else
      reportError("Can't find file \"%s\"", name);
    return false;
  }
  noteInputFile(Host::HostPath(found->getName()).c_str(), displayPath(found->getName()).c_str());
  InputFileEntry& entry = state.stack[++state.top];
  // The slot is reset, and its stream stays null until nextInputFileToRead opens it.
  entry = InputFileEntry();
  entry.owned = true;
  entry.path = std::move(found);
  entry.binary = binary;
  toolRun().locationPending = true;
  if (toolRun().progressEnabled || bannerPrinted())
    std::fprintf(progressStream(), "Reading \"%s\".\n", displayPath(entry.path->getName()).c_str());
  return true;
}

bool closeInputFile() {
  InputFileState& state = inputs();
  if (state.top < 0) return false;
  InputFileEntry& entry = state.stack[state.top];
  // Answers true though the entry stays, so a loop that closes entries until the stack is empty
  // must stop at standard input itself.
  if (isStandardInput(entry)) return true;
  // The stream is null when the file was pushed but never read.
  if (entry.stream) std::fclose(entry.stream);
  if (toolRun().progressEnabled) std::fprintf(progressStream(), "Finished \"%s\".\n", displayPath(entry.path->getName()).c_str());
  // Frees the path, so the progress line has to come before this.
  entry = InputFileEntry();
  --state.top;
  toolRun().locationPending = true;
  return true;
}

InputFileEntry* currentInputFile() {
  InputFileState& state = inputs();
  return state.top >= 0 ? &state.stack[state.top] : nullptr;
}

InputFileEntry* outermostInputFile() {
  InputFileState& state = inputs();
  return state.top >= 0 ? &state.stack[0] : nullptr;
}

const char* currentInputFileName() {
  InputFileEntry* entry = currentInputFile();
  return entry && entry->path ? entry->path->getName() : nullptr;
}

int32_t currentLineNumber() {
  InputFileEntry* entry = currentInputFile();
  return entry ? entry->lineNumber : 0;
}

void setCurrentLineNumber(int32_t line) {
  InputFileEntry* entry = currentInputFile();
  if (!entry) return;
  entry->lineNumber = line;
  toolRun().locationPending = true;
}

InputFileEntry* nextInputFileToRead() {
  InputFileState& state = inputs();
  while (state.top >= 0) {
    InputFileEntry& entry = state.stack[state.top];
    if (!entry.atEnd) {
      if (entry.stream || isStandardInput(entry)) return &entry;
      entry.stream = Host::OpenFile(entry.path->getName(), modeFor(entry.binary)).value();
      if (entry.stream) return &entry;
      // Found when it was pushed, gone now: nothing of it can be read.
      reportError("Can't find file \"%s\"", displayPath(entry.path->getName()).c_str());
      // Marked as ended, the entry is closed below and reading goes on with the file beneath it.
      entry.atEnd = true;
    }
    // Asked before closing: closing resets the entry, and a reset entry is not owned and would
    // pass for standard input.
    bool standardInput = isStandardInput(entry);
    if (!closeInputFile() || standardInput) return nullptr;
  }
  return nullptr;
}

size_t dropCarriageReturns(char* buffer, size_t count) {
  // Most text has none: nothing moves before the first.
  const void* first = std::memchr(buffer, '\r', count);
  if (!first) return count;
  size_t kept = static_cast<size_t>(static_cast<const char*>(first) - buffer);
  // For "a\r\nb\r\n" the first is at 1, so kept starts at 1 and ends at 4, leaving "a\nb\n". A
  // carriage return without a newline after it is dropped too.
  for (size_t i = kept + 1; i < count; ++i)
    if (buffer[i] != '\r') buffer[kept++] = buffer[i];
  return kept;
}

bool readInputFileContents(char** data, uint32_t* length, bool popAfterReading, uint32_t startOffset,
                           uint32_t endOffset) {
  *data = nullptr;
  *length = 0;
  InputFileEntry* entry = nextInputFileToRead();
  if (!entry) return false;
  // A text file stays on the stack, marked as ended, until nextInputFileToRead closes it.
  bool pop = popAfterReading && entry->binary;
  // A file that its reader is done with leaves the stack even when it
  // cannot be read, and before the message: the message names the file,
  // and its location is the place that asked for the file, so that the
  // reading goes on there.
  auto fail = [&](const char* format, const char* detail = nullptr) {
    // Copied into the message before the close, which frees the path.
    std::string name = displayPath(entry->path->getName());
    char message[kMessageBufferSize];
    std::snprintf(message, sizeof message, format, name.c_str(), detail);
    if (pop) closeInputFile();
    reportError("%s", message);
    return false;
  };
  if (entry->owned) {
    long size = -1;
    if (std::fseek(entry->stream, 0, SEEK_END) == 0) size = std::ftell(entry->stream);
    if (size < 0) return fail("cannot get length of input file \"%s\": %s", errorText());
    if (size > 0x7fffffff) return fail("\"%s\" is too large to read");
    uint32_t fileLength = static_cast<uint32_t>(size);
    if (startOffset >= fileLength)
      return fail(fileLength == 0 ? "\"%s\" is a zero length file" : "not reading any data from \"%s\"");
    // An end past the file means its end: with 10 bytes, start 4 and end 100, 6 bytes are read.
    if (endOffset > fileLength) endOffset = fileLength;
    if (std::fseek(entry->stream, static_cast<long>(startOffset), SEEK_SET) != 0)
      return fail("cannot position within input file \"%s\": %s", errorText());
    // An end at or before the start is no error: the answer is true with null data and length 0.
    if (endOffset > startOffset) {
      uint32_t wanted = endOffset - startOffset;
      std::unique_ptr<char[]> buffer(new char[wanted]);
      // fread can come up short at the end of the file without setting errno, so an old value must
      // not be taken for the reason.
      errno = 0;
      size_t got = std::fread(buffer.get(), 1, wanted, entry->stream);
      if (got != wanted) return fail("cannot read file \"%s\": %s", errno ? errorText() : "end of file");
      // Only the length shrinks; the buffer keeps its size and gets no closing zero.
      if (!entry->binary) got = dropCarriageReturns(buffer.get(), got);
      *data = buffer.release();
      *length = static_cast<uint32_t>(got);
    }
  }
  entry->atEnd = true;
  if (pop) closeInputFile();
  return true;
}

void addIncludeDirectory(const char* name) { includeDirectories().emplace_back(name); }

char* replaceExtension(const char* path, const char* extension) {
  const char* dot = std::strrchr(path, '.');
  size_t stem = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
  // Counts the dot as well: "dir/main.x" with "obj" gives a stem of 8 and an extra of 4, so 13
  // bytes with the closing zero. A null extension just cuts the old one off.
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
