// The driver object of the Ethernet link's TAP tests: a test class whose
// four operations are the TAP device's (tests/TestSupport/TapEthernetDriver):
//   EthernetAddress (out)  the adapter's six bytes
//   Read (buffer, size)    the next frame Linux sent, its length; with none
//                          queued it waits a little real time and as much of
//                          the virtual clock, so that Linux gets to answer
//   Write (buffer, length) the frame to Linux
//   Abort                  every later Read and Write fails with
//                          iServerAborted
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include "Platform/Board/ProcessorMode.h"
#include <cstdlib>
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/Ticks.h"

#include "Communications/Ethernet/EtherServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "TestSupport/TapEthernetDriver.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace tap_ethernet_driver {

// A wait for a frame: this much of the virtual clock (shorter waits were
// seen to leave it standing), and a little real time for Linux to answer.
inline constexpr uint32_t kPollMilliseconds = 20;
inline constexpr uint32_t kPollRealMicroseconds = 500;

struct State {
  testsupport::TapDevice* device = nullptr;
  uint64_t written = 0;
};
inline State gTap;

inline ArgumentWord EthernetAddress(ArgumentWord, const ArgumentWords& a, uint32_t) {
  uint8_t address[6];
  testsupport::TapDevice::EthernetAddress(address);
  for (uint32_t i = 0; i < 6; ++i) Board::Store8(Address(uint32_t(a.words[0])) + i, address[i]);
  return 0;
}
inline ArgumentWord Read(ArgumentWord, const ArgumentWords& a, uint32_t) {
  std::vector<uint8_t> frame;
  for (;;) {
    if (gTap.device == nullptr || gTap.device->Aborted()) Fail(iServerAborted);
    if (gTap.device->Take(&frame)) break;
    usleep(kPollRealMicroseconds);
    DelayMilliseconds(kPollMilliseconds);
  }
  const uint32_t n = std::min<uint32_t>(uint32_t(frame.size()), uint32_t(a.words[1]));
  for (uint32_t i = 0; i < n; ++i) Board::Store8(Address(uint32_t(a.words[0])) + i, frame[i]);
  return n;
}
inline ArgumentWord Write(ArgumentWord, const ArgumentWords& a, uint32_t) {
  if (gTap.device == nullptr || gTap.device->Aborted()) Fail(iServerAborted);
  std::vector<uint8_t> frame(uint32_t(a.words[1]));
  for (uint32_t i = 0; i < frame.size(); ++i) frame[i] = Board::Load8(Address(uint32_t(a.words[0])) + i);
  gTap.device->Send(frame.data(), frame.size());
  ++gTap.written;
  return 0;
}
inline ArgumentWord Abort(ArgumentWord, const ArgumentWords&, uint32_t) {
  if (gTap.device != nullptr) gTap.device->Abort();
  return 0;
}

// Enters the routines at four code words from `first` and the class.
template <class World>
void DefineClass(World& world, ClassNumber k, CodeWord first) {
  namespace ed = ether_driver_operations;
  NativeCodeTable::RegisterSystemRoutine(first, &EthernetAddress);
  NativeCodeTable::RegisterSystemRoutine(first + 1, &Read);
  NativeCodeTable::RegisterSystemRoutine(first + 2, &Write);
  NativeCodeTable::RegisterSystemRoutine(first + 3, &Abort);
  std::vector<MethodEntry> operations{NativeEntry(ed::kEthernetAddress.Value(), first),
                                      NativeEntry(ed::kRead.Value(), first + 1),
                                      NativeEntry(ed::kWrite.Value(), first + 2),
                                      NativeEntry(ed::kAbort.Value(), first + 3)};
  std::sort(operations.begin(), operations.end(), &CompareMethodEntries);
  world.classes.DefineClass(k, {.precedence = {1}, .operations = operations});
}

inline RAMReference NewDriver(ClassNumber k, testsupport::TapDevice* device) {
  gTap = State{device, 0};
  return Object_NewTransient(k, 0);
}

}  // namespace tap_ethernet_driver
