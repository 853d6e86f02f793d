/*
 * Looks a setting up first in the environment and then in a text file of "key = value" lines. The
 * file is read anew on each lookup that gets that far, so edits take effect without a restart. A
 * setting or file that does not exist gives an empty optional, while a file that exists but cannot
 * be read gives an error; callers can tell the two apart.
 */
#include "Platform/Host/HostSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Host {
namespace {

// "COM3" becomes "TAVEL_COM3". Characters other than letters and digits turn into '_', so "a-b"
// and "a.b" share the variable "TAVEL_A_B".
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
  // Wins even when set to an empty text; the path is then empty and Setting works without a file.
  // The two variables below are passed over when empty.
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

Result<std::optional<std::string>> ReadSettingsText(const std::string& hostPath) {
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT) return std::optional<std::string>();
    return SystemError{errno, "open"};
  }
  std::string text;
  char block[4096];
  // Cleared so that an errno from before the read is not reported; a failed read that sets none
  // becomes EIO. The error is taken before fclose, which may change errno.
  errno = 0;
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  // A folder opens on this host but fails at the first read.
  const int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
  std::fclose(file);
  if (readError) return SystemError{readError, "read"};
  return std::optional<std::string>(std::move(text));
}

Result<std::optional<std::string>> Setting(std::string_view key) {
  // A variable that is set but empty still hides the file's entry and gives an empty text, not an
  // absent setting.
  if (const char* value = std::getenv(EnvironmentName(key).c_str())) return std::optional<std::string>(value);

  std::string path = SettingsFilePath();
  if (path.empty()) return std::optional<std::string>();
  Result<std::optional<std::string>> file = ReadSettingsText(path);
  if (!file) return file.error();
  if (!file.value()) return std::optional<std::string>();
  std::string_view rest = *file.value();
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The rest of the line after '#' is dropped wherever it stands, so a value cannot contain that
    // character.
    if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // The first matching line wins. "com2 = /dev/ttyS1 # left" answers "/dev/ttyS1" for "COM2",
    // copied out because the view ends with the file text.
    if (SameKey(Trim(text.substr(0, equals)), key)) return std::optional<std::string>(Trim(text.substr(equals + 1)));
  }
  return std::optional<std::string>();
}

}  // namespace Host
