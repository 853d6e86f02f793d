// Line settings of a serial port, and the mode text the desktop programs
// describe them with: "COM2: baud=38400 parity=N data=8 stop=1 to=off".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

struct SerialLineSettings {
  uint32_t baud = 9600;
  char parity = 'N';             // N, E, O, M or S (upper case)
  int dataBits = 8;              // 5 to 8
  int stopTenths = 10;           // 10, 15 or 20
  bool softwareFlowControl = false;  // XON/XOFF both ways
  bool ctsOutputFlow = false;    // output waits for CTS (hardware flow control)
  bool dsrOutputFlow = false;    // output waits for DSR; this host has no such mode and ignores it
  bool dsrSensitivity = false;   // input only while DSR is on; ignored likewise
  bool dtrOn = true;             // DTR raised while the port is open
  bool dtrHandshake = false;     // DTR follows the input buffer; treated as raised here
  bool rtsOn = true;             // RTS raised while the port is open
  bool timeoutRetry = false;     // "to=on": infinite write time-out; kept for completeness
};

// Parses a mode text on top of `base`: fields it does not name keep their
// value. An optional leading device name ending in ':' is skipped. Keys
// (case-insensitive): baud, parity (n e o m s), data (5-8), stop (1 1.5 2),
// to, xon, octs, odsr, idsr (on off), dtr (on off hs), rts (on off hs tg;
// hs and tg count as on). An unknown key or an invalid value fails with
// EINVAL ("parse mode").
Result<SerialLineSettings> ParseSerialMode(std::string_view text, const SerialLineSettings& base = {});

// The settings as one line of text, for logs and traces.
std::string DescribeSerialLine(const SerialLineSettings& settings);

}  // namespace Host
