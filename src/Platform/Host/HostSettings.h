// Settings of the host programs: the stand-in for the desktop registry and for
// the per-user configuration that maps device-style names (drive letters,
// "COMn" ports) onto this host.
//
// A setting is looked up first in the environment, then in the settings file.
//   environment:   TAVEL_<KEY>, the key upper-cased with every character that
//                  is not a letter or digit turned into '_'
//                  ("Drive.D" -> TAVEL_DRIVE_D)
//   settings file: $TAVEL_SETTINGS_FILE, else $XDG_CONFIG_HOME/tavel/settings,
//                  else $HOME/.config/tavel/settings; lines "key = value",
//                  '#' starts a comment, keys compare without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

// The key's value, nullopt when neither place sets it. A settings file that
// is missing sets nothing; one that exists but cannot be read is an error
// ("open" or "read" with its errno).
Result<std::optional<std::string>> Setting(std::string_view key);

// Where Setting takes the key's value from, for messages: the environment
// variable's name when it is set, else "<key> in <settings file>".
std::string SettingOrigin(std::string_view key);

// The file that Setting reads (it need not exist).
std::string SettingsFilePath();

// The whole text of a file of settings (this one or the registry) at a host
// path: nullopt when there is no such file, an error ("open" or "read") when
// it exists but cannot be read.
Result<std::optional<std::string>> ReadSettingsText(const std::string& hostPath);

}  // namespace Host
