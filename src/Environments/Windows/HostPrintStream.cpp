#include "Environments/Windows/HostPrintStream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/HostPrinterStream.h"
#include "Platform/Host/HostSettings.h"

namespace {

// A job's name as a file name: path separators and control characters
// become '_', and an empty name is "Print".
std::string FileNameOf(const std::string& jobName) {
  std::string name;
  for (const char c : jobName) name += (c == '/' || c == '\\' || uint8_t(c) < 0x20) ? '_' : c;
  if (name.empty() || name == "." || name == "..") name = "Print";
  return name;
}

}  // namespace

std::string HostPrintStream::PrintFolder() {
  const auto setting = Host::Setting("PrintFolder");
  if (setting && setting.value()) return *setting.value();
  return (std::filesystem::path(Host::SettingsFilePath()).parent_path() / "Prints").string();
}

bool HostPrintStream::Open(const std::string& folder, const std::string& jobName, std::string& error) {
  Abandon();
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = folder + ": " + made.message();
    return false;
  }
  folder_ = folder;
  jobName_ = FileNameOf(jobName);
  const auto beside = Host::CreateFileBeside(Host::TypedPath((std::filesystem::path(folder) / (jobName_ + ".prn")).string()), "wb");
  if (!beside) {
    error = folder + ": " + std::strerror(beside.error().number);
    return false;
  }
  file_ = beside.value().file;
  temporary_ = beside.value().path;
  return true;
}

bool HostPrintStream::Write(const uint8_t* bytes, uint32_t count) {
  return file_ != nullptr && std::fwrite(bytes, 1, count, file_) == count;
}

bool HostPrintStream::Close(std::string& error) {
  if (file_ == nullptr) {
    error = "no print job is open";
    return false;
  }
  const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  std::fclose(file_);
  file_ = nullptr;
  if (!flushed) {
    error = Host::HostPath(temporary_) + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string name = jobName_ + (n == 1 ? "" : " " + std::to_string(n)) + ".prn";
    const std::string path = (std::filesystem::path(folder_) / name).string();
    const Host::Result<> moved = Host::MoveFile(temporary_, Host::TypedPath(path));
    if (!moved && moved.error().number == EEXIST) continue;
    if (!moved) {
      error = path + ": " + std::strerror(moved.error().number);
      Abandon();
      return false;
    }
    temporary_.clear();
    path_ = path;
    return Host::WritePrinterStreamPictures(path_, error) >= 0;
  }
  error = folder_ + ": no free name for " + jobName_;
  Abandon();
  return false;
}

void HostPrintStream::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    (void)Host::DeleteFile(temporary_);
    temporary_.clear();
  }
}
