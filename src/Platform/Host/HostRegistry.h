// The registry of the desktop programs: keys named by paths below a root
// key ("HKEY_LOCAL_MACHINE\Software\..."), compared without regard to case,
// each with the class string it was created with and named values of a
// type. Values are bytes as the programs pass them; numbers (REG_DWORD) are
// four bytes, least significant first, as the desktop keeps them.
//
// Everything lives in one text file: the setting "Registry" (environment
// TAVEL_REGISTRY), else "registry" beside the settings file (HostSettings.h),
// also when $TAVEL_SETTINGS_FILE puts that elsewhere. Every call reads the file afresh; every
// change writes the whole file under a temporary name beside it and puts it
// in place with ReplaceFile, so that a reader finds the old or the new file,
// never half of one. Lines the reader does not understand are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

enum RegistryType : uint32_t {
  kRegistryText = 1,    // REG_SZ
  kRegistryBinary = 3,  // REG_BINARY
  kRegistryNumber = 4,  // REG_DWORD
};

struct RegistryValue {
  uint32_t type = 0;
  std::string data;
};

// The file of the registry; "" when the host has no configuration folder.
std::string RegistryFilePath();

// Every call answers a system error (errno and the failing call) when the
// registry file exists but cannot be read, or cannot be written whole; a
// missing file is an empty registry.
class Registry {
 public:
  explicit Registry(std::string path = RegistryFilePath()) : path_(std::move(path)) {}

  const std::string& FilePath() const { return path_; }

  Result<bool> KeyExists(std::string_view key) const;
  // The class string, nullopt when the key is missing.
  Result<std::optional<std::string>> KeyClass(std::string_view key) const;
  // Creates the key and the keys above it where they are missing; the class
  // string goes to the key itself when it is new. An empty key name fails
  // with EINVAL, a host without a registry file with ENOENT.
  Result<> CreateKey(std::string_view key, std::string_view className);
  // The value, nullopt when the key or the value is missing.
  Result<std::optional<RegistryValue>> QueryValue(std::string_view key, std::string_view name) const;
  // Sets a value of an existing key; a missing key fails with ENOENT.
  Result<> SetValue(std::string_view key, std::string_view name, uint32_t type, const void* data, size_t size);
  // Removes the key with every key below it; true when there was one.
  Result<bool> DeleteKey(std::string_view key);

 private:
  std::string path_;
};

// The four bytes of a REG_DWORD, and back (nullopt unless there are four).
std::string RegistryNumberBytes(uint32_t value);
std::optional<uint32_t> RegistryNumber(const std::string& bytes);

}  // namespace Host
