/*
 * Turns printf-style messages into lines of a log kept in memory or in a file, and counts the
 * reports that stop the program. A caller notes its source location first; FormatInto then fills
 * the one shared buffer, and RouteDebugMessage sends the text to the debugger output or to the
 * log, where the newest noted location becomes the line's prefix. Texts handed back normally point
 * into that shared buffer, so they last only until the next message is formatted. Writers to the
 * log store go through OpenLog and CloseLog, whose count lets nested writers share one open file.
 */
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LogRedirect.h"
#include "Underpinnings/Debugging/FailedCheckStop.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

namespace {

constexpr size_t kMessageBufferSize = kDebugMessageBufferSize;
static_assert(kMessageBufferSize == 1024);
constexpr size_t kLocationBufferSize = 1024;
constexpr int kLocationDepth = 4;
constexpr const char* kMessageUnavailable = "<debug message unavailable>";

struct DebugLogState {
  uint8_t checksEnabled = 1;
  uint8_t loggingMode = 1;
  bool debuggingOn = true;
  bool echoToDebugger = false;
  std::array<char, kMessageBufferSize> ownBuffer{};
  // Whether a message can be formatted, and who keeps a copy where the
  // system reserved its buffer (nullptr: nobody).
  bool bufferAvailable = true;
  DebugMessageKeeper keeper = nullptr;
  std::array<std::array<char, kLocationBufferSize>, kLocationDepth> locations{};
  int locationsInUse = 0;  // 0: empty; n: buffer n - 1 is the one in use
  std::vector<std::string> failedChecks;
  // Points either at the host's array, which is borrowed, or at grownSwitches.
  const uint8_t* switches = nullptr;
  uint32_t switchCount = 0;
  // The switches once ToggleDebugSwitch has grown them past the host's array.
  std::vector<uint8_t> grownSwitches;
  FailedCheckStop stop = nullptr;
  uint32_t stops = 0;
  // The log store: the file "Log" or these bytes.
  bool useFile = false;
  std::string memoryLog;
  FILE* file = nullptr;
  FILE* redirect = nullptr;
  int32_t openCount = 0;
  // DebugLogLines' reading: the lines of the store's first `linesRead` bytes.
  std::vector<std::string> lines;
  size_t linesRead = 0;
  bool lastLineOpen = false;
  uint8_t commDepth = 0;
  bool commLogging = false;
};

constexpr const char* kLogFileName = "Log";
constexpr const char* kOldLogFileName = "Log.old";

// "Log" opened for reading when it is a file (a folder of that name opens too
// on some hosts, and reads as no log).
FILE* OpenLogForReading(const char* mode) {
  FILE* log = std::fopen(kLogFileName, mode);
  if (log == nullptr) return nullptr;
  struct stat status {};
  if (fstat(fileno(log), &status) != 0 || !S_ISREG(status.st_mode)) {
    std::fclose(log);
    return nullptr;
  }
  return log;
}

// Made on first use, so code running during static initialisation can already log.
DebugLogState& State() {
  static DebugLogState state;
  return state;
}

// Messages met while a message is being composed must not report in turn.
using ChecksHeldOff = DebugChecksHeldOff;

std::string TakeDebugMessageLocation() {
  DebugLogState& state = State();
  if (state.locationsInUse == 0) return std::string();
  // Copied out before the slot is released, since the next noted location may overwrite it.
  std::string location = state.locations[state.locationsInUse - 1].data();
  --state.locationsInUse;
  return location;
}

void WriteDebugLogLine(const char* text) {
  // The host print ends each text with a line end; two more set the echo apart.
  if (State().echoToDebugger) {
    PrintDebugMessage(text);
    PrintDebugMessage("\n");
  }
  std::string location = TakeDebugMessageLocation();
  // The location is padded to 35 columns so that the marks line up: "a.cpp(12) :" has 11
  // characters and gets 24 spaces. DebugLogContains searches for the " # " written here, so the
  // two must change together.
  LogPrintF("%-35s # %s\n", location.c_str(), text);
  // Nothing is lost when the program stops in the debugger after the line.
  if (State().file != nullptr) std::fflush(State().file);
  else std::fflush(nullptr);
}

void CountStop() {
  if (!State().debuggingOn) return;
  // Counted before the callback runs, so the count is right even if the callback does not return.
  ++State().stops;
  if (State().stop != nullptr) State().stop();
}

void RouteDebugMessage(const char* text) {
  DebugLogState& state = State();
  if (state.loggingMode == 0) {
    PrintDebugMessage(text);
  } else if (state.debuggingOn) {
    WriteDebugLogLine(text);
  }
}

const char* FormatInto(const char* format, va_list arguments) {
  DebugLogState& state = State();
  // Without a buffer the arguments are not looked at, and callers get the fixed text in place of
  // their message.
  if (!state.bufferAvailable) return kMessageUnavailable;
  // Longer messages are cut to 1023 characters and a terminator. The keeper then sees the cut
  // text.
  std::vsnprintf(state.ownBuffer.data(), kMessageBufferSize, format, arguments);
  if (state.keeper != nullptr) state.keeper(state.ownBuffer.data());
  return state.ownBuffer.data();
}

}  // namespace

