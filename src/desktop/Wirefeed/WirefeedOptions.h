// The settings of one downloader run, taken from its command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wirefeed {

struct WirefeedOptions {
  std::string port = "com2";
  uint32_t baud = 38400;   // the line speed; raised after the device confirms a new one
  char parity = 'N';
  int dataBits = 8;
  int stopBits = 1;
  uint32_t newSpeed = 0;   // requested with -speed; 0 = keep the speed
  int cardSlot = 1;
  std::optional<uint32_t> base;
  std::optional<std::string> dataFile;
  bool verbose = false;        // -debug
  bool timingReport = false;   // -p
  bool zeroTerminator = false;
  bool reboot = false;
  bool systemRom = false;
  bool politely = false;       // chunked load
  bool reportTimeOnly = false;
  uint32_t flashDelaySeconds = 0;
};

// Parses a number as -base takes it: "$" or "0x" hexadecimal, "0b" binary,
// a leading "0" octal, else decimal; one leading "-" negates. The whole text
// must be the number and fit in 32 bits.
std::optional<uint32_t> ParseNumber(std::string_view text);

// Fills `options` from the arguments after the program name. On a rejected
// command line answers false with `error` set to the message to print (the
// caller adds the usage text).
bool ParseCommandLine(const std::vector<std::string>& args, WirefeedOptions& options, std::string& error);

// The usage text for a program started as `program`.
std::string UsageText(std::string_view program);

}  // namespace wirefeed
