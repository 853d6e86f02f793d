// The add-in's process-wide state and the start and end of its services:
// the IDE's application and debugger objects as the command object keeps
// them, the workspace lock, the simulator link, and the shutdown event every
// add-in thread ends on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>

#include "Platform/Host/Ide/IdeInterfaces.h"

namespace Benchhand {

class AddInState {
 public:
  // The IDE's objects, each with a reference of its own, or null.
  Ide::Application* Application();
  void SetApplication(Ide::Application* application);
  Ide::Debugger* Debugger();
  void SetDebugger(Ide::Debugger* debugger);

  // The workspace lock: a one-count semaphore, made at the first
  // connection and gone at disconnection.
  void CreateWorkspaceLock();
  void DestroyWorkspaceLock();
  bool HasWorkspaceLock();

  // The reference of the workspace's package in the running simulator,
  // -1 when none is recorded.
  int32_t PackageReference() const { return packageReference_.load(); }
  void SetPackageReference(int32_t reference) { packageReference_.store(reference); }

  bool ShutdownRequested() const { return shutdown_.load(); }
  void SetShutdown(bool shutdown) { shutdown_.store(shutdown); }

 private:
  std::mutex mutex_;
  Ide::Application* application_ = nullptr;
  Ide::Debugger* debugger_ = nullptr;
  std::unique_ptr<std::binary_semaphore> workspaceLock_;
  std::atomic<int32_t> packageReference_{-1};
  std::atomic<bool> shutdown_{false};
};

AddInState& TheAddInState();

// Opens the simulator link and clears the shutdown event; false when the
// link cannot be opened.
bool InitializeAddIn();
// Sets the shutdown event.
void ShutdownAddIn();
// The simulator process came (true) or went (false).
void SimulatorConnectionChanged(bool connected);

}  // namespace Benchhand
