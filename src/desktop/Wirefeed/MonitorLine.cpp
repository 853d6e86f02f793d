#include "desktop/Wirefeed/MonitorLine.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostSerialMode.h"
#include "desktop/Wirefeed/WirefeedOptions.h"

namespace wirefeed {
namespace {

constexpr size_t kReplyLimit = 1024;

// Between characters 500 ms; in total 1000 ms per character plus 5000 ms.
constexpr Host::SerialTimeouts kLineTimeouts{500, 1000, 5000, 1000, 5000};

}  // namespace

bool MonitorLine::Open() {
  if (!port_.Open(options_.port)) {
    std::fprintf(stderr, "### %s error opening serial port: invalid name.\n", kProgramName);
    return false;
  }
  return Configure(false);
}

bool MonitorLine::Configure(bool softwareFlowControl) {
  char mode[512];
  std::snprintf(mode, sizeof mode, "%s: baud=%u parity=%c data=%d stop=%d", options_.port.c_str(),
                options_.baud, options_.parity, options_.dataBits, options_.stopBits);
  if (options_.verbose) std::fprintf(stderr, "### operning serial with:%s\n", mode);
  Host::Result<Host::SerialLineSettings> parsed = Host::ParseSerialMode(mode);
  if (!parsed) {
    std::fprintf(stderr, "### %s error opening serial port: invalid settings\n", kProgramName);
    return false;
  }
  Host::SerialLineSettings line = parsed.value();
  line.softwareFlowControl = softwareFlowControl;
  line.dtrHandshake = softwareFlowControl;
  if (options_.verbose) std::fprintf(stderr, softwareFlowControl ? "### set XON/XOFF on\n" : "### set XON/XOFF off\n");
  if (!port_.Configure(line)) {
    std::fprintf(stderr, "### %s error opening serial port: invalid settings\n", kProgramName);
    return false;
  }
  port_.SetTimeouts(kLineTimeouts);
  return true;
}

bool MonitorLine::Write(const void* data, size_t length) {
  if (!port_.IsOpen()) return false;
  if (!port_.Flush()) return false;
  if (length == 0) return true;
  Host::SerialTransfer sent = port_.Write(data, length);
  if (sent.count == length && sent.error == 0) return true;
  int error = sent.error ? sent.error : ETIMEDOUT;
  if (error == ENOMEM)
    std::fprintf(stderr, "### %s error write fails because not enough memory\n", kProgramName);
  else if (error == EFAULT)
    std::fprintf(stderr, "### %s error write fails because invalid buffer\n", kProgramName);
  else
    std::fprintf(stderr, "### %s error write fails with no apparent reason wit the error n %d\n", kProgramName,
                 error);
  return false;
}

bool MonitorLine::Read(std::string& text, size_t count, int timeoutSeconds) {
  text.clear();
  if (!port_.IsOpen()) return false;
  std::string buffer(count, '\0');
  Host::SerialTransfer got = port_.Read(buffer.data(), count, static_cast<uint32_t>(timeoutSeconds) * 1000u);
  if (got.error) {
    if (got.error == ENOMEM)
      std::fprintf(stderr, "### %s error read fails because not enough memory\n", kProgramName);
    else if (got.error == EFAULT)
      std::fprintf(stderr, "### %s error read fails because invalid buffer\n", kProgramName);
    else
      std::fprintf(stderr, "### %s error read fails with no apparent reason\n", kProgramName);
    return false;
  }
  if (got.finished) text.assign(buffer, 0, got.count);
  return true;
}

void MonitorLine::Break() {
  // A port that cannot send a break sends none; the monitor then answers
  // the next command as it stands.
  if (!port_.SetBreak()) return;
  Host::SleepMilliseconds(250);
  static_cast<void>(port_.ClearBreak());
}

bool MonitorLine::SendCommandAndWait(int timeoutSeconds, const char* expected, std::string* reply,
                                     const char* format, ...) {
  char command[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(command, sizeof command, format, args);
  va_end(args);
  if (options_.verbose) std::fprintf(stderr, "# sending: ( %s...)\n\n", command);
  std::string sent = command;
  if (!sent.empty()) Write(sent);

  bool gotPrompt = true;
  std::string received;
  if (expected) {
    Read(received, kReplyLimit, timeoutSeconds);
    gotPrompt = received.find(expected) != std::string::npos;
  }
  if (options_.verbose) {
    std::fprintf(stderr, "# (timeOut: %d, gotPrompt: %s)\n", timeoutSeconds, gotPrompt ? "true" : "false");
    if (expected) std::fprintf(stderr, "# (received: \"%s\"...)\n", received.c_str());
  }
  if (reply && expected) {
    if (!sent.empty() && received.compare(0, sent.size(), sent) == 0) received.erase(0, sent.size());
    *reply = received;
  }
  return gotPrompt;
}

}  // namespace wirefeed
