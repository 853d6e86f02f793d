/*
 * Brackets the message loop. The start reads the settings first, as one of them decides whether to
 * connect; the end stops the receive loop before it touches the temporary file that a reception
 * uses.
 */
#include "desktop/Dockhand/DockhandProgram.h"

#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandSettings.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand {

void StartDockhand(DockhandState& state) {
  state.temporaryName.clear();
  LoadSettings(state);
  ShowStateIcon(state);
  if (state.connectAtStartup) ToggleConnection(state);
}

int EndDockhand(DockhandState& state) {
  StopReceiveLoop(state);
  if (!state.temporaryName.empty()) {
    // Closed before the deletion, since Windows normally refuses to delete an open file.
    if (state.temporaryFile) state.temporaryFile->Close();
    state.temporaryFile.reset();
    // A partial file the host cannot remove stays; the program ends either way.
    static_cast<void>(state.files.Delete(state.temporaryName));
    state.temporaryName.clear();
  }
  SaveSettings(state);
  return state.exitStatus;
}

}  // namespace dockhand
