/*
 * Maps link error numbers to string resources and carries out a report: the connection is closed
 * and a stop requested first, then the beep sounds and the message is built. An error whose text
 * cannot be loaded shows no message box.
 */
#include "desktop/Dockhand/LinkErrors.h"

#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand {

int LinkErrorText(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 9: return kTransferErrorText;
    case 3: return kVersionErrorText;
    case 4: return kDiskSpaceErrorText;
    case 5:
    case 6: return kPortErrorText;
    case 8: return kMemoryErrorText;
    default: return kGeneralErrorText;
  }
}

std::string LinkErrorMessage(int code) {
  const char* text = LoadText(LinkErrorText(code));
  return text ? FormatText("%s (%d)", text, code) : std::string();
}

void ReportLinkError(DockhandState& state, int code) {
  CloseConnection(state);
  RequestStop(state);
  state.shell.Beep();
  std::string text = LinkErrorMessage(code);
  if (text.empty()) return;
  MessageRequest request;
  request.text = std::move(text);
  request.caption = LoadText(kErrorCaptionText);
  request.buttons = MessageButtons::Ok;
  request.icon = MessageIcon::Error;
  request.foreground = true;
  request.ownedByWindow = false;
  DockhandShell& shell = state.shell;
  // The work may run after this function has returned, so the request is captured by value. The
  // shell is captured by reference and must outlive the wait.
  state.linkLock.AfterRelease([&shell, request] { shell.ShowMessage(request); });
}

}  // namespace dockhand
