// The infrared stream against the scripted peer through the daemon and the
// beam actor: the credit byte in every frame, three frames outstanding at
// first, credits granted back in pairs as frames are read, the normal end
// (disconnect data 0x01) against the other ends, and a second incoming
// beam refused while one is served.
#include "Applications/OrvikBeam/IrDAStream.h"

#include <gtest/gtest.h>

#include "Applications/OrvikBeam/IRDaemonWorld.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

using namespace ir_daemon_world;

// LM frames between the peer's LSAP 12 and this side's LSAP 11.
Bytes ToBeam(Bytes lm) {
  lm.insert(lm.begin(), {0x0B, 0x0C});
  return lm;
}
const Bytes kPeerConnect = {0x8B, 0x0C, 0x01, 0x00, 0x00, 'B', 'o', 'b'};

struct Reading {
  std::vector<uint32_t> counts;  // of each Read
  Bytes bytes;
  RAMReference failure;
};

class IrDAStreamTest : public IRDaemonWorld {
 protected:
  IrDAStreamTest() {
    DefineBeamClasses();
    iServerAborted = Object_NewTransient(ClassNumber(1), 0);
    iTransferAborted = Object_NewTransient(ClassNumber(1), 0);
    gTest = this;
    gReading = {};
    gForced = 0;
    SetForcedConnectionHandler([](IrDAStreamView stream, const std::u16string& name) {
      ++gForced;
      gPeerName = name;
      gTest->NewActorInAnActor([stream] {
        gReading.failure = Try([&] {
          for (;;) {
            uint8_t piece[63];
            const uint32_t n = IrDAStream_Read(stream, piece, sizeof piece);
            gReading.counts.push_back(n);
            gReading.bytes.insert(gReading.bytes.end(), piece, piece + n);
            if (n == 0) return;
          }
        });
      });
    });
    InitializeBeam();
    IROrvikBeamActor_Create();
    Open();
    TakeInOrder();
  }
  ~IrDAStreamTest() override {
    SetForcedConnectionHandler(nullptr);
    iServerAborted = iTransferAborted = RAMReference();
    gTest = nullptr;
  }

  // Polls the line with RR and P: this side sends what its window lets it.
  void Poll(uint32_t times = 1) {
    for (uint32_t i = 0; i < times; ++i) {
      SendFrame({0x5B, uint8_t(peerVr << 5 | 0x11)});
      DelayMilliseconds(10);
    }
  }
  // This side's frames to the peer's LSAP 12 from LSAP 11 or the reverse,
  // selectors taken off.
  std::vector<Bytes> BeamFrames(uint8_t dlsap, uint8_t slsap) const {
    std::vector<Bytes> out;
    for (const Bytes& b : received)
      if (b.size() >= 2 && b[0] == dlsap && b[1] == slsap) out.emplace_back(b.begin() + 2, b.end());
    return out;
  }
  static Bytes Payload(uint32_t n, uint8_t first) {
    Bytes p;
    for (uint32_t i = 0; i < n; ++i) p.push_back(uint8_t(first + i));
    return p;
  }

  // A receiver that reads once: it waits until the beam ends.
  static void OnePieceReader(IrDAStreamView stream, const std::u16string&) {
    ++gForced;
    gTest->NewActorInAnActor([stream] {
      gReading.failure = Try([&] {
        uint8_t piece[8];
        IrDAStream_Read(stream, piece, sizeof piece);
      });
    });
  }

  static inline IrDAStreamTest* gTest = nullptr;
  static inline Reading gReading;
  static inline uint32_t gForced = 0;
  static inline std::u16string gPeerName;
};