void NoteDebugMessageLocation(const char* sourceFile, uint32_t line) {
  ChecksHeldOff held;
  DebugLogState& state = State();
  // Notes stack up to four deep. A fifth overwrites the newest, at index 3, and leaves the three
  // older ones as they were.
  if (state.locationsInUse < kLocationDepth) ++state.locationsInUse;
  std::snprintf(state.locations[state.locationsInUse - 1].data(), kLocationBufferSize, "%s(%u) :",
                sourceFile, line);
}

uint32_t PendingDebugLocations() { return uint32_t(State().locationsInUse); }

void DropDebugMessageLocation() { TakeDebugMessageLocation(); }

int VDoDebugLog(const char* format, va_list arguments) {
  ChecksHeldOff held;
  RouteDebugMessage(FormatInto(format, arguments));
  return 0;
}

int DebugWarning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VDoDebugLog(format, arguments);
  va_end(arguments);
  return 0;
}

int DebugNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VDoDebugLog(format, arguments);
  va_end(arguments);
  return 0;
}

// The text is returned even when the logging settings keep it from being written anywhere.
const char* FormatDebugMessage(const char* format, ...) {
  ChecksHeldOff held;
  va_list arguments;
  va_start(arguments, format);
  const char* text = FormatInto(format, arguments);
  va_end(arguments);
  RouteDebugMessage(text);
  return text;
}

namespace {
int VWhisper(const char* format, va_list arguments) {
  ChecksHeldOff held;
  // Formatted although nothing is written, so the buffer and its keeper still receive the text.
  FormatInto(format, arguments);
  // The location noted for this message is used up here; otherwise it would become the prefix of a
  // later one.
  TakeDebugMessageLocation();
  return 0;
}
}  // namespace

int DebugWhisper(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VWhisper(format, arguments);
  va_end(arguments);
  return 0;
}

int DebugQuickWhisper(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VWhisper(format, arguments);
  va_end(arguments);
  return 0;
}

int FormatSuppressedDebugMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VWhisper(format, arguments);
  va_end(arguments);
  return 0;
}

void DoRawDebugLog(const char* format, ...) {
  ChecksHeldOff held;
  va_list arguments;
  va_start(arguments, format);
  const char* text = FormatInto(format, arguments);
  va_end(arguments);
  // Goes straight to the log store, without location, mark or line end, and whatever the logging
  // mode is. The "%s" keeps percent signs in the finished text from being read as a format again.
  LogPrintF("%s", text);
}

