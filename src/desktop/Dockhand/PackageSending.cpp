#include "desktop/Dockhand/PackageSending.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/LinkErrors.h"
#include "desktop/Dockhand/PackageReception.h"

namespace dockhand {
namespace {

constexpr int16_t kSendingPatience = 60;

bool StoppedByHandheld(CommandResult result) { return result == kAbort || result == kGoodbye; }

// After the last file: the zero word, then the answers held back during the
// sending. Answers false when the zero word could not go out.
bool FinishSending(DockhandState& state) {
  std::lock_guard lock(state.linkLock);
  if (!state.sendingOpen || !state.protocol.Synchronised()) return true;
  static const uint8_t kEndOfPackages[4] = {0, 0, 0, 0};
  state.stream.WriteData(sizeof kEndOfPackages, kEndOfPackages);
  state.stream.SetError(kNoError);
  state.stream.FlushFrame();
  state.stream.SetWritePatience(-1);
  state.sendingOpen = false;
  if (state.stream.Error() != kNoError) return false;
  state.protocol.ReleaseAnswers();
  state.connectionState = kConnected;
  return true;
}

// A folder or a device cannot be sent: the user hears which name was
// skipped, and nothing of it goes toward the link.
void TellWhySkipped(DockhandState& state, std::string_view path) {
  const FileKind kind = state.files.Kind(path);
  if (kind == FileKind::Folder || kind == FileKind::Other)
    state.shell.Tell("skipped \"" + std::string(path) + "\": " +
                     (kind == FileKind::Folder ? "it is a folder" : "it is not a regular file"));
}

}  // namespace

std::string PackageBaseName(std::string_view path) {
  const size_t separator = path.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

void SendPackageFile(DockhandState& state, std::string_view path, bool first, bool last) {
  if (path.empty()) return;
  // A file that cannot be opened is skipped; only a folder or a special
  // file gets a word of why.
  Host::Result<std::unique_ptr<PackageFile>> opened = state.files.OpenForReading(path);
  if (!opened) TellWhySkipped(state, path);
  std::unique_ptr<PackageFile> file = opened ? std::move(opened.value()) : nullptr;
  std::optional<uint64_t> size = file ? file->Size() : std::nullopt;
  if (!file || !size || *size > UINT32_MAX) {
    if (last && !FinishSending(state)) ReportLinkError(state, 2);
    ShowStateIcon(state);
    return;
  }
  {
    std::lock_guard lock(state.linkLock);
    if (!state.protocol.Synchronised() || StoppedByHandheld(state.protocol.LastResult())) return;
    state.stream.SetWritePatience(kSendingPatience);
    if (first || !state.sendingOpen) {
      state.protocol.HoldAnswers();
      state.sendingOpen = true;
      if (state.protocol.SendPackageHeader(static_cast<uint32_t>(*size), PackageBaseName(path))) {
        file->Close();
        ReportLinkError(state, 2);
        return;
      }
    }
    state.connectionState = kSending;
  }
  ShowSendProgress(state, *size, 0);

  std::array<uint8_t, kPieceSize> piece;
  uint64_t sent = 0;
  int streamError = kNoError;
  CommandResult lastResult = kNothingUsable;
  for (;;) {
    const size_t got = file->Read(piece.data(), piece.size());
    size_t written = 0;
    {
      std::lock_guard lock(state.linkLock);
      // The error noted is this piece's, not one the receive loop left.
      state.stream.ClearError();
      if (state.protocol.Synchronised()) written = state.stream.WriteData(got, piece.data());
      streamError = state.stream.Error();
      lastResult = state.protocol.LastResult();
    }
    sent += written;
    ShowSendProgress(state, *size, sent);
    if (got != piece.size() || written != got || StoppedByHandheld(lastResult) || streamError != kNoError) break;
  }
  const bool readWell = file->Close();  // a read error shows at the close
  bool stillConnected;
  {
    std::lock_guard lock(state.linkLock);
    stillConnected = state.protocol.Synchronised();
  }

  if (streamError != kNoError) {
    ReportLinkError(state, 2);
  } else if (!StoppedByHandheld(lastResult) && stillConnected) {
    // A file that could not be read to its end leaves the handheld with a
    // package cut short: the sending cannot be completed.
    if (!readWell || (last && !FinishSending(state))) ReportLinkError(state, 2);
  }
  ShowStateIcon(state);
}

}  // namespace dockhand
