// The HDLC framer on the pump side of the link layer, against the test's
// own encoding of frames (the bitwise frame check, zero insertion and
// flags, written here from the framing's rules): what it sends of queued
// frames, what it receives of frames laid out by hand, and its reports.
#include "softmodem/src/LinkLayer/HDLC/FramerHDLC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using softmodem_command::kStartLinkLayer;

namespace {

using Bits = std::vector<int>;
using Bytes = std::vector<uint8_t>;

uint16_t BitwiseCheck(const Bytes& frame) {
  uint16_t crc = 0xFFFF;
  for (uint8_t byte : frame)
    for (int i = 0; i < 8; ++i) {
      bool bit = (byte >> i) & 1;
      crc = ((crc ^ bit) & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
  return uint16_t(~crc);
}

void PutFlag(Bits& bits) {
  for (int b : {0, 1, 1, 1, 1, 1, 1, 0}) bits.push_back(b);
}

// A frame and its check sequence, zero-stuffed, without flags; a wrong
// check when asked.
Bits Stuffed(const Bytes& frame, bool badCheck = false) {
  Bytes all = frame;
  uint16_t fcs = BitwiseCheck(frame) ^ (badCheck ? 1 : 0);
  all.push_back(uint8_t(fcs));
  all.push_back(uint8_t(fcs >> 8));
  Bits bits;
  int ones = 0;
  for (uint8_t byte : all)
    for (int i = 0; i < 8; ++i) {
      int bit = (byte >> i) & 1;
      bits.push_back(bit);
      ones = bit ? ones + 1 : 0;
      if (ones == 5) {
        bits.push_back(0);
        ones = 0;
      }
    }
  return bits;
}

Bits BitsOf(const Bytes& line) {
  Bits bits;
  for (uint8_t b : line)
    for (int i = 0; i < 8; ++i) bits.push_back((b >> i) & 1);
  return bits;
}

Bytes LineOf(Bits bits) {
  while (bits.size() % 8) bits.push_back(1);
  Bytes line(bits.size() / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) line[i / 8] |= uint8_t(bits[i] << (i % 8));
  return line;
}

// The frames in a bit stream, found as the framing's rules say, with
// whether each one's check held.
struct Found {
  Bytes frame;
  bool good;
};
std::vector<Found> Frames(const Bits& bits) {
  std::vector<Found> found;
  int ones = 0;
  bool inFrame = false;
  Bits data;
  for (int bit : bits) {
    if (bit) {
      ++ones;
      data.push_back(1);
      continue;
    }
    if (ones == 6) {
      // A flag: the bits before it, less the flag's own seven, are a frame.
      if (inFrame && data.size() >= 7 + 24) {
        data.resize(data.size() - 7);
        Bytes bytes(data.size() / 8, 0);
        for (size_t i = 0; i < bytes.size() * 8; ++i) bytes[i / 8] |= uint8_t(data[i] << (i % 8));
        Bytes frame(bytes.begin(), bytes.end() - 2);
        uint16_t fcs = uint16_t(bytes[bytes.size() - 2] | bytes.back() << 8);
        found.push_back({frame, data.size() % 8 == 0 && fcs == BitwiseCheck(frame)});
      }
      inFrame = true;
      data.clear();
    } else if (ones != 5) {
      data.push_back(0);
    }
    if (ones > 6) inFrame = false;
    ones = 0;
  }
  return found;
}

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(seed + i * 37 + (i >> 3));
  return bytes;
}

class FramerHDLCTest : public ::testing::Test {
 protected:
  void Start(uint32_t setup, uint32_t rx = 0, uint32_t tx = 0) {
    client.Start();
    ASSERT_EQ(client.Command({kStartLinkLayer, 3, setup, rx, tx}), 1);
    client.TakeStatuses();
  }
  Bytes Line(int32_t n) {
    Bytes line(size_t(n), 0);
    SoftModemEntry entry;
    EXPECT_EQ(CallSlot<DataHandler>(Slot::LinkLayerTx, n, line.data()), n);
    return line;
  }
  void Receive(Bytes line) {
    SoftModemEntry entry;
    CallSlot<DataHandler>(Slot::LinkLayerRx, int32_t(line.size()), line.data());
  }
  std::vector<Bytes> ReadFrames() {
    std::vector<Bytes> frames;
    for (;;) {
      Bytes in(4096);
      int32_t n = SoftModemReadFrame(int32_t(in.size()), in.data());
      if (n <= 0) return frames;
      in.resize(size_t(n));
      frames.push_back(in);
    }
  }
  RecordingClient client;
};

TEST_F(FramerHDLCTest, QueuedFramesGoOutBetweenFlagsAndComeBackWhole) {
  for (uint32_t setup : {0x01u, 0x25u, 0x2001u, 0x2000u | (3u << 6) | 2u}) {
    Start(setup);
    const std::vector<Bytes> frames = {Pattern(1, 3), Pattern(40, 9), Bytes(300, 0xFF), Pattern(17, 0x7E)};
    for (const Bytes& f : frames) ASSERT_EQ(SoftModemWriteFrame(int32_t(f.size()), f.data()), int32_t(f.size()));
    Bytes line;
    for (int i = 0; i < 60; ++i) {
      Bytes part = Line(11);
      line.insert(line.end(), part.begin(), part.end());
    }
    std::vector<Found> found = Frames(BitsOf(line));
    ASSERT_EQ(found.size(), frames.size()) << std::hex << setup;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(found[i].frame, frames[i]) << std::hex << setup << " frame " << i;
      EXPECT_TRUE(found[i].good) << std::hex << setup << " frame " << i;
    }
    // The framer's own receiver, set up alike, takes the same line.
    Start(setup);
    Receive(line);
    EXPECT_EQ(ReadFrames(), frames) << std::hex << setup;
  }
}

TEST_F(FramerHDLCTest, ThePreambleIsTheSetupsCountOfFlags) {
  Start(0x25);
  const Bytes frame = Pattern(4, 1);
  ASSERT_EQ(SoftModemWriteFrame(4, frame.data()), 4);
  Bytes line = Line(40);
  EXPECT_EQ(Bytes(line.begin(), line.begin() + 37), Bytes(37, 0x7E));
  EXPECT_NE(line[37], 0x7E) << "the frame follows the 37th flag";
}

TEST_F(FramerHDLCTest, FaultyFramesAreReportedAndNotDelivered) {
  struct Case {
    const char* what;
    Bits bits;
    std::vector<StatusRecord> statuses;
  };
  Bits flag;
  PutFlag(flag);
  auto frame = [&](Bits body) {
    Bits bits(16, 1);
    bits.insert(bits.end(), flag.begin(), flag.end());
    bits.insert(bits.end(), body.begin(), body.end());
    bits.insert(bits.end(), flag.begin(), flag.end());
    return bits;
  };
  Bits aborted = Stuffed(Pattern(6, 2));
  aborted.insert(aborted.begin() + 20, 7, 1);
  const Case cases[] = {
      {"a wrong check", frame(Stuffed(Pattern(12, 5), true)), {{67, 2, 0}}},
      {"seven ones inside a frame", frame(aborted), {{67, 0, 0}}},
      {"a frame longer than the buffer", frame(Stuffed(Pattern(2800, 1))), {{67, 1, 0}}},
  };
  for (const Case& c : cases) {
    Start(0x01);
    Receive(LineOf(c.bits));
    EXPECT_TRUE(ReadFrames().empty()) << c.what;
    EXPECT_EQ(client.TakeStatuses(), c.statuses) << c.what;
    // The receiver takes the next good frame.
    Bits good = frame(Stuffed(Pattern(5, 8)));
    Receive(LineOf(good));
    EXPECT_EQ(ReadFrames(), std::vector<Bytes>{Pattern(5, 8)}) << c.what;
  }
}

TEST_F(FramerHDLCTest, RunningOutOfFramesIsToldOncePerIdleRun) {
  Start(0x01);
  Line(8);
  Line(8);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{67, 3, 0}}));
  const Bytes frame = Pattern(3, 4);
  ASSERT_EQ(SoftModemWriteFrame(3, frame.data()), 3);
  Bytes line = Line(8);
  std::vector<StatusRecord> statuses = client.TakeStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), StatusRecord{67, 3, 0}), 1) << "the new idle run";
  Line(8);
  EXPECT_TRUE(client.TakeStatuses().empty()) << "the same idle run";
}