void AsmDebugComplain(const char* format, ...) {
  ChecksHeldOff held;
  // Formatted apart from the shared buffer, so an argument that points into that buffer is read
  // before FormatDebugMessage overwrites it. The text is cut to 255 characters.
  char local[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(local, sizeof local, format, arguments);
  va_end(arguments);
  NoteDebugMessageLocation(__FILE__, __LINE__);
  const char* text = FormatDebugMessage("%s", local);
  PrintDebugMessage(text);
  CountStop();
}

void DebugWaitUntilMessageSeen() {}

const char* ReportFailedCheck(const char* sourceFile, uint32_t line, const char* condition) {
  NoteDebugMessageLocation(sourceFile, line);
  const char* text = FormatDebugMessage("assertion failed: %s", condition);
  // Keeps its own copy, because the next message reuses the buffer that text points to. An entry
  // reads like "a.cpp(12) : assertion failed: x > 0".
  State().failedChecks.push_back(std::string(sourceFile) + "(" + std::to_string(line) + ") : " + text);
  PrintDebugMessage(text);
  // Comes last, so the report is recorded and printed before the stop callback runs.
  CountStop();
  return text;
}

void SetFailedCheckStop(FailedCheckStop stop) { State().stop = stop; }

const char* ReportComplaint(const char* sourceFile, uint32_t line, const char* format, ...) {
  NoteDebugMessageLocation(sourceFile, line);
  const char* text;
  {
    // Held only for this inner block: the checks are back in their earlier state when the stop
    // callback runs.
    ChecksHeldOff held;
    va_list arguments;
    va_start(arguments, format);
    text = FormatInto(format, arguments);
    va_end(arguments);
    RouteDebugMessage(text);
  }
  PrintDebugMessage(text);
  CountStop();
  return text;
}

namespace {
DebuggerOutputCapture* gDebuggerOutputCapture = nullptr;
}  // namespace

// Captures nest: the newest one receives the output and the one outside it gets nothing meanwhile.
// They must end in the reverse order of their making, since each puts back the one it found.
DebuggerOutputCapture::DebuggerOutputCapture() : outer_(gDebuggerOutputCapture) { gDebuggerOutputCapture = this; }

DebuggerOutputCapture::~DebuggerOutputCapture() { gDebuggerOutputCapture = outer_; }

void PrintDebugMessage(const char* text) {
  if (text == nullptr) return;
  if (gDebuggerOutputCapture != nullptr) {
    gDebuggerOutputCapture->output_ += text;
    gDebuggerOutputCapture->output_ += '\n';
    return;
  }
  std::fprintf(stderr, "%s\n", text);
}

uint8_t GetLoggingMode() { return State().loggingMode; }
void SetLoggingMode(uint8_t mode) { State().loggingMode = mode; }
bool DebuggingOn() { return State().debuggingOn; }
void SetDebuggingOn(bool on) { State().debuggingOn = on; }
bool EchoToDebugger() { return State().echoToDebugger; }
void SetEchoToDebugger(bool on) { State().echoToDebugger = on; }
bool DebugMessageBufferAvailable() { return State().bufferAvailable; }
void SetDebugMessageBufferAvailable(bool available) {
  State().bufferAvailable = available;
  // Either setting drops the keeper; UseDebugMessageBuffer has to be called again to have copies
  // kept.
  State().keeper = nullptr;
}
void UseDebugMessageBuffer(DebugMessageKeeper keeper) {
  // A null keeper means there is no buffer: messages become the fixed text until one is made
  // available.
  State().bufferAvailable = keeper != nullptr;
  State().keeper = keeper;
}
const char* DebugMessageBuffer() { return State().ownBuffer.data(); }
bool DebugChecksEnabled() { return State().checksEnabled != 0; }
// Remembers the earlier state instead of switching the checks on at the end, so with nested
// holders they stay off until the outermost one ends.
DebugChecksHeldOff::DebugChecksHeldOff() : saved_(State().checksEnabled != 0) { State().checksEnabled = 0; }
DebugChecksHeldOff::~DebugChecksHeldOff() { State().checksEnabled = saved_ ? 1 : 0; }

void UseDebugSwitches(const uint8_t* switches, uint32_t count) {
  State().switches = switches;
  // A null array counts as zero switches, so the range test in DebugSwitchOn also keeps a null
  // pointer from being read.
  State().switchCount = switches == nullptr ? 0 : count;
  State().grownSwitches.clear();
}

bool DebugSwitchOn(uint32_t index) {
  if constexpr (!kSimulatorBuild) return false;
  return index < State().switchCount && State().switches[index] != 0;
}

void ToggleDebugSwitch(uint32_t index) {
  DebugLogState& state = State();
  if (!state.debuggingOn) return;
  if (index >= state.switchCount) {
    // Keeps index + 31 within 32 bits, as the new count is stored in a uint32_t.
    if (index > UINT32_MAX - 31) return;
    // Leaves room for later toggles: index 40 makes 71 switches, so 41 to 70 need no further
    // growth. New switches start off.
    std::vector<uint8_t> grown(size_t(index) + 31, 0);
    if (state.switches != nullptr) std::memcpy(grown.data(), state.switches, state.switchCount);
    state.grownSwitches = std::move(grown);
    // From here on the grown copy is the one read and toggled, and the host's array no longer
    // changes.
    state.switches = state.grownSwitches.data();
    state.switchCount = uint32_t(state.grownSwitches.size());
  }
  // The host's array is the system's to write while it is in use.
  uint8_t* bytes = const_cast<uint8_t*>(state.switches);
  bytes[index] = bytes[index] == 0 ? 1 : 0;
}

uint32_t DebugSwitchCount() { return State().switchCount; }
const uint8_t* DebugSwitchBytes() { return State().switches; }

uint32_t DebugStopCount() { return State().stops; }

// ---- The log store

void UseDebugLogFile(bool on) {
  DebugLogState& state = State();
  if (state.file != nullptr) {
    std::fclose(state.file);
    state.file = nullptr;
  }
  state.openCount = 0;
  state.useFile = on;
  // The reading position counts bytes of the store used until now, so reading starts again from
  // the beginning of the new one.
  state.lines.clear();
  state.linesRead = 0;
  state.lastLineOpen = false;
}

bool DebugLogFileInUse() { return State().useFile; }

void OpenLog() {
  DebugLogState& state = State();
  const int32_t before = state.openCount++;
  // The second test tries again when an earlier open failed, even though the count is already
  // above zero.
  if (state.useFile && (before == 0 || state.file == nullptr)) {
    if (state.file != nullptr) std::fclose(state.file);
    state.file = std::fopen(kLogFileName, "a");
  }
}

void CloseLog() {
  DebugLogState& state = State();
  // A lone LogPrintF takes the count from 0 to 1 and back, which closes the file. Inside an outer
  // OpenLog it goes from 1 to 2 and back to 1, and the file stays open.
  if (--state.openCount != 0) return;
  if (state.file != nullptr) {
    std::fclose(state.file);
    state.file = nullptr;
  }
}

// Returns the earlier target so that the caller can restore it; null ends the redirection. The log
// does not close a file given here.
FILE* RedirectLog(FILE* file) {
  DebugLogState& state = State();
  FILE* previous = state.redirect;
  state.redirect = file;
  return previous;
}

void VLogPrintF(const char* format, va_list arguments) {
  OpenLog();
  DebugLogState& state = State();
  // A redirection takes the text away from both stores.
  if (state.redirect != nullptr) {
    std::vfprintf(state.redirect, format, arguments);
  } else if (state.useFile) {
    // When the file could not be opened, the text is dropped.
    if (state.file != nullptr) std::vfprintf(state.file, format, arguments);
  } else {
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // real formatting.
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
      const size_t at = state.memoryLog.size();
      // One byte more than the text, because vsnprintf also writes a terminator, which the second
      // resize cuts off. Adding 5 characters to 10 bytes goes to 16 and then back to 15.
      state.memoryLog.resize(at + size_t(length) + 1);
      std::vsnprintf(state.memoryLog.data() + at, size_t(length) + 1, format, arguments);
      state.memoryLog.resize(at + size_t(length));
    }
  }
  CloseLog();
}

