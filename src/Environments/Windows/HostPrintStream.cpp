/*
 * Carries print jobs from system objects to files on the host. A system object holds a number, and
 * gOpenJobs maps that number to the HostPrintStream that owns the open file. Open creates the
 * temporary file and registers the job, Write appends to it, and Close takes the job out of the
 * map before giving the file its final name and having the pages drawn. Destroying a
 * HostPrintStream abandons whatever is unfinished, so dropping a job from the map is enough to
 * clean up after it. Host failures become iStreamError at the system boundary.
 */
#include "Environments/Windows/HostPrintStream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "Communications/Printing/StreamPrinter.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/HostPrinterStream.h"
#include "Platform/Host/HostSettings.h"

namespace {

// A job's name as a file name: path separators and control characters
// become '_', and an empty name is "Print".
std::string FileNameOf(const std::string& jobName) {
  std::string name;
  // The cast keeps bytes from 0x80 up out of the control range where char is signed; without it
  // they would compare as negative and turn into '_'. "a/b" becomes "a_b".
  for (const char c : jobName) name += (c == '/' || c == '\\' || uint8_t(c) < 0x20) ? '_' : c;
  if (name.empty() || name == "." || name == "..") name = "Print";
  return name;
}

}  // namespace

std::string HostPrintStream::PrintFolder() {
  const auto setting = Host::Setting("PrintFolder");
  // A failed lookup and a setting that is absent both fall through to the default folder.
  if (setting && setting.value()) return *setting.value();
  return (std::filesystem::path(Host::SettingsFilePath()).parent_path() / "Prints").string();
}

bool HostPrintStream::Open(const std::string& folder, const std::string& jobName, std::string& error) {
  // A job still open on this stream is dropped first, even if the new one then fails to open.
  Abandon();
  std::error_code made;
  // An existing folder is no error here; the error code overload reports failure without throwing.
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = folder + ": " + made.message();
    return false;
  }
  folder_ = folder;
  jobName_ = FileNameOf(jobName);
  // The temporary file is made beside the final name, so that Close can finish with a move inside
  // one folder.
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
  // A short write counts as failure. Writing zero bytes to an open file succeeds, since 0 == 0.
  return file_ != nullptr && std::fwrite(bytes, 1, count, file_) == count;
}

bool HostPrintStream::Close(std::string& error) {
  if (file_ == nullptr) {
    error = "no print job is open";
    return false;
  }
  // The stream's error flag also catches a write that failed earlier, even when the final flush
  // itself succeeds.
  const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  std::fclose(file_);
  // Cleared at once so that an Abandon further down deletes the temporary file without closing the
  // handle a second time.
  file_ = nullptr;
  if (!flushed) {
    error = Host::HostPath(temporary_) + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  // Tries "Letter.prn", then "Letter 2.prn", up to "Letter 999.prn". The move itself reports a
  // taken name as EEXIST, so there is no separate test for existence; any other error ends the
  // job.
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
    // The temporary name is gone after the move. Forgetting it keeps a later Abandon or the
    // destructor from trying to delete it.
    temporary_.clear();
    path_ = path;
    // A negative result means the pictures failed; the printer stream file stays under its final
    // name and Path() already gives it.
    return Host::WritePrinterStreamPictures(path_, error) >= 0;
  }
  error = folder_ + ": no free name for " + jobName_;
  Abandon();
  return false;
}

// Can be called in any state and repeatedly: each part is cleared once it is released. The file is
// closed before it is deleted, because Windows normally refuses to delete an open file.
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

namespace {

// The open jobs by handle; the system objects hold only the handle.
std::map<uint32_t, std::unique_ptr<HostPrintStream>> gOpenJobs;
// Incremented before use, so the first handle is 1 and 0 can mean that no job is open.
uint32_t gLastHandle = 0;

HostPrintStream& OpenJob(RAMReference self) {
  const auto found = gOpenJobs.find(ReadWordField(self, kHostPrintStreamHandleOffset));
  if (found == gOpenJobs.end()) Fail(iStreamError);
  return *found->second;
}

// Forgets the host side of the job; its file stays as Close left it.
std::unique_ptr<HostPrintStream> TakeJob(RAMReference self) {
  const auto found = gOpenJobs.find(ReadWordField(self, kHostPrintStreamHandleOffset));
  // The handle is zeroed even when no job is found, so the object can be opened again afterwards.
  WriteWordField(self, kHostPrintStreamHandleOffset, 0);
  if (found == gOpenJobs.end()) return nullptr;
  std::unique_ptr<HostPrintStream> job = std::move(found->second);
  gOpenJobs.erase(found);
  return job;
}

}  // namespace

void HostPrintStream_Open(RAMReference self, RAMReference destination) {
  if (ReadWordField(self, kHostPrintStreamHandleOffset) != 0) Fail(iStreamError);
  char name[256] = "";
  // A missing destination or one whose text cannot be copied leaves the name empty, which
  // FileNameOf turns into "Print".
  if (Object_HasObject(destination.Value()) && !CopyTextToLiteral(destination, name, sizeof name)) name[0] = '\0';
  auto job = std::make_unique<HostPrintStream>();
  std::string error;
  if (!job->Open(HostPrintStream::PrintFolder(), name, error)) {
    DebugWarning("printing: %s", error.c_str());
    Fail(iStreamError);
  }
  // Registered after Open has succeeded, so a failed open leaves the object's handle at 0.
  gOpenJobs[++gLastHandle] = std::move(job);
  WriteWordField(self, kHostPrintStreamHandleOffset, gLastHandle);
}

void HostPrintStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  if (!OpenJob(self).Write(bytes, count)) Fail(iStreamError);
}

void HostPrintStream_Close(RAMReference self) {
  // Taking the job first frees the object's handle whether or not the file can be completed. A
  // second Close finds no job and returns quietly.
  std::unique_ptr<HostPrintStream> job = TakeJob(self);
  if (job == nullptr) return;
  std::string error;
  if (!job->Close(error)) {
    DebugWarning("printing: %s", error.c_str());
    Fail(iStreamError);
  }
}

void HostPrintStream_Finalize(RAMReference self) {
  TakeJob(self);  // an unfinished job's temporary file goes with it
  InheritedObjectMethod(kHostPrintStreamClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;

// The position in this table is the offset from kHostPrintStreamFirst, so the order must match
// kRoutineNames. Open reads just the destination word and ignores the mode.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      HostPrintStream_Open(Ref(s), Ref(a.words[0]));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      HostPrintStream_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), uint32_t(a.words[1]));
      return 0;
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      HostPrintStream_Close(Ref(s));
      return 0;
    },
    // The host shows no status of its own.
    [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      HostPrintStream_Finalize(Ref(s));
      return 0;
    },
};

const RoutineName kRoutineNames[] = {
    {"HostPrintStream_Open", printing_code_words::kHostPrintStreamFirst + 0},
    {"HostPrintStream_Write", printing_code_words::kHostPrintStreamFirst + 1},
    {"HostPrintStream_Close", printing_code_words::kHostPrintStreamFirst + 2},
    {"HostPrintStream_SetStatusAnnouncement", printing_code_words::kHostPrintStreamFirst + 3},
    {"HostPrintStream_Finalize", printing_code_words::kHostPrintStreamFirst + 4},
};

}  // namespace

void InstallHostPrintStreamRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kHostPrintStreamFirst, kRoutines, kRoutineNames);
}
