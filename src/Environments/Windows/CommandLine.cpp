/*
 * Splits and parses the program's arguments, keeps a queue of package files until they are
 * installed, and holds the shared-memory area an open request is written to. ParseCommandLine
 * passes plain arguments, and the file after -install, to QueuePackageFile, which admits a path
 * only after reading the file's first bytes. InstallQueuedPackageFiles later drains that queue, so
 * it has work only once parsing is done. The queue, the installer and the area are plain globals
 * without a lock; ResetCommandLine clears the first and the last but leaves the installer as it
 * was set.
 */
#include "Environments/Windows/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/SimulatorStrings.h"

namespace {

// Host state.
std::vector<std::string> gQueue;
PackageFileInstaller gInstaller = nullptr;
std::optional<Host::SharedMemory> gArea;

constexpr uint8_t kPackageSignature[8] = {0x00, 0x53, 0x41, 0x4C, 'T', 'C', 'O', 'D'};

// Each end is handled alone, so a path with only an opening quote loses it too. The second empty
// test matters for a lone quote, which leaves nothing after the erase.
std::string WithoutQuotes(std::string path) {
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  return path;
}

// One line for each package file the run was given, whatever became of it,
// so that a run without a window shows what it installed.
void ReportPackageFile(const std::string& path, const char* outcome) {
  std::fprintf(stderr, "Tavelsim: %s: %s\n", path.c_str(), outcome);
  std::fflush(stderr);
}

void WriteOpenRequest(const std::string& file) {
  auto area = Host::OpenSharedMemory(kSingleInstanceAreaName, kSingleInstanceAreaSize);
  if (!area) return;  // dropped silently, as the desktop does
  gArea = area.value();
  std::string request = "##CMD=OPEN " + file;
  // Keeps at most 4095 characters, so that with the terminating zero, which the + 1 below copies,
  // the request just fills the 4096-byte area.
  request.resize(std::min(request.size(), kSingleInstanceAreaSize - 1));
  std::memcpy(gArea->data, request.c_str(), request.size() + 1);
}

enum class Option { kPackage, kNoVisibleWindow, kNoDevelopmentTools, kIgnored, kOpen, kUsage };

// Only the first letter ignores case: "-Install" is known, "-INSTALL" is a usage error because its
// rest is not exactly "nstall".
Option Classify(const std::string& argument) {
  if (argument.size() < 2) return Option::kUsage;
  const std::string rest = argument.substr(2);
  switch (argument[1]) {
    case 'i':
    case 'I': return rest == "nstall" ? Option::kPackage : Option::kUsage;
    case 'n':
    case 'N':
      return rest == "o-visible-window"      ? Option::kNoVisibleWindow
             : rest == "o-development-tools" ? Option::kNoDevelopmentTools
                                             : Option::kIgnored;
    case 'o':
    case 'O': return rest == "pen" ? Option::kOpen : Option::kUsage;
    default: return Option::kUsage;
  }
}

// "/" introduces an option only in one of the forms the table knows, since
// on this host a path begins with it too.
bool IsOption(const std::string& argument) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  // "/nfoo" classifies as ignored and is therefore taken as a file path, while "-nfoo" has already
  // been accepted above as an option that does nothing.
  const Option option = Classify(argument);
  return option != Option::kUsage && option != Option::kIgnored;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  if (line.empty() || line.front() == ' ') return words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end;
    std::string word;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      // For the line "a b" c, with the quotes, the closing quote is at 4, the word is characters 1
      // to 3, and scanning resumes at 5. Without a closing quote the word runs to the end of the
      // line. A quote inside a word has no special meaning.
      word = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      end = end == std::string::npos ? line.size() : end + 1;
    } else {
      end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      word = line.substr(at, end - at);
    }
    if (!word.empty()) words.push_back(word);
    // Steps over one blank only. A second blank gives an empty word on the next turn, which is
    // dropped but still moves the scan on.
    at = end < line.size() && line[end] == ' ' ? end + 1 : end;
  }
  return words;
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineOptions options;
  for (size_t i = 0; i < arguments.size() && !options.usageError; ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) continue;
    if (!IsOption(argument)) {
      QueuePackageFile(argument);
      continue;
    }
    const Option option = Classify(argument);
    const bool takesFile = option == Option::kPackage || option == Option::kOpen;
    // The argument after -install or -open is taken as it stands, even when it begins with a dash;
    // only its absence is an error. Files queued before the error stay queued.
    if (option == Option::kUsage || (takesFile && i + 1 == arguments.size())) {
      options.usageError = true;
      break;
    }
    switch (option) {
      case Option::kPackage: QueuePackageFile(arguments[++i]); break;
      case Option::kOpen: WriteOpenRequest(arguments[++i]); break;
      case Option::kNoVisibleWindow: options.noVisibleWindow = true; break;
      case Option::kNoDevelopmentTools: options.noDevelopmentTools = true; break;
      default: break;
    }
  }
  if (options.usageError) ShowErrorBox(kIllegalCommandLineString);
  if (options.noDevelopmentTools) SetDevelopmentTools(false);
  return options;
}

const std::vector<std::string>& PackageFileQueue() { return gQueue; }

bool QueuePackageFile(const std::string& given) {
  const std::string path = WithoutQuotes(given);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    ShowErrorBox(kPackageFileMissingString);
    ReportPackageFile(path, "not installed: there is no such file");
    return false;
  }
  uint8_t first[8] = {};
  const size_t read = std::fread(first, 1, sizeof first, file);
  std::fclose(file);
  // A file shorter than eight bytes is refused here too, before the comparison looks at bytes that
  // were never read.
  if (read != sizeof first || std::memcmp(first, kPackageSignature, sizeof first) != 0) {
    ShowErrorBox(kNotAPackageString);
    ReportPackageFile(path, "not installed: it is not a package");
    return false;
  }
  gQueue.push_back(path);
  return true;
}

void SetPackageFileInstaller(PackageFileInstaller installer) { gInstaller = installer; }

void InstallQueuedPackageFiles() {
  std::vector<std::string> queue;
  // The queue is emptied before the first installation, so a file queued while one runs waits for
  // the next call and does not disturb this loop.
  queue.swap(gQueue);
  for (const std::string& path : queue) {
    // An installer that was set does its own reporting; only the default path writes the outcome
    // lines.
    if (gInstaller)
      gInstaller(path);
    else if (InstallPackageFile(path).IsNil())
      ReportPackageFile(path, "not installed: no package in it could be read");
    else
      ReportPackageFile(path, "installed");
  }
}

const Host::SharedMemory* SingleInstanceArea() { return gArea ? &*gArea : nullptr; }

void CloseSingleInstanceArea() {
  if (!gArea) return;
  // Read before the area is closed, since only the side that created the area also removes its
  // name.
  const bool created = gArea->created;
  Host::CloseSharedMemory(*gArea);
  if (created) Host::RemoveSharedMemory(kSingleInstanceAreaName);
  gArea.reset();
}

void ResetCommandLine() {
  gQueue.clear();
  CloseSingleInstanceArea();
}