TEST_F(IrDAStreamTest, AReceiverGrantsCreditsInPairsAndHowTheBeamEndsDecidesTheReadersEnd) {
  struct Row {
    const char* name;
    std::function<void()> end;
    RAMReference* failure;  // nil: end of stream
  };
  const std::vector<Row> rows = {
      {"normal end", [this] { PeerData({0x8B, 0x0C, 0x02, 0x01, 0x01}); }, nullptr},
      {"disconnect without data", [this] { PeerData({0x8B, 0x0C, 0x02, 0x01}); }, &iServerAborted},
      {"another reason with 0x01", [this] { PeerData({0x8B, 0x0C, 0x02, 0x05, 0x01}); },
       &iServerAborted},
      {"power off", [this] { IRDaemonActor_ReleasePowerAndSleep(Daemon()); }, &iTransferAborted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gReading = {};
    gForced = 0;
    received.clear();
    peerVr = peerVs = 0;
    if (IRDaemon_Station(Daemon()).IsNil()) {
      OrvikBeamStandIn::Reset();
      Open();
    }
    Bytes sent;
    DriveOwnStation([&] {
      ConnectAsSecondary();
      DelayMilliseconds(10);
      PeerData(kPeerConnect);
      // A second beam while this one is served: refused.
      PeerData({0x8B, 0x0D, 0x01, 0x00, 0x00, 'C'});
      for (uint8_t f = 0; f < 3; ++f) {
        const Bytes payload = Payload(63, uint8_t(f * 63));
        sent.insert(sent.end(), payload.begin(), payload.end());
        Bytes frame = {0x00};
        frame.insert(frame.end(), payload.begin(), payload.end());
        PeerData(ToBeam(frame));
      }
      Poll(2);
      row.end();
      Poll(1);
    });
    EXPECT_EQ(gForced, 1u);
    EXPECT_EQ(gPeerName, u"Bob");
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(Hex(received[0]), "8C 0B 81 ");  // the accepted connect
    // The second beam declined with reason 8.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(Hex(received[1]), "8D 0B 02 08 ");
    // Three frames read one at a time: one credit frame of 2, after the
    // second; the third frame's credit waits for a partner.
    std::vector<std::string> credits;
    for (const Bytes& b : BeamFrames(0x0C, 0x0B)) credits.push_back(Hex(b));
    EXPECT_EQ(credits, (std::vector<std::string>{"02 "}));
    EXPECT_EQ(Hex(gReading.bytes), Hex(sent));
    if (row.failure == nullptr) {
      EXPECT_TRUE(gReading.failure.IsNil());
      EXPECT_EQ(gReading.counts, (std::vector<uint32_t>{63, 63, 63, 0}));
    } else {
      EXPECT_EQ(gReading.failure, *row.failure);
      EXPECT_EQ(gReading.counts, (std::vector<uint32_t>{63, 63, 63}));
    }
    EXPECT_EQ(IncomingBeamStream().State(), kIdle);
  }
}

TEST_F(IrDAStreamTest, ASenderSendsThreeFramesOfFrameSizeThenWaitsForCredits) {
  struct Row {
    uint8_t dataSizes;  // the peer's SNRM data-size bits
    uint32_t frameSize;  // the link's data size less the LM header, at most 256
  };
  for (const Row row : {Row{0x3F, 254}, Row{0x01, 62}}) {
    SCOPED_TRACE(row.frameSize);
    received.clear();
    peerVr = peerVs = 0;
    if (IRDaemon_Station(Daemon()).IsNil()) Open();
    IrDAStreamView stream = NewIrDAStream(kPeer);
    RAMReference failure;
    bool wrote = false;
    uint32_t framesBeforeCredits = 0;
    Drive([&] {
      Bytes snrm = Fixture("peer-snrm").With(0);
      snrm[19] = row.dataSizes;
      SendFrame(snrm);
      DelayMilliseconds(10);
      NewActorInAnActor([&] {
        failure = Try([&] {
          IrDAStream_Connect(stream);
          const Bytes payload = Payload(1000, 0);
          IrDAStream_Write(stream, payload.data(), uint32_t(payload.size()));
          IrDAStream_Flush(stream);
          IrDAStream_Disconnect(stream);
          wrote = true;
        });
      });
      Poll(1);
      ASSERT_EQ(BeamFrames(0x8B, 0x0C).size(), 1u);  // the connect with this side's name
      EXPECT_EQ(Hex(BeamFrames(0x8B, 0x0C)[0]), "01 00 00 41 6E 6E ");
      PeerData({0x8C, 0x0B, 0x81});  // accepted
      Poll(6);
      framesBeforeCredits = uint32_t(BeamFrames(0x0B, 0x0C).size());
      for (int i = 0; i < 10 && !wrote; ++i) {
        PeerData({0x0C, 0x0B, 0x02});  // two more
        Poll(3);
      }
    });
    WriteWordField(Daemon(), ir_daemon_fields::kStation, 0);
    EXPECT_EQ(stream.Get(IrDAStreamView::frameSize), row.frameSize);
    EXPECT_EQ(framesBeforeCredits, 3u);
    EXPECT_TRUE(failure.IsNil());
    EXPECT_TRUE(wrote);
    // Every frame but the flushed last one is frameSize bytes: the credit
    // byte and frameSize - 1 payload bytes.
    const std::vector<Bytes> frames = BeamFrames(0x0B, 0x0C);
    Bytes got;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i][0], 0u) << i;
      if (i + 1 < frames.size()) {
        EXPECT_EQ(frames[i].size(), row.frameSize) << i;
      }
      got.insert(got.end(), frames[i].begin() + 1, frames[i].end());
    }
    EXPECT_EQ(frames.size(), (1000 + row.frameSize - 2) / (row.frameSize - 1));
    EXPECT_EQ(Hex(got), Hex(Payload(1000, 0)));
    // The normal end: a disconnect with the one data byte 0x01.
    ASSERT_EQ(BeamFrames(0x8B, 0x0C).size(), 2u);
    EXPECT_EQ(Hex(BeamFrames(0x8B, 0x0C)[1]), "02 01 01 ");
    DestroyIrDAStream(stream);
  }
}

