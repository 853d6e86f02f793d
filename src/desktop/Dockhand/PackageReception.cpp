#include "desktop/Dockhand/PackageReception.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>

#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/LinkErrors.h"

namespace dockhand {
namespace {

constexpr size_t kHeaderNameLengthAt = 8;  // after version and nbytes
constexpr size_t kHeaderNameAt = 12;
constexpr size_t kHeaderNameLimit = 256;
constexpr std::string_view kPackageExtension = "package";
constexpr size_t kFileNameLimit = 255;
constexpr int16_t kReceptionPatience = 30;

void OfferSending(DockhandState& state, bool enabled) {
  state.shell.EnableMenuEntry(kConnectionEntry, enabled);
  state.shell.EnableMenuEntry(kSendEntry, enabled);
  state.shell.AcceptDrops(enabled);
}

// Reads the package's data into `file` under the link lock; answers whether
// every piece was written in full.
bool ReadPackageData(DockhandState& state, PackageFile& file) {
  std::lock_guard lock(state.linkLock);
  EscapedLinkStream& stream = state.stream;
  stream.SetReadPatience(kReceptionPatience);
  state.connectionState = kReceivingA;
  ShowStateIcon(state);
  stream.ClearError();
  std::array<uint8_t, kPieceSize> piece;
  bool writtenInFull = true;
  bool firstTurn = true;
  while (!stream.EndOfData() && !stream.Aborted() && writtenInFull && stream.Error() == kNoError) {
    const size_t got = stream.ReadData(piece.size(), piece.data());
    if (got == 0) continue;
    writtenInFull = file.Write(piece.data(), got) == got;
    state.connectionState = firstTurn ? kReceivingA : kReceivingB;
    firstTurn = !firstTurn;
    ShowStateIcon(state);
  }
  stream.SetReadPatience(1);
  return writtenInFull;
}

SaveRequest NewNameDialog(const DockhandState& state) {
  SaveRequest save;
  save.title = LoadText(kSaveTitleText);
  save.filterLabel = "*." + std::string(kPackageExtension);
  save.filterPattern = save.filterLabel;
  save.initialName = state.destination + "\\*." + std::string(kPackageExtension);
  save.nameLimit = kFolderLimit;
  save.hideReadOnly = true;
  save.pathMustExist = true;
  return save;
}

// The folder part of a typed path ("c:\packages" of "c:\packages\Notes.package").
std::string_view FolderOf(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return path.substr(0, separator);
  const size_t drive = path.find(':');
  return drive == std::string_view::npos ? std::string_view(".") : path.substr(0, drive + 1);
}

// A folder that cannot take the file: what the user is told, with the
// system's reason.
void TellFolderFault(DockhandState& state, std::string_view target, int error) {
  MessageRequest request;
  request.text = "The package file " + std::string(target) + " cannot be written in the folder " +
                 std::string(FolderOf(target)) + ": " + std::strerror(error) + ". Please choose another folder.";
  request.caption = LoadText(kErrorCaptionText);
  request.buttons = MessageButtons::Ok;
  request.icon = MessageIcon::Error;
  request.foreground = true;
  request.ownedByWindow = false;
  state.shell.Beep();
  state.shell.ShowMessage(request);
}

// Asks what to do with a package whose file exists, and does it.
void PlaceOverExisting(DockhandState& state, const std::string& name, const std::string& temporary,
                       const std::string& target) {
  MessageRequest question;
  question.text = FormatText(LoadText(kPackageExistsText), name.c_str());
  question.caption = LoadText(kPackageExistsCaptionText);
  question.buttons = MessageButtons::YesNo;
  question.icon = MessageIcon::Question;
  question.foreground = true;
  if (state.shell.ShowMessage(question) == MessageAnswer::Yes) {
    MovePackageFile(state, temporary, target);
    return;
  }
  if (auto chosen = state.shell.ShowSaveDialog(NewNameDialog(state)))
    MovePackageFile(state, temporary, *chosen);
  else
    static_cast<void>(state.files.Delete(temporary));  // a leftover temporary harms nothing
}

}  // namespace

std::string PackageNameFromHeader(const uint8_t* header) {
  const uint32_t declared = LoadBigEndian32(header + kHeaderNameLengthAt);
  const size_t characters = std::min<size_t>(declared, kHeaderNameLimit);
  std::string name;
  for (size_t i = 0; i < characters; ++i) {
    const auto low = static_cast<unsigned char>(header[kHeaderNameAt + 2 * i + 1]);
    name += (low < 0x20 || low == '\\' || low == '/' || low == ':') ? '_' : static_cast<char>(low);
  }
  name.resize(std::min(name.size(), kFileNameLimit - 1 - kPackageExtension.size()));
  return name;
}

bool ReceivePackage(DockhandState& state, const uint8_t* header) {
  // A stored package leaves the connection as it found it (connected, as a
  // rule; a header before the handheld's "Cnct" does not connect it).
  const int before = state.connectionState;
  OfferSending(state, false);
  std::string name;
  {
    std::lock_guard lock(state.linkLock);
    name = PackageNameFromHeader(header);
  }
  std::string temporary;
  Host::Result<std::unique_ptr<PackageFile>> created = state.files.CreateTemporary(temporary);
  if (!created) {  // skipped without a message, as a file that cannot be opened is
    OfferSending(state, true);
    return true;
  }
  state.temporaryFile = std::move(created.value());
  state.temporaryName = temporary;
  {
    std::lock_guard lock(state.linkLock);
    state.stream.ClearFlags();
  }
  bool writtenInFull = ReadPackageData(state, *state.temporaryFile);
  writtenInFull = state.temporaryFile->Close() && writtenInFull;
  state.temporaryFile.reset();

  bool goOn = true;
  int streamError;
  bool aborted;
  {
    std::lock_guard lock(state.linkLock);
    streamError = state.stream.Error();
    aborted = state.stream.Aborted();
  }
  if (aborted || streamError != kNoError || !writtenInFull) {
    static_cast<void>(state.files.Delete(temporary));  // a leftover temporary harms nothing
    state.temporaryName.clear();
    if (streamError != kNoError)
      ReportLinkError(state, 2);
    else if (!writtenInFull)
      ReportLinkError(state, 4);
    else
      goOn = false;  // the handheld abandoned the package: the loop's end closes the connection
    // The connection is closed, or is about to be: it can be opened again.
    state.shell.EnableMenuEntry(kConnectionEntry, true);
  } else {
    state.connectionState = before;
    const std::string target = state.destination + "\\" + name + "." + std::string(kPackageExtension);
    if (!state.files.Exists(target))
      MovePackageFile(state, temporary, target);
    else
      PlaceOverExisting(state, name, temporary, target);
    state.temporaryName.clear();
    state.shell.EnableMenuEntry(kConnectionEntry, true);
    if (state.connectionState == kConnected) {
      state.shell.EnableMenuEntry(kSendEntry, true);
      state.shell.AcceptDrops(true);
    }
  }
  ShowStateIcon(state);
  {
    std::lock_guard lock(state.linkLock);
    state.stream.ClearFlags();
  }
  state.temporaryName.clear();
  return goOn;
}

namespace {

// How a move ended: in place, with nothing to move, with a copy that fell
// short (a full disk), or with a folder that could not take the copy or its
// name (`error` says why).
struct MoveOutcome {
  enum Kind { kMoved, kNoSource, kCopyShort, kFolderFault } kind;
  int error = 0;
};

// Copies `from` beside `to` and renames the copy over it; nothing is
// deleted but a copy that did not make it.
MoveOutcome CopyIntoPlace(DockhandFiles& files, std::string_view from, std::string_view to) {
  Host::Result<std::unique_ptr<PackageFile>> opened = files.OpenForReading(from);
  if (!opened) return {MoveOutcome::kNoSource};
  std::unique_ptr<PackageFile> source = std::move(opened.value());
  std::string beside;
  Host::Result<std::unique_ptr<PackageFile>> created = files.CreateBeside(to, beside);
  if (!created) return {MoveOutcome::kFolderFault, created.error().number};
  std::unique_ptr<PackageFile> copy = std::move(created.value());
  std::array<uint8_t, kPieceSize> piece;
  bool good = true;
  for (;;) {
    const size_t got = source->Read(piece.data(), piece.size());
    if (got > 0 && copy->Write(piece.data(), got) != got) good = false;
    if (!good || got < piece.size()) break;
  }
  good = copy->Close() && good;
  good = source->Close() && good;  // a read error shows at the close
  MoveOutcome outcome{good ? MoveOutcome::kMoved : MoveOutcome::kCopyShort};
  if (good) {
    Host::Result<> replaced = files.Replace(beside, to);
    if (!replaced) outcome = {MoveOutcome::kFolderFault, replaced.error().number};
  }
  if (outcome.kind != MoveOutcome::kMoved) static_cast<void>(files.Delete(beside));
  return outcome;
}

}  // namespace

// Until the file stands in a place, the user is told why it does not and
// chooses another place or cancels; only then is the received file gone.
bool MovePackageFile(DockhandState& state, std::string_view from, std::string_view to) {
  std::string target(to);
  for (;;) {
    const MoveOutcome outcome = CopyIntoPlace(state.files, from, target);
    if (outcome.kind == MoveOutcome::kNoSource) return false;
    if (outcome.kind == MoveOutcome::kMoved) {
      static_cast<void>(state.files.Delete(from));  // a leftover temporary harms nothing
      return true;
    }
    if (outcome.kind == MoveOutcome::kFolderFault)
      TellFolderFault(state, target, outcome.error);
    else
      ReportLinkError(state, 4);
    std::optional<std::string> chosen = state.shell.ShowSaveDialog(NewNameDialog(state));
    if (!chosen) {
      static_cast<void>(state.files.Delete(from));  // a leftover temporary harms nothing
      return false;
    }
    target = *chosen;
  }
}

}  // namespace dockhand
