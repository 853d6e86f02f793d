#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/FailedCheckStop.h"

#include <array>
#include <cstdio>
#include <cstring>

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
  std::vector<std::string> lines;
  std::vector<std::string> failedChecks;
  const uint8_t* switches = nullptr;
  uint32_t switchCount = 0;
  FailedCheckStop stop = nullptr;
};

DebugLogState& State() {
  static DebugLogState state;
  return state;
}

// Messages met while a message is being composed must not report in turn.
class ChecksHeldOff {
 public:
  ChecksHeldOff() : saved_(State().checksEnabled) { State().checksEnabled = 0; }
  ~ChecksHeldOff() { State().checksEnabled = saved_; }

 private:
  uint8_t saved_;
};

std::string TakeDebugMessageLocation() {
  DebugLogState& state = State();
  if (state.locationsInUse == 0) return std::string();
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
  // "%-35s # %s"
  std::string line = location;
  if (line.size() < 35) line.append(35 - line.size(), ' ');
  line += " # ";
  line += text;
  State().lines.push_back(std::move(line));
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
  if (!state.bufferAvailable) return kMessageUnavailable;
  std::vsnprintf(state.ownBuffer.data(), kMessageBufferSize, format, arguments);
  if (state.keeper != nullptr) state.keeper(state.ownBuffer.data());
  return state.ownBuffer.data();
}

}  // namespace

void NoteDebugMessageLocation(const char* sourceFile, uint32_t line) {
  ChecksHeldOff held;
  DebugLogState& state = State();
  if (state.locationsInUse < kLocationDepth) ++state.locationsInUse;
  std::snprintf(state.locations[state.locationsInUse - 1].data(), kLocationBufferSize, "%s(%u) :",
                sourceFile, line);
}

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

namespace {
const char* FormatDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* FormatDebugMessage(const char* format, ...) {
  ChecksHeldOff held;
  va_list arguments;
  va_start(arguments, format);
  const char* text = FormatInto(format, arguments);
  va_end(arguments);
  RouteDebugMessage(text);
  return text;
}
}  // namespace

const char* ReportFailedCheck(const char* sourceFile, uint32_t line, const char* condition) {
  NoteDebugMessageLocation(sourceFile, line);
  const char* text = FormatDebugMessage("assertion failed: %s", condition);
  State().failedChecks.push_back(std::string(sourceFile) + "(" + std::to_string(line) + ") : " + text);
  PrintDebugMessage(text);
  if (State().stop != nullptr) State().stop();
  return text;
}

void SetFailedCheckStop(FailedCheckStop stop) { State().stop = stop; }

const char* ReportComplaint(const char* sourceFile, uint32_t line, const char* format, ...) {
  NoteDebugMessageLocation(sourceFile, line);
  const char* text;
  {
    ChecksHeldOff held;
    va_list arguments;
    va_start(arguments, format);
    text = FormatInto(format, arguments);
    va_end(arguments);
    RouteDebugMessage(text);
  }
  PrintDebugMessage(text);
  return text;
}

namespace {
DebuggerOutputCapture* gDebuggerOutputCapture = nullptr;
}  // namespace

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
  State().keeper = nullptr;
}
void UseDebugMessageBuffer(DebugMessageKeeper keeper) {
  State().bufferAvailable = keeper != nullptr;
  State().keeper = keeper;
}
const char* DebugMessageBuffer() { return State().ownBuffer.data(); }
bool DebugChecksEnabled() { return State().checksEnabled != 0; }

void UseDebugSwitches(const uint8_t* switches, uint32_t count) {
  State().switches = switches;
  State().switchCount = switches == nullptr ? 0 : count;
}

bool DebugSwitchOn(uint32_t index) {
  if constexpr (!kSimulatorBuild) return false;
  return index < State().switchCount && State().switches[index] != 0;
}

const std::vector<std::string>& DebugLogLines() { return State().lines; }

const std::vector<std::string>& FailedChecksReported() { return State().failedChecks; }

bool DebugLogContains(const std::string& text) {
  for (const std::string& line : State().lines) {
    size_t mark = line.find(" # ");
    if (mark != std::string::npos && line.find(text, mark + 3) != std::string::npos) return true;
  }
  return false;
}

void ClearDebugLog() {
  State().lines.clear();
  State().locationsInUse = 0;
}