// A transmit frame handler giving these frames one by one.
std::vector<Bytes> framesToGive;
int32_t GiveQueuedFrame(int32_t maxLength, uint8_t* buffer) {
  if (framesToGive.empty() || maxLength < int32_t(framesToGive.front().size())) return 0;
  std::copy(framesToGive.front().begin(), framesToGive.front().end(), buffer);
  int32_t n = int32_t(framesToGive.front().size());
  framesToGive.erase(framesToGive.begin());
  return n;
}

std::vector<Bytes> received;
int32_t TakeFrame(int32_t length, uint8_t* frame) {
  received.emplace_back(frame, frame + length);
  return length;
}

// The worst case of the encoding: 2048 bytes of ones, a zero inserted
// after every five.
TEST_F(FramerHDLCTest, AFrameOf2048OnesFitsAndComesBack) {
  framesToGive = {Bytes(2048, 0xFF)};
  Start(0x01, ClientRoutineWord(&TakeFrame), ClientRoutineWord(&GiveQueuedFrame));
  Bytes line;
  for (int i = 0; i < 300; ++i) {
    Bytes part = Line(10);
    line.insert(line.end(), part.begin(), part.end());
  }
  std::vector<Found> found = Frames(BitsOf(line));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].frame, Bytes(2048, 0xFF));
  EXPECT_TRUE(found[0].good);
  received.clear();
  Receive(line);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], Bytes(2048, 0xFF));
}

