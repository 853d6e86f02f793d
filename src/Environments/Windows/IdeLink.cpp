#include "Environments/Windows/IdeLink.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/IdeLinkTables.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace Ide::LinkBlock;

// Host state of the link; the objects outlive a run, as the block does.
struct LinkState {
  std::optional<Host::NamedMutex> mutex;
  Host::SharedMemory block;
  std::optional<Host::NamedEvent> packageLoadEvent;
};

LinkState& State() {
  static LinkState state;
  return state;
}

void Put32(uint8_t* block, size_t offset, uint32_t value) { std::memcpy(block + offset, &value, 4); }

// Copies the text, cut to leave room for the terminating zero.
void PutText(uint8_t* block, size_t offset, size_t room, const std::string& text) {
  const size_t length = std::min(text.size(), room - 1);
  std::memcpy(block + offset, text.data(), length);
  std::memset(block + offset + length, 0, room - length);
}

// Holds the package-load mutex for a scope, when there is one.
class PackageLoadLock {
 public:
  PackageLoadLock() : held_(State().mutex && State().mutex->Lock()) {}
  ~PackageLoadLock() {
    if (held_) State().mutex->Unlock();
  }

 private:
  bool held_;
};

// Unmaps the block. The switches leave it for the host's area first, with
// their values, so that nothing points into it once it is gone. `remove`
// takes the names away too.
void LetGoOfTheBlock(bool remove) {
  LinkState& state = State();
  uint8_t values[kLoggingSwitchCount];
  for (uint32_t i = 0; i < kLoggingSwitchCount; ++i) values[i] = LogSwitch(i);
  PlaceLoggingSwitches();
  for (uint32_t i = 0; i < kLoggingSwitchCount; ++i) SetLogSwitchByName(LoggingSwitchName(i), values[i]);
  Host::CloseSharedMemory(state.block);
  state.block = Host::SharedMemory{};
  state.mutex.reset();
  state.packageLoadEvent.reset();
  UnpublishIdeLinkTables(remove);
  if (remove) {
    Host::RemoveSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName));
    Host::NamedMutex::Remove(Ide::LinkObjectName(Ide::kPackageLoadMutexName));
    Host::NamedEvent::Remove(Ide::LinkObjectName(Ide::kPackageLoadEventName));
  }
}

}  // namespace

bool OpenIdeLink(const std::string& programPath) {
  LinkState& state = State();
  // A run under another scope of names (a test's) takes up that scope's
  // objects.
  const std::string blockName = Ide::LinkObjectName(Ide::kLinkBlockName);
  if (state.block.data && state.block.objectName != Host::SharedMemoryObjectName(blockName))
    LetGoOfTheBlock(false);
  if (!state.mutex)
    if (auto mutex = Host::NamedMutex::Open(Ide::LinkObjectName(Ide::kPackageLoadMutexName)))
      state.mutex = std::move(mutex.value());
  if (!state.block.data) {
    auto block = Host::OpenSharedMemory(blockName, Ide::kLinkBlockSize);
    if (!block) return false;
    state.block = block.value();
  }
  if (!state.packageLoadEvent)
    if (auto event = Host::NamedEvent::Open(Ide::LinkObjectName(Ide::kPackageLoadEventName)))
      state.packageLoadEvent = std::move(event.value());
  if (!PublishIdeLinkTables()) return false;
  uint8_t* block = state.block.data;
  {
    PackageLoadLock lock;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(programPath, ignored);
    PutText(block, kPath, kPathSize, programPath.empty() ? std::string() : full.string());
  }
  Put32(block, kProcessId, uint32_t(getpid()));
  block[kFlags] &= uint8_t(~(Ide::kLinkStepIntoMethod | Ide::kLinkStoppedOnMethodNotFound |
                             Ide::kLinkStoppedOnFailedCheck));
  Put32(block, kPackageReference, 0);
  Put32(block, kBreakpoint, 0);
  return true;
}

// A block this process made and no add-in attached to has no other user:
// it goes with its names, as the desktop's objects go with their last
// handle. Otherwise it stays mapped for the add-in, and the next run of
// the process takes it up again.
void CloseIdeLink() {
  LinkState& state = State();
  if (state.block.data && state.block.created && (state.block.data[kFlags] & Ide::kLinkAttached) == 0)
    LetGoOfTheBlock(true);
}

uint8_t* IdeLinkBlock() { return State().block.data; }

bool IdeLinkActive() { return SimulatorPowerOn() && !TickHeld(); }

uint8_t* LoggingSwitchArea(size_t size) {
  if (size != kDebugSwitchesSize) {
    TAVEL_CHECK(size == kDebugSwitchesSize);
    return nullptr;
  }
  uint8_t* block = State().block.data;
  return block ? block + kDebugSwitches : nullptr;
}

namespace {

// Whether a debugger traces this process now.
bool Traced() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("TracerPid:")) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  return false;
}

uint8_t StopFlag(IdeStopReason reason) {
  switch (reason) {
    case IdeStopReason::kNilDispatch: return Ide::kLinkStoppedOnNilDispatch;
    case IdeStopReason::kMethodNotFound: return Ide::kLinkStoppedOnMethodNotFound;
    case IdeStopReason::kFailedCheck: break;
  }
  return Ide::kLinkStoppedOnFailedCheck;
}

}  // namespace

void StopInDebugger(IdeStopReason reason) {
  if (!Settings().developmentTools) return;
  uint8_t* block = State().block.data;
  if (block && (block[kFlags] & Ide::kLinkAttached) != 0) block[kFlags] |= StopFlag(reason);
  // The debugger stops here; the add-in, seeing the flag, says why.
  if (Traced()) raise(SIGTRAP);
}

extern "C" void Benchhand_StopInDebugger() { StopInDebugger(IdeStopReason::kFailedCheck); }

void NotifyPackageLoad(const std::string& packageName, const std::string& libraryPath, uint32_t packageReference) {
  LinkState& state = State();
  uint8_t* block = state.block.data;
  if (!block || (block[kFlags] & Ide::kLinkAttached) == 0) return;
  // A bare file name is taken as one in the current folder.
  std::filesystem::path path(libraryPath);
  if (!path.has_root_path() && !path.has_parent_path()) {
    std::error_code ignored;
    path = std::filesystem::current_path(ignored) / path;
  }
  {
    PackageLoadLock lock;
    PutText(block, kPath, kPathSize, path.string());
    std::memset(block + kPackageName, 0, kPackageNameSize);
    PutText(block, kPackageName, 64, packageName);  // at most 63 characters
    Put32(block, kPackageReference, packageReference);
  }
  if (state.packageLoadEvent) state.packageLoadEvent->Set();
}
