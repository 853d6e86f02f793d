// What the back-to-back tests of the data pumps share: a line's settings,
// picking status reports by code, the check of an error-free run, and a
// file sent each way through LAPM with V.42bis.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "softmodem/LineHarness/FaxLineHarness.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/SoftModem.h"

namespace back_to_back {

using Octets = std::vector<uint8_t>;

// Half gain, the delay, noise and offsets given: the fax tests' line.
inline LineSettings Line(uint32_t delay, double snr, double carrier, double ppm, uint32_t seed) {
  return FaxLine(delay, snr, carrier, ppm, seed);
}

// The records of the codes asked for, in their order.
inline std::vector<StatusRecord> Only(const std::vector<StatusRecord>& statuses, const std::vector<int32_t>& codes) {
  std::vector<StatusRecord> kept;
  for (const StatusRecord& r : statuses) {
    if (std::find(codes.begin(), codes.end(), r.code) != codes.end()) kept.push_back(r);
  }
  return kept;
}

inline bool Has(const std::vector<StatusRecord>& s, StatusRecord r) {
  return std::find(s.begin(), s.end(), r) != s.end();
}

// Both checkers in step, past minBits, without an error.
inline void ExpectClean(LineHarness& line, uint64_t minBits, const std::string& what) {
  for (int side : {0, 1}) {
    const PrbsChecker& c = line.Checker(side);
    EXPECT_TRUE(c.Synchronised()) << what << " side " << side;
    EXPECT_GT(c.Bits(), minBits) << what << " side " << side;
    EXPECT_EQ(c.Errors(), 0u) << what << " side " << side;
  }
}

// LAPM: N401 128, k 15, SREJ; V.42bis: P0 3, P1 2048, P2 32.
inline constexpr uint32_t kLapmSetup =
    (4u << 13) | (15u << 8) | lapm::kSetupSrej | (3u << 4) | (2u << 22) | (32u << 24);

// Link layer 4 on both modems, A answering.
inline bool StartLapm(LineHarness& line) {
  return line.A().Command({softmodem_command::kStartLinkLayer, 4, kLapmSetup | lapm::kSetupAnswering, 0, 0}) == 1 &&
         line.B().Command({softmodem_command::kStartLinkLayer, 4, kLapmSetup, 0, 0}) == 1;
}

// One side's file: written in pieces as the link takes them, and what the
// other side's file has brought so far.
struct Transfer {
  Octets toSend, received;
  size_t sent = 0;
  void Step(RecordingClient& c) {
    c.Select();
    if (sent < toSend.size()) {
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    }
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
  }
};

// A file each way until both have arrived or the limit has passed.
struct Exchange {
  Transfer a, b;
  std::vector<StatusRecord> statusesA, statusesB;
  uint32_t blocks = 0, connectedAt = 0;

  void Run(LineHarness& line, uint32_t limit) {
    for (; blocks < limit; ++blocks) {
      if (a.received.size() >= b.toSend.size() && b.received.size() >= a.toSend.size()) break;
      line.Tick();
      a.Step(line.A());
      b.Step(line.B());
      for (const StatusRecord& r : line.A().TakeOwnStatuses()) statusesA.push_back(r);
      for (const StatusRecord& r : line.B().TakeOwnStatuses()) statusesB.push_back(r);
      if (connectedAt == 0 && Has(statusesB, {lapm::kStatusEvent, lapm::kEventConnected, 0})) connectedAt = blocks;
    }
  }
  // Both links came up with compression both ways and never went down,
  // and each file arrived byte for byte.
  void ExpectDelivered() const {
    for (const auto* s : {&statusesA, &statusesB}) {
      EXPECT_TRUE(Has(*s, {lapm::kStatusEvent, lapm::kEventConnected, 0}));
      EXPECT_TRUE(Has(*s, {lapm::kStatusParameter, 6, 3})) << "V.42bis both ways";
      for (const StatusRecord& r : *s) {
        EXPECT_FALSE(r.code == lapm::kStatusEvent && r.first == lapm::kEventDisconnected);
      }
    }
    EXPECT_TRUE(b.received == a.toSend) << b.received.size() << " of " << a.toSend.size();
    EXPECT_TRUE(a.received == b.toSend) << a.received.size() << " of " << b.toSend.size();
  }
  // Line seconds from the link's coming up to the last byte.
  double Seconds() const { return (blocks - connectedAt) * 48.0 / 7200; }
};

}  // namespace back_to_back
