#include "desktop/Dockhand/DockhandFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"

namespace dockhand {
namespace {

class HostPackageFile : public PackageFile {
 public:
  explicit HostPackageFile(std::FILE* file) : file_(file) {}
  ~HostPackageFile() override {
    if (file_) std::fclose(file_);
  }
  size_t Read(void* buffer, size_t count) override { return std::fread(buffer, 1, count, file_); }
  size_t Write(const void* data, size_t count) override { return std::fwrite(data, 1, count, file_); }
  bool Close() override {
    if (!file_) return false;
    bool good = std::ferror(file_) == 0;
    good = std::fclose(file_) == 0 && good;
    file_ = nullptr;
    return good;
  }
  std::optional<uint64_t> Size() override {
    struct stat st{};
    if (::fstat(::fileno(file_), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
  }

 private:
  std::FILE* file_;
};

std::unique_ptr<PackageFile> Wrap(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<HostPackageFile>(file);
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

FileKind DockhandFiles::Kind(std::string_view path) {
  struct stat st{};
  if (::stat(Host::HostPath(path).c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

// Looked at before the open, since opening a pipe would wait for a writer,
// and again after it, in case the name changed in between.
std::unique_ptr<PackageFile> DockhandFiles::OpenForReading(std::string_view path) {
  if (Kind(path) != FileKind::Regular) return nullptr;
  Host::Result<std::FILE*> opened = Host::OpenFile(path, "rb");
  if (!opened) return nullptr;
  std::FILE* file = opened.value();
  struct stat st{};
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<HostPackageFile>(file);
}

std::unique_ptr<PackageFile> DockhandFiles::CreateTemporary(std::string& name) {
  std::string pattern = TemporaryFolder();
  pattern.append("/dockhand-XXXXXX");
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  name = Host::TypedPath(pattern);
  return Wrap(fd, "wb");
}

// Like mkstemp, but created with the permissions of any new file (0666 less
// the umask), since the file becomes the package file itself.
std::unique_ptr<PackageFile> DockhandFiles::CreateBeside(std::string_view target, std::string& name) {
  std::filesystem::path folder = std::filesystem::path(Host::HostPath(target)).parent_path();
  if (folder.empty()) folder = ".";
  std::random_device seed;
  std::mt19937 random(seed());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = ".dockhand-";
    for (int i = 0; i < 8; ++i) leaf += kLetters[random() % (sizeof kLetters - 1)];
    const std::string candidate = (folder / leaf).string();
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = Host::TypedPath(candidate);
      return Wrap(fd, "wb");
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

bool DockhandFiles::Exists(std::string_view path) {
  struct stat st{};
  return ::stat(Host::HostPath(path).c_str(), &st) == 0;
}

bool DockhandFiles::Delete(std::string_view path) { return static_cast<bool>(Host::DeleteFile(path)); }

bool DockhandFiles::Replace(std::string_view from, std::string_view to) { return static_cast<bool>(Host::ReplaceFile(from, to)); }

}  // namespace dockhand
