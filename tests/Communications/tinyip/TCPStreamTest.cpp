// The TCP stream over the TCP layer, the fake link and the peer written by
// hand: a connection made and used (reads in chunks, each granted back to
// the window, writes through the send ring), a peer's reset under a
// waiting reader, the peer's orderly close, a refused open, a listener,
// and a stream finalized while its connection lingers.
#include "Communications/TCPStreams/TCPStream.h"

#include <gtest/gtest.h>

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/MailFramework/PostOffice.h"
#include "TCPStreamClasses.h"
#include "TCPWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

using namespace tcp_world;

// The receive window the stream is expected to offer. Connect and the listener test check it on
// the SYN and the SYN-ACK, and the read test counts its window values down from it.
constexpr uint32_t kWindow = kTCPStreamBufferSize - 8;

class TCPStreamTest : public ::testing::Test, public TCPWorld {
 protected:
  // TCPWorld's constructor has already set up TCP and attached the link, which the stream classes
  // defined here rely on. ReadOut does not check its count against scratch, so a test must ask for
  // at most 4096 bytes.
  TCPStreamTest() {
    tcp_stream_classes::DefineTCPStreamClasses(*this);
    scratch = NewLockedBuffer(4096);
  }

  RAMReference NewStream(uint32_t localPort = 0, uint32_t remotePort = 80) {
    return tcp_stream_classes::NewTCPStream(kLinuxSide, remotePort, localPort);
  }
  // Connects the stream and answers its SYN, as Establish does.
  void Connect(RAMReference s) {
    // Connect returns with the SYN written and without waiting for the answer, so the test itself
    // can play the peer next.
    TCPStream_Connect(s);
    const std::vector<Segment> syn = Sent();
    ASSERT_EQ(syn.size(), 1u);
    EXPECT_EQ(syn[0].win, kWindow);
    ourPort = syn[0].sport;
    // A SYN takes one sequence number, so the peer must acknowledge seq + 1. For the same reason
    // peerSeq moves on by one after the SYN-ACK, making the first data byte 0x70000001.
    ourSeq = syn[0].seq + 1;
    peerSeq = 0x70000000;
    Send(FromPeer(kSYN | kACK));
    ++peerSeq;
    ASSERT_EQ(TCBView(TCPStream_Socket(s)).State(), tcp_ESTAB);
    // Throws away whatever the handshake sent, so that a test's first Sent() holds only what its
    // own steps caused.
    Sent();
  }
  // FromPeer stamps the segment with the current peerSeq, so the number advances only after the
  // send. Advancing it earlier would leave a gap in the stream.
  void PeerSends(const Bytes& data) {
    Send(FromPeer(kACK | kPSH, data));
    peerSeq += uint32_t(data.size());
  }
  Bytes ReadOut(RAMReference s, uint32_t count, uint32_t* got) {
    *got = TCPStream_Read(s, scratch, count);
    return Read(scratch, *got);
  }
  static uint32_t State(RAMReference s) { return AbstractTCPStream_State(s); }

  Address scratch;
};

TEST_F(TCPStreamTest, AConnectedStreamReadsInCreditedChunksAndWritesEveryByte) {
  const RAMReference s = NewStream();
  Connect(s);
  EXPECT_EQ(State(s), kTCPConnected);
  EXPECT_EQ(TCPStream_RemotePort(s), 80u);
  EXPECT_EQ(TCPStream_LocalPort(s), ourPort);
  EXPECT_EQ(TCPStream_RemoteIPAddress(s), kLinuxSide);

  const Bytes in = Pattern(1500, 3);
  // Sends bytes 0-499, 500-999 and 1000-1499 in order. The size must stay a multiple of 500, or
  // the last slice would run past the end of the pattern.
  for (size_t at = 0; at < in.size(); at += 500) PeerSends(Bytes(in.begin() + long(at), in.begin() + long(at + 500)));
  std::vector<Segment> acks = Sent();
  ASSERT_FALSE(acks.empty());
  EXPECT_EQ(acks.back().win, kWindow - 1500) << "the stream grants nothing back until it is read";
  EXPECT_EQ(TCPStream_CountReadPending(s), 1500u);

  // 1200 bytes: a chunk of 804 and one of 396, each credited.
  uint32_t got = 0;
  EXPECT_EQ(ReadOut(s, 1200, &got), Bytes(in.begin(), in.begin() + 1200));
  EXPECT_EQ(got, 1200u);
  EXPECT_EQ(TCPStream_CountReadPending(s), 300u);
  // 1500 bytes arrived and 1200 were read, so 300 still count against the window.
  EXPECT_EQ(TCBView(TCPStream_Socket(s)).RcvWnd(), kWindow - 300);
  acks = Sent();
  ASSERT_FALSE(acks.empty()) << "the first chunk's credit reopens the window";
  // The front segment is checked because it leaves after the first credit alone: kWindow - 1500 +
  // 804 is kWindow - 696, before the other 396 are granted.
  EXPECT_EQ(acks.front().win, kWindow - 1500 + 804);

  const Bytes out = Pattern(1000, 9);
  const Address from = Place(out);
  TCPStream_Write(s, from, uint32_t(out.size()));
  DestroyLockedBuffer(from);
  NoteSends();
  Bytes wire;
  // Joins the payloads in the order sent, so the split into segments doesn't matter, but a missing
  // or repeated byte fails the test. No tick is run, so all 1000 bytes must have left by the time
  // the write returned.
  for (const Segment& g : Sent()) wire.insert(wire.end(), g.data.begin(), g.data.end());
  EXPECT_EQ(wire, out);
}

