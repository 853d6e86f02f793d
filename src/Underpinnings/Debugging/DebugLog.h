// The debug log of the simulator build: where the system's checks, traces
// and validation findings are written.
//
// A message is formatted printf-style into the one debug message buffer
// (1024 bytes; while there is none the text is "<debug message unavailable>")
// and routed: with logging mode 0 to the host debugger output (standard
// error), otherwise, while debugging is on, as a line of the log. A line is
// the pending source location, left-justified in 35 columns, then " # " and
// the text. Tests read the lines written so far with DebugLogLines().
//
// The log is kept in one of two stores. The simulator keeps it in the file
// "Log" of its current folder (UseDebugLogFile), opened per line unless a
// writer holds it open with OpenLog, and flushed after every line; each start
// of the simulated device moves the earlier log to the end of "Log.old". A
// program that has not asked for the file (the unit tests, which share their
// folder with others running at once) keeps the same bytes in its memory.
// Either way DebugLogLines reads the store, so there is one log. The device
// build makes none of these calls.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"

// First step of every check and message: the place in the source that
// reports. Up to four locations are pending; a fifth overwrites the fourth.
void NoteDebugMessageLocation(const char* sourceFile, uint32_t line);
// How many locations are pending (0 to 4).
uint32_t PendingDebugLocations();
// Drops the pending location taken last (none: nothing).
void DropDebugMessageLocation();

// A debug warning: a trace, progress or diagnostic line. Recorded; returns 0
// and never stops the program.
int DebugWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A debug note: a finding of a validation or consistency walk, which must not
// stop the walk. Recorded; returns 0.
int DebugNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Both record through this; returns 0.
int VDoDebugLog(const char* format, va_list arguments);

