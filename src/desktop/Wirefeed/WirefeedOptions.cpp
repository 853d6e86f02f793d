#include "desktop/Wirefeed/WirefeedOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace wirefeed {
namespace {

bool SameOption(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool IsPcSpeed(long speed) {
  static const long speeds[] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  return std::find(std::begin(speeds), std::end(speeds), speed) != std::end(speeds);
}

std::string Formatted(const char* format, long value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::optional<uint32_t> ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int radix;
  if (!text.empty() && text[0] == '$') {
    radix = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    radix = 2;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '0') {
    radix = 8;
  } else if (!text.empty() && text[0] >= '1' && text[0] <= '9') {
    radix = 10;
  } else {
    return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit = DigitValue(c);
    if (digit >= radix) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  uint32_t result = static_cast<uint32_t>(value);
  return negative ? static_cast<uint32_t>(0u - result) : result;
}

bool ParseCommandLine(const std::vector<std::string>& args, WirefeedOptions& o, std::string& error) {
  struct Flag {
    const char* name;
    bool WirefeedOptions::*setting;
  };
  static const Flag flags[] = {
      {"-p", &WirefeedOptions::timingReport},         {"-debug", &WirefeedOptions::verbose},
      {"-politely", &WirefeedOptions::politely},      {"-reporttimeonly", &WirefeedOptions::reportTimeOnly},
      {"-zeroterm", &WirefeedOptions::zeroTerminator}, {"-reboot", &WirefeedOptions::reboot},
      {"-sysrom", &WirefeedOptions::systemRom},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return SameOption(arg, f.name); });
    if (flag != std::end(flags)) {
      o.*(flag->setting) = true;
    } else if (SameOption(arg, "-port")) {
      if (!hasValue) return error = "-port name missing.\n", false;
      o.port = args[++i];
    } else if (SameOption(arg, "-card1") || SameOption(arg, "-card2")) {
      o.cardSlot = SameOption(arg, "-card1") ? 1 : 2;
    } else if (SameOption(arg, "-speed")) {
      if (!hasValue) return error = "-speed baudrate missing.\n", false;
      long speed = std::strtol(args[++i].c_str(), nullptr, 10);
      if (!IsPcSpeed(speed))
        return error = Formatted("-speed %ld baudrate invalid this PC serial port.\n", speed), false;
      o.newSpeed = static_cast<uint32_t>(speed);
    } else if (SameOption(arg, "-delay")) {
      if (!hasValue) return error = "-delay seconds missing.\n", false;
      const std::string& value = args[++i];
      if (value.empty() || value.size() > 6 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return error = "-delay seconds is invalid.\n", false;
      o.flashDelaySeconds = static_cast<uint32_t>(std::stoul(value));
    } else if (SameOption(arg, "-base")) {
      if (!hasValue) return error = "-base address missing.\n", false;
      o.base = ParseNumber(args[++i]);
      if (!o.base) return error = "-base address is invalid.\n", false;
    } else {
      if (o.dataFile) return error = "More than one data file.\n", false;
      o.dataFile = arg;
    }
  }
  if (!o.base) return error = "Base address not specified.\n", false;
  if (!o.dataFile || o.dataFile->empty()) return error = "Data file name problem.\n", false;
  return true;
}

std::string UsageText(std::string_view program) {
  return "Usage: " + std::string(program) +
         " [-sysrom] [-delay sec] [-speed] -base <address> [-p] [-port com1 || com2] [-card1] [-card2] "
         "[-reporttimeonly] -[zeroterm] <file name>\n";
}

}  // namespace wirefeed
