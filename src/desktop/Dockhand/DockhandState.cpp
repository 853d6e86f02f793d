/*
 * Turns connection states and sending progress into icon numbers, and ties the link stream and the
 * receive loop to the state's lifetime. Both places that show an icon hold iconLock, so the two
 * threads take turns.
 */
#include "desktop/Dockhand/DockhandState.h"

#include <algorithm>

#include "desktop/Dockhand/LinkErrors.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand {
namespace {

constexpr int kFirstProgressIcon = 116;
constexpr int kProgressSteps = 14;

}  // namespace

DockhandState::DockhandState(DockhandShell& shellIn, DockhandFiles& filesIn, Host::Registry& registryIn)
    : shell(shellIn), files(filesIn), registry(registryIn) {
  // The hook keeps a pointer to this object, which stays valid because the state cannot be copied
  // or moved.
  stream.SetLinkErrorHook([this](int code) { ReportLinkError(*this, code); });
}

// Runs before the members are destroyed, so the loop is stopped while the stream and the locks
// still exist.
DockhandState::~DockhandState() { StopReceiveLoop(*this); }

int StateIcon(int connectionState) {
  switch (connectionState) {
    case kWaiting: return 112;
    case kConnected: return 111;
    case kBusy: return 113;
    case kReceivingB: return 114;
    case kReceivingA: return 115;
    case kSending: return 116;
    default: return 110;
  }
}

void ShowStateIcon(DockhandState& state) { ShowStateIcon(state, state.connectionState); }

void ShowStateIcon(DockhandState& state, int connectionState) {
  std::lock_guard guard(state.iconLock);
  state.shell.ShowIcon(StateIcon(connectionState));
}

// With size 1000, sent 500 gives 116 + 7 = 123, and sent 1000 gives 130.
void ShowSendProgress(DockhandState& state, uint64_t size, uint64_t sent) {
  if (size == 0) return;
  std::lock_guard guard(state.iconLock);
  // A file that grew while it was sent is shown as all sent: there is no
  // icon beyond the last step.
  state.shell.ShowIcon(kFirstProgressIcon + static_cast<int>(std::min(sent, size) * kProgressSteps / size));
}

}  // namespace dockhand
