/*
 * Keeps the add-in's shared state behind one mutex and starts and ends its services. Threads reach
 * the IDE's objects through getters that hand out a counted reference, which the caller must
 * release. Starting opens the simulator link before the debug target; ending raises the shutdown
 * flag before stopping anything.
 */
#include "WindowsSDK/Benchhand/AddInServices.h"

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/ToolWindowHooks.h"

namespace Benchhand {

namespace {
// Replaces a kept reference: the new one is taken, the old one released.
template <class Object>
void Replace(Object*& kept, Object* object) {
  // Taking the new reference first lets the same object be set again without its count touching
  // zero in between.
  if (object) object->AddRef();
  if (kept) kept->Release();
  kept = object;
}

template <class Object>
Object* Share(Object* kept) {
  // Counted while the caller holds the mutex, so a concurrent setter cannot release the object
  // before the new reference exists.
  if (kept) kept->AddRef();
  return kept;
}
}  // namespace

Ide::Application* AddInState::Application() {
  std::lock_guard guard(mutex_);
  return Share(application_);
}

void AddInState::SetApplication(Ide::Application* application) {
  std::lock_guard guard(mutex_);
  Replace(application_, application);
}

Ide::Debugger* AddInState::Debugger() {
  std::lock_guard guard(mutex_);
  return Share(debugger_);
}

void AddInState::SetDebugger(Ide::Debugger* debugger) {
  std::lock_guard guard(mutex_);
  Replace(debugger_, debugger);
}

void AddInState::CreateWorkspaceLock() {
  std::lock_guard guard(mutex_);
  if (!workspaceLock_) workspaceLock_ = std::make_unique<std::binary_semaphore>(1);
}

void AddInState::DestroyWorkspaceLock() {
  std::lock_guard guard(mutex_);
  workspaceLock_.reset();
}

bool AddInState::HasWorkspaceLock() {
  std::lock_guard guard(mutex_);
  return workspaceLock_ != nullptr;
}

AddInState& TheAddInState() {
  static AddInState state;
  return state;
}

bool InitializeAddIn() {
  if (!TheSimulatorLink().OpenSharedMemory()) return false;
  TheAddInState().SetShutdown(false);
  return StartDebugTarget();
}

void ShutdownAddIn() {
  TheAddInState().SetShutdown(true);
  if (TheToolWindowHooks().shutdown) TheToolWindowHooks().shutdown();
  StopDebugTarget();
}

void SimulatorConnectionChanged(bool connected) {
  // Forgotten on arrival as well as departure, since a reference holds only within one running
  // simulator.
  TheAddInState().SetPackageReference(-1);
  TheSimulatorLink().SetConnected(connected);
}

}  // namespace Benchhand