TEST_F(IrDAStreamTest, ALinkThatFallsSilentWarnsOnceThenFailsTheReader) {
  static uint32_t warnings = 0;
  warnings = 0;
  SetNotInRangeAnnouncer([] { ++warnings; });
  DriveOwnStation([&] {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    PeerData(kPeerConnect);
    PeerData(ToBeam({0x00, 'h', 'i'}));
    DelayMilliseconds(20000);  // out of range: no polls, past the link's threshold and its end
  });
  SetNotInRangeAnnouncer(nullptr);
  EXPECT_EQ(warnings, 1u);
  EXPECT_EQ(Hex(gReading.bytes), Hex({'h', 'i'}));
  EXPECT_EQ(gReading.failure, iServerAborted);
  EXPECT_EQ(IncomingBeamStream().State(), kIdle);
  EXPECT_EQ(IRDaemon_RegisteredLsaps(), 0u);
}

TEST_F(IrDAStreamTest, AbortingTwiceDisconnectsOnceAndFailsTheReader) {
  SetForcedConnectionHandler(&OnePieceReader);
  DriveOwnStation([&] {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    PeerData(kPeerConnect);
    IrDAStream_Abort(IncomingBeamStream());
    IrDAStream_Abort(IncomingBeamStream());
    Poll(3);
  });
  EXPECT_EQ(gForced, 1u);
  EXPECT_EQ(gReading.failure, iServerAborted);
  // The accepted connect, then one disconnect without data (reason 1).
  std::vector<std::string> lm;
  for (const Bytes& b : received) lm.push_back(Hex(b));
  EXPECT_EQ(lm, (std::vector<std::string>{"8C 0B 81 ", "8C 0B 02 01 "}));
  EXPECT_EQ(IncomingBeamStream().State(), kIdle);
}

}  // namespace
