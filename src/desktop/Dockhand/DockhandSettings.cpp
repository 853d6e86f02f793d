/*
 * Moves the settings between the state and the registry, one value at a time through ReadValue and
 * WriteValue. Loading tells three outcomes apart: a missing key brings the default, an unusable
 * value leaves the field alone, and a good one replaces it. Saving writes the layouts that loading
 * expects, so the sizes and the byte order of both sides must change together.
 */
#include "desktop/Dockhand/DockhandSettings.h"

#include <cstring>
#include <optional>
#include <string>

#include "Platform/Host/HostRegistry.h"
#include "desktop/Dockhand/DockhandState.h"

namespace dockhand {
namespace {

constexpr int kWindowFrame = 28;
// Two four-byte numbers, x and then y.
constexpr size_t kPositionSize = 8;

struct NumberSetting {
  const char* key;
  const char* value;
  const char* className;
  uint32_t DockhandState::*field;
  uint32_t fallback;
};

// The value's bytes when its key exists, the value is there and has the
// expected type; `missingKey` tells the first case apart. A registry that
// cannot be read has no keys: the program starts with its defaults.
std::optional<std::string> ReadValue(const DockhandState& state, const char* key, const char* name,
                                     uint32_t type, bool& missingKey) {
  const Host::Result<bool> exists = state.registry.KeyExists(key);
  missingKey = !exists || !exists.value();
  if (missingKey) return std::nullopt;
  // From here on missingKey is false, so a failed read, an absent value or one of another type
  // makes the callers keep what the state holds.
  const Host::Result<std::optional<Host::RegistryValue>> read = state.registry.QueryValue(key, name);
  if (!read) return std::nullopt;
  const std::optional<Host::RegistryValue>& value = read.value();
  if (!value || value->type != type) return std::nullopt;
  return value->data;
}

// A setting that cannot be saved is lost quietly, as the program's own
// settings always were: the next start falls back to the defaults.
void WriteValue(DockhandState& state, const char* key, const char* className, const char* name, uint32_t type,
                const std::string& data) {
  // A value needs its key, so nothing is written when the key cannot be created or opened.
  if (!state.registry.CreateKey(key, className)) return;
  if (!state.registry.SetValue(key, name, type, data.data(), data.size())) return;
}

// The fallback serves only a missing key. Data that RegistryNumber cannot turn into a number
// leaves the field unchanged.
void LoadNumber(DockhandState& state, const char* key, const char* name, uint32_t& field, uint32_t fallback) {
  bool missingKey = false;
  auto data = ReadValue(state, key, name, Host::kRegistryNumber, missingKey);
  if (missingKey) {
    field = fallback;
  } else if (data) {
    if (auto number = Host::RegistryNumber(*data)) field = *number;
  }
}

// A block of more than 260 bytes is ignored as a whole. Otherwise at most 259 characters are
// taken, even when no zero byte is found: a 260-byte block that starts with "d:" and goes on with
// zeros gives "d:".
void LoadDestination(DockhandState& state) {
  bool missingKey = false;
  auto data = ReadValue(state, kDirectoryKey, "Destination", Host::kRegistryText, missingKey);
  if (missingKey) {
    state.destination = "c:";
  } else if (data && data->size() <= kFolderLimit) {
    // The text ends at its first zero byte; the stored block is padded.
    state.destination = data->substr(0, std::min(data->find('\0'), kFolderLimit - 1));
  }
}

void LoadPosition(DockhandState& state) {
  bool missingKey = false;
  auto data = ReadValue(state, kLookKey, "PositionIconA", Host::kRegistryBinary, missingKey);
  if (missingKey) {
    CentredPosition(state, state.positionX, state.positionY);
  } else if (data && data->size() == kPositionSize) {
    // The size test gives each half its four bytes. The cast restores the sign: 0xFFFFFFFF becomes
    // -1, which the screen test below then rejects.
    state.positionX = static_cast<int32_t>(*Host::RegistryNumber(data->substr(0, 4)));
    state.positionY = static_cast<int32_t>(*Host::RegistryNumber(data->substr(4, 4)));
  }
  // Checked on each path, as the screen may be smaller than when the position was saved. At a
  // width of 1920, x = 1919 passes and 1920 does not; one bad coordinate replaces both.
  const ScreenMetrics screen = state.shell.Metrics();
  if (state.positionX < 0 || state.positionX >= screen.width || state.positionY < 0 ||
      state.positionY >= screen.height)
    CentredPosition(state, state.positionX, state.positionY);
}

}  // namespace

void CentredPosition(const DockhandState& state, int32_t& x, int32_t& y) {
  const ScreenMetrics screen = state.shell.Metrics();
  // For a screen 1920 wide with a border of 1 this gives (1920 + 2 - 28) / 2 = 947.
  x = (screen.width + 2 * screen.borderWidth - kWindowFrame) / 2;
  y = (screen.height + 2 * screen.borderHeight - kWindowFrame) / 2;
}

void LoadSettings(DockhandState& state) {
  // Goes through an unsigned copy because LoadNumber fills a uint32_t. The single comparison below
  // then also turns a huge value such as 0xFFFFFFFF into 0, no port.
  uint32_t port = static_cast<uint32_t>(state.chosenPort);
  LoadNumber(state, kCommunicationKey, "PortNumber", port, 0);
  // Only COM1 to COM4 exist for the program; anything else is no port.
  state.chosenPort = port <= 4 ? static_cast<int>(port) : 0;
  LoadDestination(state);
  LoadNumber(state, kLookKey, "ShowIconA", state.showWindowIcon, 1);
  LoadNumber(state, kLookKey, "ShowIconB", state.showTaskbarIcon, 1);
  LoadNumber(state, kLookKey, "ConnectAtStartup", state.connectAtStartup, 1);
  LoadPosition(state);
}

void SaveSettings(DockhandState& state) {
  WriteValue(state, kCommunicationKey, "SerPortNumber", "PortNumber", Host::kRegistryNumber,
             Host::RegistryNumberBytes(static_cast<uint32_t>(state.chosenPort)));
  // A block of fixed size, filled with zeros. At most 259 bytes are copied, so a zero byte always
  // ends the text; a longer destination is cut.
  std::string folder(kFolderLimit, '\0');
  std::memcpy(folder.data(), state.destination.data(), std::min(state.destination.size(), kFolderLimit - 1));
  WriteValue(state, kDirectoryKey, "DirectoryPath", "Destination", Host::kRegistryText, folder);
  WriteValue(state, kLookKey, "ShowIconOnOff", "ShowIconA", Host::kRegistryNumber,
             Host::RegistryNumberBytes(state.showWindowIcon));
  WriteValue(state, kLookKey, "ShowIconOnOff", "ShowIconB", Host::kRegistryNumber,
             Host::RegistryNumberBytes(state.showTaskbarIcon));
  WriteValue(state, kLookKey, "SartUpConnect", "ConnectAtStartup", Host::kRegistryNumber,
             Host::RegistryNumberBytes(state.connectAtStartup));
  WriteValue(state, kLookKey, "WindPosDefine", "PositionIconA", Host::kRegistryBinary,
             Host::RegistryNumberBytes(static_cast<uint32_t>(state.positionX)) +
                 Host::RegistryNumberBytes(static_cast<uint32_t>(state.positionY)));
}

}  // namespace dockhand
