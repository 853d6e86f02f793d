#include "Environments/Windows/IdeLink.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/IdeLinkTables.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorMenus.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace Ide::LinkBlock;

// Host state of the link; the objects outlive a run, as the block does.
struct LinkState {
  std::optional<Host::NamedMutex> mutex;
  Host::SharedMemory block;
  std::optional<Host::NamedEvent> packageLoadEvent;
  // The listener: the command events in the order it serves them, its
  // thread, the request to end and where its commands go.
  std::optional<Host::NamedEvent> commandEvents[4];
  std::thread listener;
  std::atomic<bool> stopListening{false};
  std::function<void(uint32_t)> runCommand;
  // Whether the system's own code stops too (the add-in's setting).
  std::atomic<bool> debugSystem{true};
};

// The command events, in the order the listener serves them.
enum ListenerEvent { kInspectorEvent, kValidateEvent, kDisciplineEvent, kTestingEvent };
constexpr const char* kCommandEventNames[] = {Ide::kInspectorEventName, Ide::kValidateEventName,
                                              Ide::kDisciplineEventName, Ide::kTestingEventName};

LinkState& State() {
  static LinkState state;
  return state;
}

void Put32(uint8_t* block, size_t offset, uint32_t value) { std::memcpy(block + offset, &value, 4); }
uint32_t Get32(const uint8_t* block, size_t offset) {
  uint32_t value;
  std::memcpy(&value, block + offset, 4);
  return value;
}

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
  // The listener reads the block and waits on the events: it ends first.
  StopIdeListener();
  // Nothing is left to show the dispatches to.
  if (DispatchesWatched()) WatchDispatches(nullptr);
  LinkState& state = State();
  uint8_t values[kLoggingSwitchCount];
  for (uint32_t i = 0; i < kLoggingSwitchCount; ++i) values[i] = LogSwitch(i);
  PlaceLoggingSwitches();
  for (uint32_t i = 0; i < kLoggingSwitchCount; ++i) SetLogSwitchByName(LoggingSwitchName(i), values[i]);
  Host::CloseSharedMemory(state.block);
  state.block = Host::SharedMemory{};
  state.mutex.reset();
  state.packageLoadEvent.reset();
  for (auto& event : state.commandEvents) event.reset();
  UnpublishIdeLinkTables(remove);
  if (remove) {
    Host::RemoveSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName));
    Host::NamedMutex::Remove(Ide::LinkObjectName(Ide::kPackageLoadMutexName));
    Host::NamedEvent::Remove(Ide::LinkObjectName(Ide::kPackageLoadEventName));
    for (const char* name : kCommandEventNames) Host::NamedEvent::Remove(Ide::LinkObjectName(name));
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
  StopIdeListener();  // even when the block stays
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

IdeStopReason IdeStopReasonOfMessage(const char* text) {
  // The dispatcher's two complaints, word for word; everything else that
  // stops is a failed check.
  if (text != nullptr && std::strcmp(text, "dispatched against nil") == 0) return IdeStopReason::kNilDispatch;
  if (text != nullptr && std::strcmp(text, "method not found") == 0) return IdeStopReason::kMethodNotFound;
  return IdeStopReason::kFailedCheck;
}

bool IdeDebugSystem() { return State().debugSystem.load(); }
void SetIdeDebugSystem(bool on) { State().debugSystem.store(on); }

[[gnu::noinline]] uint32_t PlantBreakpoint(bool onlyOutsideOwnCode, uint32_t entry) {
  uint8_t* block = State().block.data;
  if (!block) return entry;
  if (onlyOutsideOwnCode && !IdeDebugSystem() && IsSystemCode(entry)) return entry;
  // The address before the trap: the debugger reads it at the stop.
  block[kSavedByte] = 0;
  __atomic_store_n(reinterpret_cast<uint32_t*>(block + kBreakpoint), entry, __ATOMIC_SEQ_CST);
  if (Traced()) raise(SIGTRAP);
  return entry;
}

[[gnu::noinline]] uint32_t StepIntoMethod(uint32_t entry) {
  const uint8_t* block = State().block.data;
  if (!block || (__atomic_load_n(block + kFlags, __ATOMIC_SEQ_CST) & Ide::kLinkStepIntoMethod) == 0) return entry;
  return PlantBreakpoint(true, entry);
}

// The stop comes right after its message: the message tells whose it is.
extern "C" void Benchhand_StopInDebugger() { StopInDebugger(IdeStopReasonOfMessage(DebugMessageBuffer())); }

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

// The listener ------------------------------------------------------------------------------