void LogPrintF(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VLogPrintF(format, arguments);
  va_end(arguments);
}

int32_t LogOpenCount() { return State().openCount; }
bool LogFileOpen() { return State().file != nullptr; }

void StowPreviousLogFile() {
  // The memory store has no earlier log to keep apart.
  if (!State().useFile) return;
  FILE* log = OpenLogForReading("r");
  if (log == nullptr) return;
  if (FILE* old = std::fopen(kOldLogFileName, "a")) {
    // A line longer than the buffer is copied in pieces; fputs adds no line end, so the pieces
    // join up again.
    char line[256];
    while (std::fgets(line, sizeof line, log) != nullptr) std::fputs(line, old);
    std::fclose(old);
  }
  std::fclose(log);
  if (FILE* fresh = std::fopen(kLogFileName, "w")) std::fclose(fresh);
}

uint32_t SizeLog() {
  DebugLogState& state = State();
  if (!state.useFile) return uint32_t(state.memoryLog.size());
  // Measures through a handle of its own, so text still buffered in the open log file is not
  // counted until it is flushed.
  FILE* log = OpenLogForReading("r");
  if (log == nullptr) return 0;
  std::fseek(log, 0, SEEK_END);
  const long size = std::ftell(log);
  std::fclose(log);
  return size < 0 ? 0 : uint32_t(size);
}

uint32_t ReadLog(uint32_t offset, uint32_t count, void* buffer) {
  DebugLogState& state = State();
  if (!state.useFile) {
    if (offset >= state.memoryLog.size()) return 0;
    // Gives what there is: with 100 bytes stored, offset 90 and count 20 read 10. No terminator is
    // added.
    const size_t n = std::min<size_t>(count, state.memoryLog.size() - offset);
    std::memcpy(buffer, state.memoryLog.data() + offset, n);
    return uint32_t(n);
  }
  FILE* log = OpenLogForReading("rb");
  if (log == nullptr) return 0;
  size_t n = 0;
  if (std::fseek(log, long(offset), SEEK_SET) == 0) n = std::fread(buffer, 1, count, log);
  std::fclose(log);
  return uint32_t(n);
}

