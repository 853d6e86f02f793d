// The downloader's serial line to the boot monitor: the port with the
// downloader's own settings, time-outs and messages, and the command
// dialogue primitive every step of a download is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Host/HostSerialPort.h"

namespace wirefeed {

struct WirefeedOptions;

class MonitorLine {
 public:
  explicit MonitorLine(const WirefeedOptions& options) : options_(options) {}

  // Opens the port and configures it without software flow control.
  bool Open();
  // Applies the options' speed and format, with XON/XOFF when asked.
  bool Configure(bool softwareFlowControl);
  void Close() { port_.Close(); }
  bool IsOpen() const { return port_.IsOpen(); }

  // Writes all of `data` after flushing the port; prints the failure.
  bool Write(const void* data, size_t length);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // One read of at most `count` characters that gives up, with nothing, after
  // `timeoutSeconds`. Answers false on a read failure.
  bool Read(std::string& text, size_t count, int timeoutSeconds);
  // Holds a break for 250 ms.
  void Break();

  // Formats and writes a command (nothing for an empty one); with `expected`
  // reads one reply and answers whether it contains that text. With a reply
  // buffer the reply is copied there without the monitor's echo of the
  // command. Without `expected` nothing is read and the answer is true.
  bool SendCommandAndWait(int timeoutSeconds, const char* expected, std::string* reply, const char* format,
                          ...) __attribute__((format(printf, 5, 6)));

 private:
  const WirefeedOptions& options_;
  Host::SerialPort port_;
};

// The name the downloader's messages give for itself.
inline constexpr const char* kProgramName = "wirefeed";

}  // namespace wirefeed
