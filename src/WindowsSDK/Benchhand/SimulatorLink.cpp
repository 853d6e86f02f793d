#include "WindowsSDK/Benchhand/SimulatorLink.h"

#include <cstring>

#include "Platform/Host/Ide/DeveloperLinkBlock.h"

namespace Benchhand {
namespace {

enum { kInspector, kTesting, kValidate, kDiscipline };

// An object that cannot be made stays closed: setting it does nothing.
Host::NamedEvent OpenEvent(const char* name) {
  auto event = Host::NamedEvent::Open(Ide::LinkObjectName(name));
  return event ? std::move(event.value()) : Host::NamedEvent();
}

}  // namespace

SimulatorLink::SimulatorLink() {
  commandEvents_[kInspector] = OpenEvent(Ide::kInspectorEventName);
  commandEvents_[kTesting] = OpenEvent(Ide::kTestingEventName);
  commandEvents_[kValidate] = OpenEvent(Ide::kValidateEventName);
  commandEvents_[kDiscipline] = OpenEvent(Ide::kDisciplineEventName);
  packageLoadEvent_ = OpenEvent(Ide::kPackageLoadEventName);
  if (auto mutex = Host::NamedMutex::Open(Ide::LinkObjectName(Ide::kPackageLoadMutexName)))
    packageLoadMutex_ = std::move(mutex.value());
}

bool SimulatorLink::OpenSharedMemory() {
  if (block_.data) return symbols_.data && constants_.data;
  auto block = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize);
  if (!block) return false;
  block_ = block.value();
  if (block_.created) {
    std::memset(block_.data + Ide::LinkBlock::kProcessId, 0, 4);
    block_.data[Ide::LinkBlock::kFlags] &= uint8_t(~Ide::kLinkAttached);
  }
  auto symbols = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkSymbolsName), Ide::kLinkTableSize);
  if (!symbols) return false;
  symbols_ = symbols.value();
  auto constants = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkConstantsName), Ide::kLinkTableSize);
  if (!constants) return false;
  constants_ = constants.value();
  return true;
}

uint8_t* SimulatorLink::DebugSwitchesArea() const {
  return block_.data ? block_.data + Ide::LinkBlock::kDebugSwitches : nullptr;
}

bool SimulatorLink::RequestInspector() {
  if (!Connected()) return false;
  commandEvents_[kInspector].Set();
  return true;
}

bool SimulatorLink::Send(size_t offset, Host::NamedEvent& event, uint32_t code) {
  if (!Connected() || !block_.data) return false;
  std::memcpy(block_.data + offset, &code, 4);
  event.Set();
  return true;
}

bool SimulatorLink::SendTestingCommand(uint32_t code) {
  return Send(Ide::LinkBlock::kTestingCode, commandEvents_[kTesting], code);
}

bool SimulatorLink::SendValidateCommand(uint32_t code) {
  return Send(Ide::LinkBlock::kValidateCode, commandEvents_[kValidate], code);
}

bool SimulatorLink::SendDisciplineCommand(uint32_t code) {
  return Send(Ide::LinkBlock::kDisciplineCode, commandEvents_[kDiscipline], code);
}

SimulatorLink& TheSimulatorLink() {
  static SimulatorLink link;
  return link;
}

}  // namespace Benchhand