bool ReadLogToClipboard() { return false; }

void StartNewDebugLog() {
  // A program keeping its log in memory counts its lines across boots.
  if (!State().useFile) return;
  StowPreviousLogFile();
  // "Www Mmm dd hh:mm:ss yyyy", as the C library's calendar form.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[64] = "";
  // The name tables keep the text in English whatever the locale. If the local time cannot be
  // worked out, the heading is written with an empty time.
  if (localtime_r(&now, &local) != nullptr)
    std::snprintf(when, sizeof when, "%s %s %2d %02d:%02d:%02d %d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
  LogPrintF("\n# starting Orvik Tavel at %s\n\n", when);
}

// ---- The communications log

void SetCommunicationsLogging(bool on) { State().commLogging = on; }
bool CommunicationsLogging() { return State().commLogging; }

// Draws nested calls as arrows whose length follows the depth. From depth 0, two outgoing messages
// give "->" and "-->"; the incoming reply lowers the depth first and gives "<--", as long as the
// call it answers.
void CommLog(const char* text, bool outgoing) {
  DebugLogState& state = State();
  if (!state.commLogging) return;
  // The longest arrow needs 83 bytes: one head, 1 + 80 dashes and the terminator. The limit of 80
  // on the dashes must change together with this size.
  char arrow[84];
  size_t at = 0;
  if (!outgoing) {
    arrow[at++] = '<';
    if (state.commDepth > 0) --state.commDepth;
  }
  const unsigned n = state.commDepth > 80 ? 80 : state.commDepth;
  arrow[at++] = '-';
  for (unsigned i = 0; i < n; ++i) arrow[at++] = '-';
  if (outgoing) {
    arrow[at++] = '>';
    if (state.commDepth < UINT8_MAX) ++state.commDepth;
  }
  arrow[at] = 0;
  NoteDebugMessageLocation(__FILE__, __LINE__);
  DebugWarning("COMM%s%s", arrow, text != nullptr ? text : "");
}

// ---- Reading the log

const std::vector<std::string>& DebugLogLines() {
  DebugLogState& state = State();
  const uint32_t size = SizeLog();
  // The log has become shorter than what was already read, so the kept lines no longer match it
  // and are read afresh.
  if (size < state.linesRead) {
    state.lines.clear();
    state.linesRead = 0;
    state.lastLineOpen = false;
  }
  if (size == state.linesRead) return state.lines;
  std::string bytes(size - state.linesRead, '\0');
  // Cut to the bytes really read, so that a short read adds no zero bytes to the lines and the
  // position stays right.
  bytes.resize(ReadLog(uint32_t(state.linesRead), uint32_t(bytes.size()), bytes.data()));
  state.linesRead += bytes.size();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool complete = end != std::string::npos;
    if (!complete) end = bytes.size();
    std::string piece = bytes.substr(start, end - start);
    // Continues a line whose end had not been written at the last reading: after "ab", the bytes
    // "c\nd" complete "abc" and leave "d" open.
    if (state.lastLineOpen) state.lines.back() += piece;
    else state.lines.push_back(std::move(piece));
    state.lastLineOpen = !complete;
    start = end + 1;
  }
  return state.lines;
}

const std::vector<std::string>& FailedChecksReported() { return State().failedChecks; }

bool DebugLogContains(const std::string& text) {
  for (const std::string& line : DebugLogLines()) {
    // Only the part behind the mark is searched, so a match in the source location does not count,
    // and raw lines without a mark are passed over.
    size_t mark = line.find(" # ");
    if (mark != std::string::npos && line.find(text, mark + 3) != std::string::npos) return true;
  }
  return false;
}

void ClearDebugLog() {
  DebugLogState& state = State();
  if (state.useFile) {
    // An open file goes on at the new end.
    if (state.file != nullptr) {
      // Emptying the file through a second handle works because OpenLog opens it for appending,
      // where each write goes to the current end and not to an old position.
      if (FILE* fresh = std::fopen(kLogFileName, "w")) std::fclose(fresh);
    } else {
      std::remove(kLogFileName);
    }
  } else {
    state.memoryLog.clear();
  }
  state.lines.clear();
  state.linesRead = 0;
  state.lastLineOpen = false;
  // Locations noted before the clearing must not become prefixes of later messages. The failed
  // checks and the stop count are kept.
  state.locationsInUse = 0;
}
