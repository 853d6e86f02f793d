// The add-in's side of the link to a running simulator: the named block,
// the two value tables, the four command events, the package-load event and
// its mutex. Commands go one way: a code word in the block, then the
// family's event; the simulator's listener acts on it when it wakes, and
// nothing comes back.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostSharedMemory.h"

namespace Benchhand {

class SimulatorLink {
 public:
  // Creates or opens the events and the mutex by name; the mappings wait
  // for OpenSharedMemory.
  SimulatorLink();

  // Creates or opens the three mappings, mapped whole for reading and
  // writing; false on the first failure. A block made afresh (no simulator
  // has made it) gets process id 0 and the attached flag clear.
  bool OpenSharedMemory();

  bool RequestInspector();
  // Store the code in the family's word, then set its event: true. Not
  // connected: false, and nothing is touched.
  bool SendTestingCommand(uint32_t code);
  bool SendValidateCommand(uint32_t code);
  bool SendDisciplineCommand(uint32_t code);

  bool Connected() const { return connected_.load() != 0; }
  // Only the connection's change of state writes it.
  void SetConnected(bool connected) { connected_.store(connected ? 1 : 0); }

  // The mapped block and tables; null before OpenSharedMemory succeeds.
  uint8_t* Block() const { return block_.data; }
  uint8_t* Symbols() const { return symbols_.data; }
  uint8_t* Constants() const { return constants_.data; }
  uint8_t* DebugSwitchesArea() const;

  Host::NamedEvent& PackageLoadEvent() { return packageLoadEvent_; }
  Host::NamedMutex& PackageLoadMutex() { return packageLoadMutex_; }
  // The events in the order inspector, testing, validate, discipline.
  Host::NamedEvent& CommandEvent(int index) { return commandEvents_[index]; }

 private:
  bool Send(size_t offset, Host::NamedEvent& event, uint32_t code);

  Host::NamedEvent commandEvents_[4];
  std::atomic<uint32_t> connected_{0};
  Host::NamedEvent packageLoadEvent_;
  Host::NamedMutex packageLoadMutex_;
  Host::SharedMemory block_;
  Host::SharedMemory symbols_;
  Host::SharedMemory constants_;
};

// The add-in's one link, made when the module is loaded.
SimulatorLink& TheSimulatorLink();

}  // namespace Benchhand