namespace {

// Each family's codes, in code order, as the menu commands of the same
// name.
constexpr uint32_t kValidateCommands[] = {32867 /* Validate System */, 32868 /* Validate Package */,
                                          32869 /* Validate System and Active Packages */,
                                          32866 /* Validate Inspector Target */, 2000 /* Faster Validates */};
constexpr uint32_t kDisciplineCommands[] = {32884 /* Require View Cache Coherency */,
                                            32883 /* Require Inherited Calls */,
                                            32882 /* Require Card/Form Alignment */, 32881 /* Start Leak Checking */};
constexpr uint32_t kTestingCommands[] = {0 /* the testing status */,
                                         32891 /* Show Testing Timing Data */,
                                         32903 /* Send Package */,
                                         32902 /* Collect Garbage */,
                                         32900 /* Fill Memory */,
                                         32896 /* Simulate Multiple Services */,
                                         32894 /* Simulate Device Contrast */,
                                         32893 /* Present Sample Announcements */,
                                         32892 /* Toggle Journaling */,
                                         kStandardSystemTestCommand,
                                         32889 /* Go To TestSite Scene */,
                                         32895 /* Place Fried Egg in Name Bar */};

template <size_t kCount>
uint32_t CommandOf(const uint32_t (&commands)[kCount], uint32_t code) {
  return code < kCount ? commands[code] : 0;
}

// Takes the host mutex, looking again every few milliseconds; false when
// the listener is asked to end first.
bool TakeHostMutexUnlessStopped() {
  while (!TryEnterHostMutex()) {
    if (State().stopListening.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// What the listener does when one of the command events is set. The
// device's state and the host's toggles are read inside the host mutex,
// where the window's thread changes them; the command itself runs on the
// window's thread, as a command chosen there.
// The watch the block asks for: on while the add-in is attached.
bool WatchWanted() {
  const uint8_t* block = State().block.data;
  return block && (__atomic_load_n(block + kFlags, __ATOMIC_SEQ_CST) & Ide::kLinkAttached) != 0;
}

void ServeCommandEvent(int which) {
  LinkState& state = State();
  uint32_t command = 0;
  if (!TakeHostMutexUnlessStopped()) return;
  const uint8_t* block = state.block.data;
  // A command while the device is off or starting is dropped.
  if (block && IdeLinkActive()) {
    switch (which) {
      case kInspectorEvent: command = kShowInspectorCommand; break;
      case kValidateEvent: command = IdeLinkMenuCommand(IdeCommandFamily::kValidate, Get32(block, kValidateCode)); break;
      case kDisciplineEvent:
        command = IdeLinkMenuCommand(IdeCommandFamily::kDiscipline, Get32(block, kDisciplineCode));
        break;
      case kTestingEvent:
        if (Get32(block, kTestingCode) == 0)
          WriteIdeTestingStatus();
        else
          command = IdeLinkMenuCommand(IdeCommandFamily::kTesting, Get32(block, kTestingCode));
        break;
      default: break;
    }
  }
  ReleaseHostMutex();
  if (command != 0 && state.runCommand) state.runCommand(command);
}

// The listener's thread: an event set by the add-in wakes it; the code it
// serves is the one in the block when it wakes, so two codes of one
// family sent before then reach it as the second. The request to end is
// seen within a short wait.
void ListenForIde() {
  LinkState& state = State();
  std::vector<Host::NamedEvent*> events;
  for (auto& event : state.commandEvents) events.push_back(&event.value());
  while (!state.stopListening.load()) {
    const int which = Host::NamedEvent::WaitAny(events, 50);
    if (which >= 0) ServeCommandEvent(which);
    if (WatchWanted() != DispatchesWatched()) FollowIdeAttachment();
  }
}

}  // namespace

bool FollowIdeAttachment() {
  if (!TakeHostMutexUnlessStopped()) return false;
  const bool wanted = WatchWanted();
  if (wanted != DispatchesWatched()) WatchDispatches(wanted ? &StepIntoMethod : nullptr);
  ReleaseHostMutex();
  return true;
}

uint32_t IdeLinkMenuCommand(IdeCommandFamily family, uint32_t code) {
  switch (family) {
    case IdeCommandFamily::kValidate: return CommandOf(kValidateCommands, code);
    case IdeCommandFamily::kDiscipline: return CommandOf(kDisciplineCommands, code);
    case IdeCommandFamily::kTesting: return CommandOf(kTestingCommands, code);
  }
  return 0;
}

void WriteIdeTestingStatus() {
  uint8_t* block = State().block.data;
  if (!block) return;
  const DevelopmentToggles& toggles = Toggles();
  // Fill-memory pending, journaling and the fried egg have no state on
  // this host yet: they read 0, as the unused fourth byte does.
  const uint8_t status[kTestingStateSize] = {uint8_t(toggles.showTimingData), 0, uint8_t(toggles.simulateMultipleServices),
                                             0, 0, 0, uint8_t(LeakFinding())};
  std::memcpy(block + kTestingState, status, sizeof status);
}

bool StartIdeLink(std::function<void(uint32_t command)> runCommand) {
  LinkState& state = State();
  if (state.listener.joinable()) StopIdeListener();
  if (!state.block.data) return false;
  for (size_t i = 0; i < std::size(kCommandEventNames); ++i) {
    if (state.commandEvents[i]) continue;
    auto event = Host::NamedEvent::Open(Ide::LinkObjectName(kCommandEventNames[i]));
    if (!event) return false;
    state.commandEvents[i] = std::move(event.value());
  }
  if (!state.packageLoadEvent) return false;
  state.runCommand = std::move(runCommand);
  // The system's own code stops too unless the add-in's settings say not.
  state.debugSystem.store(true);
  if (auto value = Host::Registry().QueryValue(kIdeDebuggingKey, "Debug System"); value && value.value())
    if (auto number = Host::RegistryNumber(value.value()->data)) state.debugSystem.store(*number != 0);
  state.stopListening.store(false);
  state.listener = std::thread(&ListenForIde);
  return true;
}

void StopIdeListener() {
  LinkState& state = State();
  if (!state.listener.joinable()) return;
  state.stopListening.store(true);
  state.listener.join();
  state.runCommand = nullptr;
}

bool IdeListenerRunning() { return State().listener.joinable(); }
