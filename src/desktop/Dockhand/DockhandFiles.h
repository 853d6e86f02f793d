// The files the program reads and writes: package files to send, the
// temporary file of a reception and the package files it becomes. Paths are
// in the typed desktop form (Platform/Host/HostPath.h). The calls are
// virtual so that a test can put a full disk or a locked folder in their
// place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace dockhand {

class PackageFile {
 public:
  virtual ~PackageFile() = default;
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* data, size_t count) = 0;
  // Ends the file; false when what was written did not all reach it.
  virtual bool Close() = 0;
  virtual std::optional<uint64_t> Size() = 0;
};

enum class FileKind { Missing, Regular, Folder, Other };

class DockhandFiles {
 public:
  virtual ~DockhandFiles() = default;

  // What the path names now (following links).
  virtual FileKind Kind(std::string_view path);
  // Opens a regular file; a folder, a device or a pipe is refused like a
  // file that is missing (ENOENT).
  virtual Host::Result<std::unique_ptr<PackageFile>> OpenForReading(std::string_view path);
  // A new empty file with a fresh name (mkstemp's) in the folder for
  // temporary files ($TMPDIR, else /tmp); its path goes to `name`.
  virtual Host::Result<std::unique_ptr<PackageFile>> CreateTemporary(std::string& name);
  // A new empty file with a fresh name in the folder of `target`, to be
  // renamed over it; its path goes to `name`.
  virtual Host::Result<std::unique_ptr<PackageFile>> CreateBeside(std::string_view target, std::string& name);
  virtual bool Exists(std::string_view path);
  virtual Host::Result<> Delete(std::string_view path);
  // Renames `from` over `to` in one step.
  virtual Host::Result<> Replace(std::string_view from, std::string_view to);
};

}  // namespace dockhand
