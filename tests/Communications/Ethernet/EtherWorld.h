// The data-link classes with the Ethernet link entered in a scheduler
// world, and a driver held in memory: its adapter address is
// 02:00:00:00:00:02, the frames the server writes are kept (with the
// virtual time of each), frames queued here are what Read gives, a Read
// with nothing queued waits on the virtual clock, and Abort makes every
// Read and Write fail with iServerAborted. A client class keeps the
// datagrams it is handed.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/Ethernet/EtherServer.h"
#include "Communications/Ethernet/TinyARP.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace ether_world {

using Bytes = std::vector<uint8_t>;
using data_link_class_world::Native;
using data_link_class_world::Sorted;

inline constexpr ClassNumber kMemoryDriverClass{2225};
inline constexpr ClassNumber kRecordingClientClass{2226};
// These code words tie a class's method entry to the C++ routine registered under the same word.
// They must stay distinct from one another and from the TAP driver's 32710 to 32713, since one
// program includes both.
inline constexpr CodeWord kDriverAddress = SystemCode(32700);
inline constexpr CodeWord kDriverRead = SystemCode(32701);
inline constexpr CodeWord kDriverWrite = SystemCode(32702);
inline constexpr CodeWord kDriverAbort = SystemCode(32703);
inline constexpr CodeWord kClientHandlePDU = SystemCode(32704);

// The first octet sits in the top byte: 0xC0, 0x00, 0x02, 0x01 reads 192, 0, 2, 1.
inline constexpr uint32_t kLinuxSide = 0xC0000201;  // 192.0.2.1
inline constexpr uint32_t kOurSide = 0xC0000202;    // 192.0.2.2
inline const Bytes kOurHardware = {0x02, 0, 0, 0, 0, 0x02};
inline const Bytes kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Frame {
  Bytes bytes;
  uint32_t at;  // virtual ms
};

struct Handed {
  uint16_t protocol;
  Bytes bytes;
};

// The driver and client routines are plain functions, so what they share with a test lives in the
// one global of this type. Two drivers in a world would therefore share queues and flags.
struct MemoryDriverState {
  std::deque<Bytes> toRead;
  std::vector<Frame> written;
  std::vector<Handed> handed;
  bool aborted = false;
  uint32_t aborts = 0;
  RAMReference failWrite;  // raised by the next Write when set
  // Runs inside Write, so a test can answer a frame by pushing a reply on toRead, which a waiting
  // Read then picks up.
  std::function<void(const Bytes&)> onWrite;
};
inline MemoryDriverState gDriver;

inline Bytes Load(Address at, uint32_t n) {
  Bytes b(n);
  for (uint32_t i = 0; i < n; ++i) b[i] = Board::Load8(at + i);
  return b;
}
inline void Store(Address at, const Bytes& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
}

inline ArgumentWord DriverAddress(ArgumentWord, const ArgumentWords& a, uint32_t) {
  Store(Address(uint32_t(a.words[0])), kOurHardware);
  return 0;
}
// The wait looks again every 50 virtual milliseconds, so a frame queued at 120 ms by a test is
// seen by a Read that began at 0 on its wake at about 150.
inline ArgumentWord DriverRead(ArgumentWord, const ArgumentWords& a, uint32_t) {
  while (gDriver.toRead.empty() && !gDriver.aborted) DelayMilliseconds(50);
  // Tested ahead of the queue: once aborted, frames still queued are not given out.
  if (gDriver.aborted) Fail(iServerAborted);
  // A copy, because pop_front destroys the queue's own element.
  const Bytes frame = gDriver.toRead.front();
  gDriver.toRead.pop_front();
  // A frame longer than the caller's buffer is cut: 60 bytes read into 42 return 42, and the other
  // 18 are lost because the frame has already left the queue.
  const uint32_t n = std::min<uint32_t>(uint32_t(frame.size()), uint32_t(a.words[1]));
  Store(Address(uint32_t(a.words[0])), Bytes(frame.begin(), frame.begin() + n));
  return n;
}
inline ArgumentWord DriverWrite(ArgumentWord, const ArgumentWords& a, uint32_t) {
  if (gDriver.aborted) Fail(iServerAborted);
  // Nothing here clears failWrite, so Writes go on failing until a test sets it back to nil. A
  // failed Write records no frame and does not call onWrite.
  if (!gDriver.failWrite.IsNil()) Fail(gDriver.failWrite);
  const Bytes frame = Load(Address(uint32_t(a.words[0])), uint32_t(a.words[1]));
  // The frame is recorded before the hook runs, so onWrite already finds it at the end of written.
  // The hook is given the local copy, which stays valid even if a further Write makes the vector
  // grow.
  gDriver.written.push_back({frame, Now()});
  if (gDriver.onWrite) gDriver.onWrite(frame);
  return 0;
}
inline ArgumentWord DriverAbort(ArgumentWord, const ArgumentWords&, uint32_t) {
  // Only the flag is set; a Read that is waiting notices it on its next wake and fails there.
  gDriver.aborted = true;
  ++gDriver.aborts;
  return 0;
}
inline ArgumentWord ClientHandlePDU(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const DataLinkPDUInfoView pdu(Address(uint32_t(a.words[0])));
  // The record below copies just this one piece, so a datagram handed over as a chain would be
  // kept incomplete; the expectation makes that show.
  EXPECT_TRUE(pdu.Next().GetAddress().IsNil());
  gDriver.handed.push_back({pdu.Protocol(), Load(pdu.BufPtr(), pdu.Length())});
  return 0;
}

