// The scripted modem's end of a line, for the modem tests: each command
// the modem receives (ended by CR, or the escape "+++" when asked for) is
// kept with the millisecond it was complete and answered with the bytes
// of its script, or not at all; every look at what is pending lets one
// millisecond of the virtual clock pass, so the drivers' time-outs run on
// that clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/Ticks.h"

struct ScriptedModemLine {
  std::map<std::string, std::string> answers;  // command -> bytes sent back
  std::vector<std::pair<std::string, uint32_t>> commands;
  std::string partial;
  std::string pending;
  bool escapeIsACommand = false;

  uint32_t CountPending() {
    Board::SetClockTicks(Board::ClockTicks() + Board::ClockTicksForMilliseconds(1));
    return uint32_t(pending.size());
  }
  uint32_t Read(void* buffer, uint32_t count) {
    const size_t n = std::min<size_t>(count, pending.size());
    std::memcpy(buffer, pending.data(), n);
    pending.erase(0, n);
    return uint32_t(n);
  }
  void Write(const char* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      partial += bytes[i];
      if (bytes[i] != '\r' && !(escapeIsACommand && partial == "+++")) continue;
      commands.emplace_back(partial, Now());
      if (const auto answer = answers.find(partial); answer != answers.end()) pending += answer->second;
      partial.clear();
    }
  }
  std::vector<std::string> Commands() const {
    std::vector<std::string> sent;
    for (const auto& [command, at] : commands) sent.push_back(command);
    return sent;
  }
};
