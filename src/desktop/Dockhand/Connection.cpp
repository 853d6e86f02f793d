#include "desktop/Dockhand/Connection.h"

#include <mutex>
#include <string>

#include "Platform/Host/HostSerialPort.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand {
namespace {

constexpr int kPortCount = 4;
constexpr int kWaitSeconds = 60;
// The farewell "Abrt" of a close: a handheld that stopped taking bytes must
// not keep the program from closing.
constexpr int16_t kClosingPatience = 5;

// A port that cannot be used ends the program, as a failure.
void EndForPortFailure(DockhandState& state) {
  state.exitStatus = 1;
  state.shell.PostQuit();
}

void EnablePortEntries(DockhandShell& shell, bool enabled) {
  for (int port = kPortEntry1; port < kPortEntry1 + kPortCount; ++port) shell.EnableMenuEntry(port, enabled);
}

}  // namespace

void OpenConnection(DockhandState& state) {
  // A receive thread of an earlier connection is ending; it may still need
  // the link lock to close, so it is waited for before the lock is taken.
  if (state.connectionState == kClosed) JoinEndedReceiveLoop(state);
  {
    std::lock_guard lock(state.linkLock);
    if (state.connectionState != kClosed || state.chosenPort < 1 || state.chosenPort > kPortCount) return;
    const std::string name = "COM" + std::to_string(state.chosenPort);
    EnablePortEntries(state.shell, false);
    state.stream.OpenPort(name);
    if (state.stream.Error() != kNoError) {
      EndForPortFailure(state);
      return;
    }
    state.stream.ConfigurePort(kLineBaud, 'n', 8, 10);
    if (state.stream.Error() != kNoError) {
      EndForPortFailure(state);
      return;
    }
    state.stream.ClearFlags();
    state.stream.ForgetPendingEscape();
    state.stream.SetReadPatience(1);
    state.stream.SetWritePatience(-1);
    state.stream.Drain();
    if (state.stream.Error() != kNoError) {
      EndForPortFailure(state);
      return;
    }
    state.shell.SetMenuEntryText(kConnectionEntry, LoadText(kCloseConnectionText));
    state.shell.StartTimer(kWaitTimer, kWaitMilliseconds);
    state.connectionState = kWaiting;
    StartReceiveLoop(state);
  }
  ShowStateIcon(state);
}

// Taken under the link lock, so that it never runs into a use of the link by
// the other thread (the receive loop ends with it while a sending may be
// under way); a report under the lock re-enters it.
void CloseConnection(DockhandState& state) {
  std::lock_guard lock(state.linkLock);
  if (state.connectionState == kClosed) return;
  state.protocol.DropAnswers();
  state.sendingOpen = false;
  if (state.protocol.Synchronised()) {
    state.protocol.ClearSynchronised();
    state.stream.SetWritePatience(kClosingPatience);
    state.protocol.SendCommand(CommandCode("Abrt"));
  }
  state.stream.FlushFrame();
  state.stream.ClosePort();
  EnablePortEntries(state.shell, true);
  state.shell.EnableMenuEntry(kSendEntry, false);
  state.shell.AcceptDrops(false);
  state.shell.SetMenuEntryText(kConnectionEntry, LoadText(kOpenConnectionText));
  state.connectionState = kClosed;
  ShowStateIcon(state);
}

void ToggleConnection(DockhandState& state) {
  ShowStateIcon(state, kBusy);
  switch (state.connectionState) {
    case kClosed: OpenConnection(state); break;
    case kWaiting:
    case kConnected: StopReceiveLoop(state); break;
    default: state.shell.Beep(); break;
  }
  ShowStateIcon(state);
}

void WaitTimerExpired(DockhandState& state) {
  state.shell.StopTimer(kWaitTimer);
  const char* caption = LoadText(kWaitCaptionText);
  const char* question = LoadText(kWaitQuestionText);
  if (!caption || !question || state.connectionState != kWaiting) return;
  MessageRequest request;
  request.text = FormatText(question, kWaitSeconds);
  request.caption = caption;
  request.buttons = MessageButtons::RetryCancel;
  request.icon = MessageIcon::Question;
  request.foreground = true;
  request.ownedByWindow = true;
  if (state.shell.ShowMessage(request) != MessageAnswer::Retry) ToggleConnection(state);
}

void ChooseFirstPort(DockhandState& state) {
  if (state.chosenPort != 0) return;
  for (int port = 1; port <= kPortCount; ++port) {
    if (Host::SerialPortPresent("COM" + std::to_string(port))) {
      state.chosenPort = port;
      return;
    }
  }
}

}  // namespace dockhand