// Enters the Ethernet link's class (and the timer class its ARP wait
// uses) in a world that has the data-link classes.
inline void DefineEtherServerClass(ClusterWorld& world) {
  namespace sop = pdu_server_operations;
  namespace vop = pdu_service_operations;
  namespace dop = data_link_operations;
  InstallEtherServerRoutines();
  world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
  Timer_ReinitializeClass();
  Timer_ResetClass();
  // Sorted puts the entries in order, so they can be listed here in any sequence.
  world.classes.DefineClass(
      kEtherServerClass,
      {.precedence = {2420, 2410, 2412, 211, 1},
       .operations = Sorted({
           Native(OperationNumber(operation_Enabled), "EtherServer_Enabled"),
           Native(OperationNumber(operation_SetEnabled), "EtherServer_SetEnabled"),
           Native(vop::kUnregisterClient, "EtherServer_UnregisterClient"),
           Native(vop::kWritePDU, "EtherServer_WritePDU"),
           Native(vop::kRecommendedWritePDUSize, "EtherServer_RecommendedWritePDUSize"),
           Native(vop::kMaximumWritePDUSize, "EtherServer_MaximumWritePDUSize"),
           Native(vop::kMaximumReadPDUSize, "EtherServer_MaximumReadPDUSize"),
           Native(dop::kStartDataLink, "EtherServer_StartDataLink"),
           Native(sop::kAbort, "EtherServer_Abort"),
           Native(vop::kReadPDU, "EtherServer_ReadPDU"),
           Native(vop::kRegisterClient, "EtherServer_RegisterClient"),
           Native(dop::kStopDataLink, "EtherServer_StopDataLink"),
           Native(vop::kHandlePDU, "EtherServer_HandlePDU"),
           Native(OperationNumber(operation_Finalize), "EtherServer_Finalize"),
           Native(kInitOperation, "EtherServer_Init"),
       }),
       .classOperations = {Native(OperationNumber(kInitialExtraSizeClassOperation.Value()),
                                  "EtherServer_InitialExtraSize")}});
  world.SetFixedWords(kEtherServerClass, ether_server_fields::kFixedWords);
}

inline void DefineMemoryDriver(ClusterWorld& world) {
  namespace ed = ether_driver_operations;
  gDriver = MemoryDriverState{};
  // Write tests this field with IsNil, so it is made nil explicitly and does not rest on what a
  // default RAMReference holds.
  gDriver.failWrite = nilObject;
  NativeCodeTable::RegisterSystemRoutine(kDriverAddress, &DriverAddress);
  NativeCodeTable::RegisterSystemRoutine(kDriverRead, &DriverRead);
  NativeCodeTable::RegisterSystemRoutine(kDriverWrite, &DriverWrite);
  NativeCodeTable::RegisterSystemRoutine(kDriverAbort, &DriverAbort);
  NativeCodeTable::RegisterSystemRoutine(kClientHandlePDU, &ClientHandlePDU);
  world.classes.DefineClass(kMemoryDriverClass,
                            {.precedence = {1},
                             .operations = Sorted({NativeEntry(ed::kEthernetAddress.Value(), kDriverAddress),
                                                   NativeEntry(ed::kRead.Value(), kDriverRead),
                                                   NativeEntry(ed::kWrite.Value(), kDriverWrite),
                                                   NativeEntry(ed::kAbort.Value(), kDriverAbort)})});
  // A single entry needs no sorting.
  world.classes.DefineClass(kRecordingClientClass, {.precedence = {1},
                                                    .operations = {NativeEntry(pdu_service_operations::kHandlePDU.Value(),
                                                                               kClientHandlePDU)}});
}

// The base class sets up the world first, then the constructor defines the classes, and only then
// can it make objects of them.
class EtherWorld : public data_link_class_world::DataLinkClassWorld {
 public:
  EtherWorld() {
    DefineEtherServerClass(world);
    DefineMemoryDriver(world);
    driver = Object_NewTransient(kMemoryDriverClass, 0);
    client = Object_NewTransient(kRecordingClientClass, 0);
  }
  // Also drops onWrite, whose captures may refer to locals of the test that has ended.
  ~EtherWorld() { gDriver = MemoryDriverState{}; }

  RAMReference NewServer(uint32_t address = kOurSide) {
    // The parameters live on this function's stack and go over by address, so they are good only
    // while the object is being created. Servers made by one world share its driver.
    NewEtherServerParameters parameters{driver, address};
    return Object_NewTransient(kEtherServerClass, HostWord(&parameters));
  }
  static Address Table(RAMReference server) {
    return Address(ReadWordField(server, ether_server_fields::kARPState));
  }
  // What the table gives for the address (the broadcast address when it
  // has no entry).
  static Bytes Lookup(RAMReference server, uint32_t ip) {
    const Address out = NewLockedBuffer(8);
    arpLookup(Table(server), ip, out);
    // Copied out before the buffer is destroyed; only the six address bytes of the eight are
    // taken.
    const Bytes b = Load(out, 6);
    DestroyLockedBuffer(out);
    return b;
  }
  // Store writes as many bytes as hardware holds, so it must have six, and more than eight would
  // run past the buffer.
  static void Enter(RAMReference server, uint32_t ip, const Bytes& hardware) {
    const Address at = NewLockedBuffer(8);
    Store(at, hardware);
    arpEnter(Table(server), ip, at);
    DestroyLockedBuffer(at);
  }

  // The constructor does not register the client with a server; a test that expects datagrams in
  // handed has to do so.
  RAMReference driver, client;
};

}  // namespace ether_world