TEST_F(TCPStreamTest, APeerResetFailsTheWaitingReaderAndAbortsTheStream) {
  const RAMReference s = NewStream();
  Connect(s);
  RAMReference failure;
  // A value no 10-byte read can return. It survives only if the read fails before assigning its
  // result.
  uint32_t got = 99;
  // The read blocks, so it runs in an actor. The first run takes it as far as its wait, and the
  // second, after the reset, lets it wake and fail.
  NewActor([&] { failure = CatchException(iServerAborted, [&] { got = TCPStream_Read(s, scratch, 10); }); });
  Scheduler_RequestHostControl();
  RunNextFromHost();
  EXPECT_TRUE(failure.IsNil()) << "the reader waits for data";
  Send(FromPeer(kRST | kACK));
  RunNextFromHost();
  EXPECT_EQ(failure, iServerAborted);
  EXPECT_EQ(got, 99u);
  EXPECT_EQ(State(s), kTCPAborted);
  EXPECT_TRUE(TCPStream_Socket(s).IsNil());
  // A write without the connection fails the same way.
  EXPECT_EQ(CatchException(iServerAborted, [&] {
              // Moves the state away from aborted by hand, so that the final check proves the
              // failed write set it again.
              AbstractTCPStream_SetState(s, kTCPDisconnected);
              TCPStream_Write(s, scratch, 4);
            }),
            iServerAborted);
  EXPECT_EQ(State(s), kTCPAborted);
}

TEST_F(TCPStreamTest, ThePeersCloseEndsTheTransferAfterTheBytesItSent) {
  const RAMReference s = NewStream();
  Connect(s);
  PeerSends(Pattern(20));
  Send(FromPeer(kFIN | kACK));
  // The FIN takes a sequence number, just as a SYN does.
  ++peerSeq;
  uint32_t got = 0;
  EXPECT_EQ(ReadOut(s, 100, &got), Pattern(20)) << "a short read after the end, without waiting";
  EXPECT_EQ(ReadOut(s, 100, &got), Bytes{});
  // Our close after the peer's: the connection finishes on its acknowledgment.
  TCPStream_Disconnect(s);
  EXPECT_EQ(State(s), kTCPDisconnected);
  // Moves the clock so that a FIN left for the tick is also on the wire.
  RunClock(kTCPTick);
  std::vector<Segment> fin = Sent();
  ASSERT_FALSE(fin.empty());
  EXPECT_TRUE(fin.back().flags & kFIN);
  ourSeq = fin.back().seq + 1;
  Send(FromPeer(kACK));
  EXPECT_TRUE(TCPStream_Socket(s).IsNil());
}

