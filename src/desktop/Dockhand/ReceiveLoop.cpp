#include "desktop/Dockhand/ReceiveLoop.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/LinkErrors.h"
#include "desktop/Dockhand/PackageReception.h"
#include "desktop/Dockhand/PackageSending.h"

namespace dockhand {
namespace {

// The program's own link version: the number in the name of its copy of the
// handheld's link service.
long OwnLinkVersion() {
  long version = 0;
  const char* name = LoadText(kOwnLinkPackageText);
  if (name && std::sscanf(name, "ZoZuri%ld.package", &version) == 1) return version;
  return 0;
}

// "Cnct" or "Cntd" while waiting. Answers false when the loop must end.
bool CompleteConnection(DockhandState& state, const uint8_t* payload, uint32_t length) {
  // The version is the payload's first word; a shorter payload has none.
  const uint32_t version = length >= 4 ? LoadBigEndian32(payload) : 0;
  if (version == 0) {
    ReportLinkError(state, 3);
    return false;
  }
  if (static_cast<long>(version) < OwnLinkVersion()) {
    const char* ownPackage = LoadText(kOwnLinkPackageText);
    if (ownPackage) SendPackageFile(state, ownPackage, true, true);
  }
  {
    std::lock_guard lock(state.linkLock);
    if (!state.protocol.Synchronised()) return true;  // the sending broke the connection off
    state.connectionState = kConnected;
  }
  // Sending is offered before the connection shows, so that a user who
  // acts on the icon at once is not told that nothing can be sent.
  state.shell.EnableMenuEntry(kSendEntry, true);
  state.shell.AcceptDrops(true);
  ShowStateIcon(state);
  return true;
}

}  // namespace

bool StartReceiveLoop(DockhandState& state) {
  if (state.receiveLoopFlag != kLoopStopped) return false;
  if (state.receiveThread.joinable()) state.receiveThread.join();  // it has ended
  state.receiveLoopFlag = kLoopRunning;
  state.receiveThread = std::thread([&state] { ReceiveLoop(state); });
  return true;
}

void RequestStop(DockhandState& state) {
  int running = kLoopRunning;
  state.receiveLoopFlag.compare_exchange_strong(running, kLoopStopRequested);
}

void StopReceiveLoop(DockhandState& state) {
  if (!state.receiveThread.joinable()) return;
  RequestStop(state);
  if (state.receiveThread.get_id() == std::this_thread::get_id()) return;
  state.receiveThread.join();
}

void JoinEndedReceiveLoop(DockhandState& state) { StopReceiveLoop(state); }

int ReceiveLoop(DockhandState& state) {
  std::array<uint8_t, kPayloadCapacity> payload{};
  while (state.receiveLoopFlag == kLoopRunning) {
    // Cleared each time, so that a short payload never shows the last one's.
    payload.fill(0);
    uint32_t length = 0;
    CommandResult result;
    bool lineLost;
    {
      std::lock_guard lock(state.linkLock);
      result = state.protocol.ReceiveCommand(payload.data(), &length);
      // The handheld went away (the port hung up): nothing will come any
      // more. A sending under way finds out by itself and reports it.
      lineLost = state.stream.LineLost() && state.connectionState != kClosed && state.connectionState != kSending;
      if (lineLost) ReportLinkError(state, 2);
    }
    // A report of the command's reading ended the connection already.
    if (lineLost || state.receiveLoopFlag != kLoopRunning) break;
    if (result == kConnect && state.connectionState == kWaiting) {
      if (!CompleteConnection(state, payload.data(), length)) break;
    } else if (result == kPackageHeader) {
      if (!ReceivePackage(state, payload.data())) break;
    } else if (result == kAbort || result == kGoodbye) {
      break;
    }
  }
  CloseConnection(state);
  // Last of all: a thread seen as stopped needs nothing more.
  state.receiveLoopFlag = kLoopStopped;
  return 0;
}

}  // namespace dockhand
