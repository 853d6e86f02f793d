// The program's settings in the registry: the port, the destination folder,
// the two icon flags, connecting at start-up and the window's position.
#pragma once

#include <cstdint>

namespace dockhand {

struct DockhandState;

inline constexpr const char* kCommunicationKey = "HKEY_LOCAL_MACHINE\\Software\\Ludder\\Dockhand\\Communication";
inline constexpr const char* kDirectoryKey = "HKEY_LOCAL_MACHINE\\Software\\Ludder\\Dockhand\\Directory";
inline constexpr const char* kLookKey = "HKEY_LOCAL_MACHINE\\Software\\Ludder\\Dockhand\\Look";

// A missing key gives the value's default, a key without the value leaves
// the state's own value; a position off the screen is replaced by the
// centred one.
void LoadSettings(DockhandState& state);
void SaveSettings(DockhandState& state);

// The window's position centred on the screen.
void CentredPosition(const DockhandState& state, int32_t& x, int32_t& y);

}  // namespace dockhand
