// Where the simulator's printer puts a job: a printer stream file in the
// user's print folder, written under a temporary name and given its own
// name only when the job closes, so that a half-sent job never looks like
// a whole one; beside it one PNG picture of each page.
//
// The print folder is the setting "PrintFolder" (see HostSettings.h), else
// "Prints" in the settings file's folder. Files are named after the job:
// "<name>.prn", or "<name> 2.prn" and so on when that is taken; a file this
// stream did not make is never replaced.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class HostPrintStream {
 public:
  HostPrintStream() = default;
  HostPrintStream(const HostPrintStream&) = delete;
  HostPrintStream& operator=(const HostPrintStream&) = delete;
  ~HostPrintStream() { Abandon(); }

  static std::string PrintFolder();

  // Opens a new temporary file in the folder (made when missing) for the
  // job of that name; false with `error` set when it cannot.
  bool Open(const std::string& folder, const std::string& jobName, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends the bytes; false when the host file refuses them.
  bool Write(const uint8_t* bytes, uint32_t count);
  // The whole stream takes its name and its pages are drawn beside it;
  // false with `error` set when the file cannot be completed, or when the
  // stream is malformed (the file is kept, no picture is written).
  bool Close(std::string& error);
  // Drops the temporary file of a job that did not finish.
  void Abandon();

  // The name the last closed job's file took.
  const std::string& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string folder_;
  std::string jobName_;
  std::string temporary_;
  std::string path_;
};

// The system class over it (provisional class 2456), the output stream of
// the simulator's printer: Open(destination, mode) starts a job named by
// the destination's text ("Print" without one), Write appends, Close
// completes the file; a host failure raises iStreamError. Destroyed while
// a job is open, it drops the temporary file. After every power-on's boot
// the simulator offers one stream printer writing through such streams.
#define TAVEL_GENERATED_HEADER "HostPrintStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHostPrintStreamClass{2456};  // provisional
inline constexpr uint32_t kHostPrintStreamHandleOffset = _HostPrintStream_handle_fixedOffset_;
inline constexpr uint32_t kHostPrintStreamFixedWords = (_HostPrintStream_fixedOffset_ + _HostPrintStream_leafSize_) / 4;

void HostPrintStream_Open(RAMReference self, RAMReference destination);
void HostPrintStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
void HostPrintStream_Close(RAMReference self);
void HostPrintStream_Finalize(RAMReference self);

void InstallHostPrintStreamRoutines();
