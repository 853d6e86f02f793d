#include "Platform/Host/HostSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace Host {
namespace {

std::string EnvironmentName(std::string_view key) {
  std::string name = "TAVEL_";
  for (unsigned char c : key)
    name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string SettingsFilePath() {
  if (const char* file = std::getenv("TAVEL_SETTINGS_FILE")) return file;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/tavel/settings";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/tavel/settings";
  return {};
}

std::string SettingOrigin(std::string_view key) {
  std::string variable = EnvironmentName(key);
  if (std::getenv(variable.c_str())) return variable;
  return std::string(key) + " in " + SettingsFilePath();
}

std::optional<std::string> Setting(std::string_view key) {
  if (const char* value = std::getenv(EnvironmentName(key).c_str())) return std::string(value);

  std::string path = SettingsFilePath();
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = line;
    if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameKey(Trim(text.substr(0, equals)), key)) return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace Host