// A message that stops: formats and routes the text, and answers it (valid
// until the next message). The caller prints it and stops (a failed check's
// second step).
const char* FormatDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whispers: format the message, record nothing and drop the pending
// location; return 0. FormatSuppressedDebugMessage serves unfinished code
// that may pass unnoticed.
int DebugWhisper(const char* format, ...) __attribute__((format(printf, 1, 2)));
int DebugQuickWhisper(const char* format, ...) __attribute__((format(printf, 1, 2)));
int FormatSuppressedDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the bare text to the log: no location, no line end.
void DoRawDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For code that cannot note a location itself: the text (cut at 255 bytes)
// is reported as a complaint from the debug log's own source.
void AsmDebugComplain(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns at once: the host output is written through when it returns.
void DebugWaitUntilMessageSeen();

// A failed check: notes the location and records "assertion failed: " and
// the source text of the condition, then prints it to the host debugger
// output. Returns the message text, valid until the next message.
const char* ReportFailedCheck(const char* sourceFile, uint32_t line, const char* condition);

// Every failed check reported since the program started, oldest first, as
// "file(line) : assertion failed: condition"; ClearDebugLog leaves them, so
// that a test can tell the checks that failed after some point even when the
// log was cleared since (FailedChecksReported() taken then, later compared).
const std::vector<std::string>& FailedChecksReported();

// A complaint: like a failed check, with a message of its own.
const char* ReportComplaint(const char* sourceFile, uint32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes the text and a line end to the host debugger output.
void PrintDebugMessage(const char* text);

// The log store (see the top). OpenLog raises the open count and opens the
// file when it is not open; CloseLog lowers it and closes the file at 0.
// LogPrintF writes inside its own OpenLog/CloseLog; a file that cannot be
// opened loses the text, the count still balanced.
void OpenLog();
void CloseLog();
void LogPrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VLogPrintF(const char* format, va_list arguments);
int32_t LogOpenCount();
bool LogFileOpen();
// Appends "Log" to "Log.old" (through a 256-byte line buffer, long lines in
// pieces) and leaves "Log" empty; nothing when there is no "Log", nor in the
// memory store.
void StowPreviousLogFile();
// The size of the log in bytes (0 without one); up to count bytes from the
// offset (answers how many were read).
uint32_t SizeLog();
uint32_t ReadLog(uint32_t offset, uint32_t count, void* buffer);
// The host has no clipboard for it: answers false.
bool ReadLogToClipboard();
// True: the file "Log" in the current folder; false: the process's memory.
void UseDebugLogFile(bool on);
bool DebugLogFileInUse();
// The start of a new log at every start of the simulated device: the earlier
// log stowed, then an empty line and "# starting Orvik Tavel at " with the
// local time. The memory store is left as it is.
void StartNewDebugLog();

// The communications log: "COMM", an arrow whose dashes show the nesting,
// then the text. Writes nothing while communications logging is off (off at
// start; the host's debug menu turns it on).
void CommLog(const char* text, bool outgoing);
void SetCommunicationsLogging(bool on);
bool CommunicationsLogging();

// The stops made after failed checks and complaints while debugging was on.
uint32_t DebugStopCount();

// While a capture lives, what is written to the host debugger output goes
// into it instead of to standard error, so that what reached the debugger
// can be read back (and provoked reports stay off the console). Captures
// nest: the newest one takes the output until it ends.
class DebuggerOutputCapture {
 public:
  DebuggerOutputCapture();
  ~DebuggerOutputCapture();
  DebuggerOutputCapture(const DebuggerOutputCapture&) = delete;
  DebuggerOutputCapture& operator=(const DebuggerOutputCapture&) = delete;

  // What was written since the capture began.
  const std::string& Output() const { return output_; }

 private:
  friend void PrintDebugMessage(const char* text);

  DebuggerOutputCapture* outer_;
  std::string output_;
};

// State owned by the host layer and by the diagnostics.
uint8_t GetLoggingMode();
void SetLoggingMode(uint8_t mode);
bool DebuggingOn();
void SetDebuggingOn(bool on);
// While on, every line written to the log is also written to the host
// debugger output.
bool EchoToDebugger();
void SetEchoToDebugger(bool on);
// The simulated boot reserves the buffer before the memory manager takes the
// RAM; until then messages read "<debug message unavailable>".
bool DebugMessageBufferAvailable();
// True: the log's own buffer; false: none.
void SetDebugMessageBufferAvailable(bool available);
// Messages are formatted in the log's own kDebugMessageBufferSize bytes.
// The simulated boot reserves as many bytes of simulated memory above the
// system's RAM and keeps each message there as well: it hands over a routine
// that stores the text (its zero byte included) through the memory API.
// nullptr: no buffer, until the next boot hands one over.
inline constexpr uint32_t kDebugMessageBufferSize = 1024;
using DebugMessageKeeper = void (*)(const char* text);
void UseDebugMessageBuffer(DebugMessageKeeper keeper);
// The last message formatted (the log's own copy).
const char* DebugMessageBuffer();
// Skipped by the memory manager's lock checks while a message is composed.
bool DebugChecksEnabled();
// Clears the checks-enabled flag while it lives, and restores it after.
class DebugChecksHeldOff {
 public:
  DebugChecksHeldOff();
  ~DebugChecksHeldOff();
  DebugChecksHeldOff(const DebugChecksHeldOff&) = delete;
  DebugChecksHeldOff& operator=(const DebugChecksHeldOff&) = delete;

 private:
  bool saved_;
};

// The numbered debug switches that turn optional logging on, one byte each.
// The host's settings own them and show the log where they are; until then
// (and in the device build, which logs nothing) every switch is off.
inline constexpr uint32_t kLogCRCsSwitch = 12;
inline constexpr uint32_t kLogIdleSwitch = 14;
inline constexpr uint32_t kLogCopyEngineSwitch = 18;
void UseDebugSwitches(const uint8_t* switches, uint32_t count);
bool DebugSwitchOn(uint32_t index);
// Flips switch `index` while debugging is on; an index past the array grows
// it to index + 31 bytes (the earlier bytes kept, the new ones off). Off: no
// change.
void ToggleDebugSwitch(uint32_t index);
uint32_t DebugSwitchCount();
const uint8_t* DebugSwitchBytes();

// The log lines written so far (without line ends), oldest first: the log
// store read (a last line without its line end included).
const std::vector<std::string>& DebugLogLines();
// Whether some line's text (after " # ") contains the given text.
bool DebugLogContains(const std::string& text);
void ClearDebugLog();

// Checks an invariant of the simulator build; the device build does not
// evaluate the condition.
#define TAVEL_CHECK(condition)                                                  \
  do {                                                                          \
    if constexpr (kSimulatorBuild) {                                            \
      if (!(condition)) ReportFailedCheck(__FILE__, __LINE__, #condition);      \
    }                                                                           \
  } while (false)