Bits FlagBits(size_t count, bool sharedZero) {
  Bits bits;
  for (size_t i = 0; i < count; ++i) {
    if (sharedZero) {
      bits.insert(bits.end(), 6, 1);
      bits.push_back(0);
    } else {
      PutFlag(bits);
    }
  }
  return bits;
}

// The line bits to the letter, against the test's own encoding: the
// preamble, each frame stuffed with its check, the closing flag, the flag
// that opens the next and the setup's flags between frames. The frames
// have runs of ones of every length at every place in a byte (the encoder
// takes the bits four at a time), and the worst case of two frames of
// 2048 ones with 63 flags after each, the second staged while most of a
// line call of the first is still waiting to go out, and a short frame
// after them.
TEST_F(FramerHDLCTest, TheLineIsThePreambleThenEachFrameStuffedAndItsFlags) {
  struct Case {
    const char* what;
    uint32_t setup;
    std::vector<Bytes> frames;
    std::vector<int32_t> calls;  // line calls before the rest comes in calls of 100
  };
  std::vector<Bytes> runs;
  for (int length = 1; length <= 13; ++length)
    for (int at = 0; at < 8; ++at) {
      std::vector<int> bits(32, 0);
      for (int i = 0; i < length; ++i) bits[size_t(at + i)] = 1;
      Bytes frame(4, 0);
      for (size_t i = 0; i < 32; ++i) frame[i / 8] |= uint8_t(bits[i] << (i % 8));
      runs.push_back(frame);
    }
  // One byte a call until 127 bytes of the first frame's 2525 are left,
  // then a call of 128.
  std::vector<int32_t> thenOneByOne(2399, 1);
  thenOneByOne.push_back(128);
  const Case cases[] = {
      {"runs of ones", 0x03 | (2u << 6), runs, {}},
      {"runs of ones, shared zeros", 0x2003 | (1u << 6), runs, {}},
      {"two frames of 2048 ones and one of 9 bytes", 0x01 | (63u << 6), {Bytes(2048, 0xFF), Bytes(2048, 0xFF), Pattern(9, 1)},
       thenOneByOne},
  };
  for (const Case& c : cases) {
    bool shared = (c.setup & 0x2000) != 0;
    Bits expected = FlagBits(c.setup & 0x3F, shared);
    for (const Bytes& f : c.frames) {
      Bits body = Stuffed(f);
      expected.insert(expected.end(), body.begin(), body.end());
      PutFlag(expected);
      Bits flags = FlagBits(1 + ((c.setup >> 6) & 0x3F), shared);
      expected.insert(expected.end(), flags.begin(), flags.end());
    }
    framesToGive = c.frames;
    Start(c.setup, 0, ClientRoutineWord(&GiveQueuedFrame));
    Bytes line;
    for (int32_t n : c.calls) {
      Bytes part = Line(n);
      line.insert(line.end(), part.begin(), part.end());
    }
    while (line.size() * 8 < expected.size()) {
      Bytes part = Line(100);
      line.insert(line.end(), part.begin(), part.end());
    }
    Bits bits = BitsOf(line);
    bits.resize(expected.size());
    EXPECT_EQ(bits, expected) << c.what;
  }
}

}  // namespace
