/*
 * Turns a mode text into line settings and back into a line for logs. ParseSerialMode cuts the
 * text at white space, lowers each word, splits it at its first '=' and hands key and value to
 * ApplyField, which checks the value before storing it. The work is done on a copy of the base
 * settings, so a failure hands back an error and no half-changed settings.
 */
#include "Platform/Host/HostSerialMode.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace Host {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The whole text must be digits that fit 32 bits: "9600" passes, while "", "9600x", "+5" and
// "4294967296" give nullopt. The end check is what refuses trailing characters.
std::optional<uint32_t> Decimal(std::string_view text) {
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> OnOff(std::string_view value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

bool ApplyField(std::string_view key, std::string_view value, SerialLineSettings& s) {
  if (key == "baud") {
    auto baud = Decimal(value);
    if (!baud || *baud == 0) return false;
    s.baud = *baud;
  } else if (key == "parity") {
    if (value.size() != 1) return false;
    // The parser lowered the word, but the settings keep parity in upper case, so "parity=e" is
    // stored as 'E'.
    char p = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    if (p != 'N' && p != 'E' && p != 'O' && p != 'M' && p != 'S') return false;
    s.parity = p;
  } else if (key == "data") {
    auto bits = Decimal(value);
    if (!bits || *bits < 5 || *bits > 8) return false;
    s.dataBits = static_cast<int>(*bits);
  } else if (key == "stop") {
    if (value == "1") s.stopTenths = 10;
    else if (value == "1.5") s.stopTenths = 15;
    else if (value == "2") s.stopTenths = 20;
    else return false;
  } else if (key == "to") {
    auto on = OnOff(value);
    if (!on) return false;
    s.timeoutRetry = *on;
  } else if (key == "xon") {
    auto on = OnOff(value);
    if (!on) return false;
    s.softwareFlowControl = *on;
  } else if (key == "octs" || key == "odsr" || key == "idsr") {
    auto on = OnOff(value);
    if (!on) return false;
    (key == "octs" ? s.ctsOutputFlow : key == "odsr" ? s.dsrOutputFlow : s.dsrSensitivity) = *on;
  } else if (key == "dtr") {
    if (value != "on" && value != "off" && value != "hs") return false;
    // Both flags are written each time, so an earlier "hs" does not linger: "hs" gives handshake
    // and raised, "on" raised alone, "off" neither.
    s.dtrHandshake = value == "hs";
    s.dtrOn = value != "off";
  } else if (key == "rts") {
    if (value != "on" && value != "off" && value != "hs" && value != "tg") return false;
    s.rtsOn = value != "off";
  } else {
    return false;
  }
  return true;
}

}  // namespace

Result<SerialLineSettings> ParseSerialMode(std::string_view text, const SerialLineSettings& base) {
  SerialLineSettings settings = base;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    // Only white space was left, so there is no word; past this point word.back() has a character
    // to look at.
    if (end == at) break;
    std::string word = Lower(text.substr(at, end - at));
    at = end;
    bool wasFirst = first;
    first = false;
    auto equals = word.find('=');
    if (equals == std::string::npos) {
      // Only the first word may be a device name, and a space must follow its colon:
      // "COM2:baud=9600" is one word with the unknown key "com2:baud" and fails.
      if (wasFirst && word.back() == ':') continue;  // the device name
      return SystemError{EINVAL, "parse mode"};
    }
    if (!ApplyField(std::string_view(word).substr(0, equals), std::string_view(word).substr(equals + 1),
                    settings))
      return SystemError{EINVAL, "parse mode"};
  }
  return settings;
}

std::string DescribeSerialLine(const SerialLineSettings& s) {
  char text[128];
  std::snprintf(text, sizeof text, "baud=%u parity=%c data=%d stop=%d.%d xonxoff=%s", s.baud, s.parity,
                s.dataBits, s.stopTenths / 10, s.stopTenths % 10, s.softwareFlowControl ? "on" : "off");
  return text;
}

}  // namespace Host
