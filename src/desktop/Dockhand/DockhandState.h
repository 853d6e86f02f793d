// Everything the desktop link program keeps while it runs: the connection
// and its receive thread, the settings, the reception's temporary file and
// the one link stream and protocol with their two locks. The window shell,
// the files and the registry it works through are given to it, so a test
// builds a fresh state around its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/Host/HostRegistry.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandShell.h"
#include "desktop/Dockhand/EscapedLinkStream.h"
#include "desktop/Dockhand/LinkLock.h"
#include "desktop/Dockhand/LinkProtocol.h"

namespace dockhand {

enum ConnectionState : int {
  kClosed = 0,
  kWaiting = 1,    // port open, waiting for the handheld
  kConnected = 2,
  kBusy = 3,       // shown only, while a click or the menu is handled
  kReceivingB = 4,
  kReceivingA = 5,  // 5 and 4 alternate with each piece of a package
  kSending = 6,
};

enum ReceiveLoopFlag : int { kLoopRunning = 0, kLoopStopRequested = 1, kLoopStopped = 2 };

inline constexpr size_t kFolderLimit = 260;

struct DockhandState {
  DockhandState(DockhandShell& shell, DockhandFiles& files, Host::Registry& registry);
  ~DockhandState();
  DockhandState(const DockhandState&) = delete;
  DockhandState& operator=(const DockhandState&) = delete;

  DockhandShell& shell;
  DockhandFiles& files;
  Host::Registry& registry;

  std::atomic<int> connectionState{kClosed};
  int chosenPort = 0;  // 0 none, 1 to 4 for COM1 to COM4
  std::string destination;
  uint32_t showWindowIcon = 1;
  uint32_t showTaskbarIcon = 1;
  uint32_t connectAtStartup = 1;
  int32_t positionX = 0;
  int32_t positionY = 0;

  std::atomic<int> receiveLoopFlag{kLoopStopped};
  std::thread receiveThread;

  // The reception under way, if any.
  std::string temporaryName;
  std::unique_ptr<PackageFile> temporaryFile;

  // A sending whose description went out and whose zero word has not.
  bool sendingOpen = false;

  // The program's exit status: 1 once a port could not be used.
  std::atomic<int> exitStatus{0};

  EscapedLinkStream stream;
  LinkProtocol protocol{&stream};
  LinkLock linkLock;  // always taken before the icon lock
  std::mutex iconLock;
};

// Shows the icon of `state` (the connection's own when none is given).
void ShowStateIcon(DockhandState& state);
void ShowStateIcon(DockhandState& state, int connectionState);
// While a package is sent: icon 116 + sent * 14 / size; nothing for size 0.
void ShowSendProgress(DockhandState& state, uint64_t size, uint64_t sent);
// The icon resource of a connection state (110 to 116).
int StateIcon(int connectionState);

}  // namespace dockhand
