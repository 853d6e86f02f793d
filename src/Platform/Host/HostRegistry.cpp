/*
 * Keeps a registry as a flat list of keys, each holding its full path, and stores it as lines of
 * escaped words. The public methods take one process-wide lock, parse the file into a list, look
 * up or change an entry there, and changes are then turned back into text and written. The lock is
 * held from the read to the write, so two threads cannot each start from the same old list and
 * lose one of the changes. It is not recursive, so no method may call another locking one while
 * holding it.
 */
#include "Platform/Host/HostRegistry.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/HostSettings.h"

namespace Host {
namespace {

// The tree exists only in the paths: "A\B" is below "A" because of its text, not through a link.
// Values keep the order in which they were added.
struct Key {
  std::string path;
  std::string className;
  std::vector<std::pair<std::string, RegistryValue>> values;
};

// Changes are read, modified and written whole; within a process one at a time.
std::mutex& FileMutex() {
  static std::mutex mutex;
  return mutex;
}

// The casts to unsigned char are needed because tolower is undefined for negative values other
// than EOF, which bytes from 0x80 up would give where char is signed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Words of a line are percent-escaped so that any name fits; "%" alone is
// the empty word.
std::string Escape(std::string_view text) {
  if (text.empty()) return "%";
  std::string out;
  for (unsigned char c : text) {
    // The parser splits at white space and line ends, so those bytes must not appear raw, and "%"
    // must be escaped to stay unambiguous. "My App" becomes "My%20App".
    if (c <= ' ' || c == '%' || c >= 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses Escape. The lone "%" has to be tested first, because the loop would refuse it as a
// cut-off escape.
std::optional<std::string> Unescape(std::string_view word) {
  if (word == "%") return std::string();
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // An escape needs two digits after the "%": in "%20" the last index is 2 and passes, while
    // "%2" is refused.
    if (i + 2 >= word.size()) return std::nullopt;
    int high = HexDigit(word[i + 1]), low = HexDigit(word[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  // The dash keeps the data word present on the line when a value has no bytes.
  if (bytes.empty()) return "-";
  std::string out;
  for (unsigned char c : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += hex;
  }
  return out;
}

std::optional<std::string> Unhex(std::string_view text) {
  if (text == "-") return std::string();
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

using Keys = std::vector<Key>;

// Rebuilds the list from the text in one pass. A value line names no key of its own; it goes to
// the key added last, so the order of lines carries meaning and KeysText must write each key
// directly before its values.
Keys ParseKeys(const std::string& text) {
  Keys keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, first, second, third;
    // Words that are not there stay empty, and the comment line at the top of the file matches
    // neither kind and falls through.
    words >> kind >> first >> second >> third;
    if (kind == "key") {
      auto keyPath = Unescape(first), className = Unescape(second);
      if (keyPath && className && !keyPath->empty()) keys.push_back({*keyPath, *className, {}});
    } else if (kind == "value" && !keys.empty()) {
      auto name = Unescape(first);
      auto data = Unhex(third);
      char* end = nullptr;
      unsigned long type = std::strtoul(second.c_str(), &end, 10);
      // The type must be a decimal number to its last character: "4" is accepted, while "4x"
      // leaves `end` at the "x" and the line is dropped.
      if (name && data && !second.empty() && *end == '\0')
        keys.back().values.push_back({*name, {static_cast<uint32_t>(type), *data}});
    }
  }
  return keys;
}

// An empty path and a file that does not exist both give an empty list; only a failed read becomes
// an error, so a change never replaces a file that could not be read.
Result<Keys> ReadKeys(const std::string& path) {
  if (path.empty()) return Keys();
  Result<std::optional<std::string>> text = ReadSettingsText(path);
  if (!text) return text.error();
  if (!text.value()) return Keys();
  return ParseKeys(*text.value());
}

std::string KeysText(const Keys& keys) {
  std::string text = "# Registry of the desktop programs; written whole on every change.\n";
  for (const Key& key : keys) {
    text += "key " + Escape(key.path) + " " + Escape(key.className) + "\n";
    for (const auto& [name, value] : key.values)
      text += "value " + Escape(name) + " " + std::to_string(value.type) + " " + Hex(value.data) + "\n";
  }
  return text;
}

// Writes the whole text under a temporary name and renames it into place.
Result<> WriteKeys(const std::string& path, const Keys& keys) {
  if (path.empty()) return SystemError{ENOENT, "open"};
  std::error_code ignored;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is ignored; the answer comes from the write that follows.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  return WriteWholeFile(TypedPath(path), KeysText(keys));
}

// The pointer goes into the caller's vector, so it is valid only until keys are added or removed
// there. Callers pass a local copy, and changes made through the pointer last only if that copy is
// written.
Key* FindKey(std::vector<Key>& keys, std::string_view path) {
  for (Key& key : keys)
    if (SameName(key.path, path)) return &key;
  return nullptr;
}

// Makes "\A\B\" and "A\B" the same name. Separators inside the path are left as they are.
std::string_view TrimSeparators(std::string_view key) {
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return key;
}

}  // namespace

// Beside the settings file, wherever that is: a user who points the
// settings elsewhere takes the registry along.
std::string RegistryFilePath() {
  // An unreadable settings file names no registry: the one beside it stands.
  if (auto configured = Setting("Registry").value(); configured && !configured->empty()) return *configured;
  const std::string settings = SettingsFilePath();
  if (settings.empty()) return {};
  // The registry takes the settings file's folder, so "/x/settings" leads to "/x/registry".
  return (std::filesystem::path(settings).parent_path() / "registry").string();
}

Result<bool> Registry::KeyExists(std::string_view key) const {
  std::lock_guard guard(FileMutex());
  Result<Keys> keys = ReadKeys(path_);
  if (!keys) return keys.error();
  Keys found = keys.value();
  return FindKey(found, TrimSeparators(key)) != nullptr;
}

Result<std::optional<std::string>> Registry::KeyClass(std::string_view key) const {
  std::lock_guard guard(FileMutex());
  Result<Keys> keys = ReadKeys(path_);
  if (!keys) return keys.error();
  Keys all = keys.value();
  Key* found = FindKey(all, TrimSeparators(key));
  if (!found) return std::optional<std::string>();
  return std::optional<std::string>(found->className);
}

Result<> Registry::CreateKey(std::string_view key, std::string_view className) {
  key = TrimSeparators(key);
  if (key.empty()) return SystemError{EINVAL, "create key"};
  std::lock_guard guard(FileMutex());
  Result<Keys> read = ReadKeys(path_);
  if (!read) return read.error();
  Keys keys = read.value();
  // An existing key is left alone, with its old class string, and the file is not written.
  if (FindKey(keys, key)) return Done{};
  // Each separator ends one ancestor. For "A\B\C" the loop tries "A" and then "A\B", adding
  // missing ones with an empty class before the key itself.
  for (size_t at = key.find('\\'); at != std::string_view::npos; at = key.find('\\', at + 1)) {
    std::string_view above = key.substr(0, at);
    if (!above.empty() && !FindKey(keys, above)) keys.push_back({std::string(above), "", {}});
  }
  keys.push_back({std::string(key), std::string(className), {}});
  return WriteKeys(path_, keys);
}

Result<std::optional<RegistryValue>> Registry::QueryValue(std::string_view key, std::string_view name) const {
  std::lock_guard guard(FileMutex());
  Result<Keys> keys = ReadKeys(path_);
  if (!keys) return keys.error();
  Keys all = keys.value();
  Key* found = FindKey(all, TrimSeparators(key));
  if (found)
    for (const auto& [valueName, value] : found->values)
      if (SameName(valueName, name)) return std::optional<RegistryValue>(value);
  return std::optional<RegistryValue>();
}

Result<> Registry::SetValue(std::string_view key, std::string_view name, uint32_t type, const void* data,
                            size_t size) {
  std::lock_guard guard(FileMutex());
  Result<Keys> read = ReadKeys(path_);
  if (!read) return read.error();
  Keys keys = read.value();
  Key* found = FindKey(keys, TrimSeparators(key));
  if (!found) return SystemError{ENOENT, "set value"};
  // The explicit size keeps zero bytes inside the data, which a C string would cut off.
  RegistryValue value{type, std::string(static_cast<const char*>(data), size)};
  bool replaced = false;
  for (auto& [valueName, existing] : found->values)
    if (SameName(valueName, name)) {
      // The type is replaced with the data, while the name keeps the spelling it was first stored
      // with.
      existing = value;
      replaced = true;
    }
  if (!replaced) found->values.push_back({std::string(name), value});
  return WriteKeys(path_, keys);
}

Result<bool> Registry::DeleteKey(std::string_view key) {
  key = TrimSeparators(key);
  if (key.empty()) return SystemError{EINVAL, "delete key"};
  std::lock_guard guard(FileMutex());
  Result<Keys> read = ReadKeys(path_);
  if (!read) return read.error();
  Keys keys = read.value();
  const size_t before = keys.size();
  // The separator test keeps siblings with a common beginning. Deleting "A\B" removes "a\b" and
  // "A\B\C", but "A\BC" stays because its character at index 3 is "C".
  std::erase_if(keys, [&](const Key& existing) {
    return SameName(existing.path, key) ||
           (existing.path.size() > key.size() && existing.path[key.size()] == '\\' &&
            SameName(std::string_view(existing.path).substr(0, key.size()), key));
  });
  // An unchanged size means nothing matched, so the file is not rewritten.
  if (keys.size() == before) return false;
  Result<> written = WriteKeys(path_, keys);
  if (!written) return written.error();
  return true;
}

// Shifting makes the order independent of the host's own: 0x12345678 gives the bytes 78 56 34 12.
std::string RegistryNumberBytes(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

std::optional<uint32_t> RegistryNumber(const std::string& bytes) {
  if (bytes.size() != 4) return std::nullopt;
  uint32_t value = 0;
  // Starts with the last byte, the most significant. The cast stops a byte such as 0xFF from being
  // sign-extended over the higher bits.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace Host
