// A scheduler world with a fake data link for the IP and UDP layers: an
// object of a test class whose WritePDU keeps each packet it is given
// (its bytes end to end and its protocol number) and can be made to fail,
// with the layer set up afresh and the link attached at 192.0.2.2.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"


namespace ip_world {

using Bytes = std::vector<uint8_t>;

inline constexpr ClassNumber kFakeLinkClass{2135};
inline constexpr CodeWord kFakeLocalAddress = SystemCode(27590);
inline constexpr CodeWord kFakeMaxRead = SystemCode(27591);
inline constexpr CodeWord kFakeMaxWrite = SystemCode(27592);
inline constexpr CodeWord kFakeWritePDU = SystemCode(27593);
inline constexpr CodeWord kRecordingHandler = SystemCode(27594);
inline constexpr CodeWord kFakeRegisterClient = SystemCode(27595);
inline constexpr CodeWord kFakeUnregisterClient = SystemCode(27596);

inline constexpr uint32_t kLinuxSide = 0xC0000201;  // 192.0.2.1
inline constexpr uint32_t kOurSide = 0xC0000202;    // 192.0.2.2

struct Written {
  Bytes bytes;
  uint16_t protocol;
};

struct Received {
  Bytes payload;
  uint32_t sender;
  uint16_t senderPort;
  Address socket;
};

struct FakeLinkState {
  uint32_t address = kOurSide;
  uint32_t maxRead = 1500, maxWrite = 1500;
  RAMReference failure;
  RAMReference client;  // the last registered
  std::vector<Written> written;
  std::vector<Received> received;
};
inline FakeLinkState gLink;

inline Bytes Read(Address at, uint32_t n) {
  Bytes b(n);
  for (uint32_t i = 0; i < n; ++i) b[i] = Board::Load8(at + i);
  return b;
}

inline ArgumentWord FakeLocalAddress(ArgumentWord, const ArgumentWords&, uint32_t) { return gLink.address; }
inline ArgumentWord FakeMaxRead(ArgumentWord, const ArgumentWords&, uint32_t) { return gLink.maxRead; }
inline ArgumentWord FakeMaxWrite(ArgumentWord, const ArgumentWords&, uint32_t) { return gLink.maxWrite; }
inline ArgumentWord FakeWritePDU(ArgumentWord, const ArgumentWords& a, uint32_t) {
  if (!gLink.failure.IsNil()) Fail(gLink.failure);
  const DataLinkPDUInfoView first{Address(uint32_t(a.words[0]))};
  Written w{{}, first.Protocol()};
  for (PDUInfoView chunk = first; !chunk.GetAddress().IsNil(); chunk = chunk.Next()) {
    const Bytes part = Read(chunk.BufPtr(), chunk.Length());
    w.bytes.insert(w.bytes.end(), part.begin(), part.end());
  }
  gLink.written.push_back(w);
  return 0;
}
inline ArgumentWord FakeRegisterClient(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gLink.client = RAMReference(uint32_t(a.words[0]));
  return 0;
}
inline ArgumentWord FakeUnregisterClient(ArgumentWord, const ArgumentWords&, uint32_t) {
  gLink.client = nilObject;
  return 0;
}
inline ArgumentWord RecordingHandler(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const UDPPDUInfoView info{Address(uint32_t(a.words[1]))};
  EXPECT_TRUE(info.Next().GetAddress().IsNil());
  gLink.received.push_back({Read(info.BufPtr(), info.Length()), info.LocalIP(), info.LocalPort(),
                            Address(uint32_t(a.words[0]))});
  return 0;
}

// Enters the fake link's class and routines in the world and makes one.
template <class World>
RAMReference DefineFakeLink(World& world) {
  gLink = FakeLinkState{};
  NativeCodeTable::RegisterSystemRoutine(kFakeLocalAddress, &FakeLocalAddress);
  NativeCodeTable::RegisterSystemRoutine(kFakeMaxRead, &FakeMaxRead);
  NativeCodeTable::RegisterSystemRoutine(kFakeMaxWrite, &FakeMaxWrite);
  NativeCodeTable::RegisterSystemRoutine(kFakeWritePDU, &FakeWritePDU);
  NativeCodeTable::RegisterSystemRoutine(kRecordingHandler, &RecordingHandler);
  NativeCodeTable::RegisterSystemRoutine(kFakeRegisterClient, &FakeRegisterClient);
  NativeCodeTable::RegisterSystemRoutine(kFakeUnregisterClient, &FakeUnregisterClient);
  std::vector<MethodEntry> operations{
      NativeEntry(data_link_operations::kLocalIPAddress.Value(), kFakeLocalAddress),
      NativeEntry(pdu_service_operations::kMaximumReadPDUSize.Value(), kFakeMaxRead),
      NativeEntry(pdu_service_operations::kMaximumWritePDUSize.Value(), kFakeMaxWrite),
      NativeEntry(pdu_service_operations::kWritePDU.Value(), kFakeWritePDU),
      NativeEntry(pdu_service_operations::kRegisterClient.Value(), kFakeRegisterClient),
      NativeEntry(pdu_service_operations::kUnregisterClient.Value(), kFakeUnregisterClient)};
  std::sort(operations.begin(), operations.end(), &CompareMethodEntries);
  world.classes.DefineClass(kFakeLinkClass, {.precedence = {1}, .operations = operations});
  gLink.failure = nilObject;
  gLink.client = nilObject;
  return Object_NewTransient(kFakeLinkClass, 0);
}

// The system's globals as a restart leaves them, before the world is made,
// so that each test's ipInit is the first since a boot.
struct RestartedGlobals {
  RestartedGlobals() { Board::RebuildSystemGlobals(); }
};

class IPWorld : private RestartedGlobals, public semaphore_world::SemaphoreWorld {
 public:
  IPWorld() {
    link = DefineFakeLink(world);
    ipInit();
  }

  void Attach() { ASSERT_EQ(ipAttach(link, gLink.address, nilObject), 0); }

  // The bytes placed in a fresh locked buffer with `extra` bytes after them.
  static Address Place(const Bytes& bytes, uint32_t extra = 0) {
    const Address buffer = NewLockedBuffer(uint32_t(bytes.size()) + extra + 4);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(buffer + uint32_t(i), bytes[i]);
    return buffer;
  }
  void In(const Bytes& bytes, uint32_t extra = 0) {
    ipIn(link, Place(bytes, extra), uint32_t(bytes.size()) + extra);
  }

  RAMReference link;
};

// Big-endian helpers for packets written in the tests.
inline uint16_t Get16(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
inline uint32_t Get32(const Bytes& b, size_t at) { return uint32_t(Get16(b, at)) << 16 | Get16(b, at + 2); }
inline void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
// The Internet checksum of a host byte range, written independently of the
// layer's.
inline uint16_t HostChecksum(const Bytes& b, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, b.size());
  uint32_t s = 0;
  for (size_t i = from; i < to; i += 2) s += uint32_t(b[i] << 8 | (i + 1 < to ? b[i + 1] : 0));
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return uint16_t(~s);
}
inline void FixIPChecksum(Bytes& b) {
  Put16(b, 10, 0);
  Put16(b, 10, HostChecksum(b, 0, (b[0] & 0xF) * 4));
}

}  // namespace ip_world