TEST_F(TCPStreamTest, AnOpenTheLayerRefusesFailsAndAListenerTakesAPeer) {
  // Occupies local port 4000 towards port 80 of the peer, the same pair of ends the refused stream
  // asks for next.
  const Address taken = tcpOpen(4000, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
  ASSERT_FALSE(taken.IsNil());
  Sent();
  const RAMReference refused = NewStream(4000, 80);
  EXPECT_EQ(CatchException(iDestinationNotResponding, [&] { TCPStream_Connect(refused); }), iDestinationNotResponding);
  EXPECT_EQ(State(refused), kTCPDisconnected);
  EXPECT_TRUE(TCPStream_Socket(refused).IsNil());

  const RAMReference listener = NewStream(8080, 0);
  TCPStream_Listen(listener);
  EXPECT_EQ(State(listener), kTCPConnected);
  Segment syn;
  syn.dport = 8080;
  syn.seq = 500;
  syn.flags = kSYN;
  Send(syn);
  const std::vector<Segment> answer = Sent();
  // Nothing has been collected since the SYN of the first open was dropped, so a single segment
  // here also shows that the refused open sent none.
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].flags, kSYN | kACK);
  EXPECT_EQ(answer[0].win, kWindow);
  // 5000 is the default source port of a Segment. The listener was made with remote port 0 and
  // takes the peer's port from the SYN.
  EXPECT_EQ(TCPStream_RemotePort(listener), 5000u);
}

// The announcement a failed listen makes: its Announce counts.
constexpr ClassNumber kRecordingAnnouncementClass{2435};
constexpr CodeWord kRecordAnnounce = SystemCode(45890);
int gAnnounced = 0;

TEST_F(TCPStreamTest, AListenTheLayerHasNoRoomForAnnouncesServiceUnavailableAndFails) {
  NativeCodeTable::RegisterSystemRoutine(kRecordAnnounce, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gAnnounced;
    return 0;
  });
  NativeCodeTable::RegisterRoutineName("RecordingAnnouncement_Announce", kRecordAnnounce);
  world.SetFixedWords(kRecordingAnnouncementClass, 0);
  world.classes.DefineClass(kRecordingAnnouncementClass,
                            {.precedence = {1}, .operations = {data_link_class_world::Native(
                                                    kAnnounceOperation, "RecordingAnnouncement_Announce")}});
  iServiceUnavailable = world.AddObject(gCurrentCluster, 4, kRecordingAnnouncementClass);
  gAnnounced = 0;
  // The stream is made before memory is filled, so that the failure seen is the listen's and not
  // its creation's.
  const RAMReference listener = NewStream(8080, 0);
  // No room left for a connection's send ring.
  std::vector<Address> held;
  // Try gives nil on success, so the loop keeps each buffer and stops at the first allocation that
  // fails.
  for (;;) {
    Address b;
    if (!Try([&] { b = NewLockedBuffer(1608); }).IsNil()) break;
    held.push_back(b);
  }
  EXPECT_EQ(Try([&] { TCPStream_Listen(listener); }), iCommHardwareError);
  EXPECT_EQ(gAnnounced, 1);
  EXPECT_EQ(State(listener), kTCPDisconnected);
  EXPECT_TRUE(TCPStream_Socket(listener).IsNil());
  for (Address b : held) DestroyLockedBuffer(b);
  // With room again the same stream listens.
  TCPStream_Listen(listener);
  EXPECT_EQ(State(listener), kTCPConnected);
  EXPECT_EQ(gAnnounced, 1);
  // The global outlives this test's world, where its object was made.
  iServiceUnavailable = nilObject;
}

TEST_F(TCPStreamTest, FinalizeOfALingeringConnectionWaits3000msYieldingThenAbortsIt) {
  const RAMReference s = NewStream();
  Connect(s);
  PeerSends(Pattern(50));
  Sent();
  bool done = false;
  uint32_t start = 0, end = 0;
  // Finalize yields while it lingers, so it needs an actor. One run from the host must carry it to
  // the end.
  NewActor([&] {
    start = Now();
    TCPStream_Finalize(s);
    end = Now();
    done = true;
  });
  Scheduler_RequestHostControl();
  RunNextFromHost();
  ASSERT_TRUE(done);
  // The world's idle scheduler moves the clock while the stream yields;
  // the silent peer never lets the connection finish.
  EXPECT_GE(end - start, kTCPStreamLingerMs);
  // With a linger of 3000 ms, 3000 to 3499 ms passes. The slack covers the steps in which the
  // clock moves.
  EXPECT_LT(end - start, kTCPStreamLingerMs + 500);
  EXPECT_EQ(TCPStream_CountReadPending(s), 0u) << "what was buffered is thrown away";
  EXPECT_EQ(State(s), kTCPAborted);
  EXPECT_TRUE(TCPStream_Socket(s).IsNil());
  EXPECT_TRUE(tcpConnections().IsNil()) << "the connection is gone";
  const std::vector<Segment> sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(sent.back().flags & kRST);
}

}  // namespace
