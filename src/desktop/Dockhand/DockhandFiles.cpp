#include "desktop/Dockhand/DockhandFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

Host::Result<std::unique_ptr<PackageFile>> Wrap(int fd, const char* mode) {
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) {
    const Host::SystemError error{errno, "fdopen"};
    ::close(fd);
    return error;
  }
  return std::unique_ptr<PackageFile>(std::make_unique<HostPackageFile>(file));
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
Host::Result<std::unique_ptr<PackageFile>> DockhandFiles::OpenForReading(std::string_view path) {
  const Host::SystemError notAFile{ENOENT, "stat"};
  if (Kind(path) != FileKind::Regular) return notAFile;
  Host::Result<std::FILE*> opened = Host::OpenFile(path, "rb");
  if (!opened) return opened.error();
  std::FILE* file = opened.value();
  struct stat st{};
  const bool statted = ::fstat(::fileno(file), &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    const Host::SystemError error = statted ? notAFile : Host::SystemError{errno, "fstat"};
    std::fclose(file);
    return error;
  }
  return std::unique_ptr<PackageFile>(std::make_unique<HostPackageFile>(file));
}

Host::Result<std::unique_ptr<PackageFile>> DockhandFiles::CreateTemporary(std::string& name) {
  std::string pattern = TemporaryFolder();
  pattern.append("/dockhand-XXXXXX");
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Host::SystemError{errno, "mkstemp"};
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  name = Host::TypedPath(pattern);
  return Wrap(fd, "wb");
}

Host::Result<std::unique_ptr<PackageFile>> DockhandFiles::CreateBeside(std::string_view target, std::string& name) {
  Host::Result<Host::FileBeside> beside = Host::CreateFileBeside(target, "wb");
  if (!beside) return beside.error();
  name = beside.value().path;
  return std::unique_ptr<PackageFile>(std::make_unique<HostPackageFile>(beside.value().file));
}

bool DockhandFiles::Exists(std::string_view path) {
  struct stat st{};
  return ::stat(Host::HostPath(path).c_str(), &st) == 0;
}

Host::Result<> DockhandFiles::Delete(std::string_view path) { return Host::DeleteFile(path); }

Host::Result<> DockhandFiles::Replace(std::string_view from, std::string_view to) { return Host::ReplaceFile(from, to); }

}  // namespace dockhand
