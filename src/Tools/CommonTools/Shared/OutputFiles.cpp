/*
 * Keeps a tool's output in temporary files until the run has succeeded, then puts each in the
 * place of its target. openOutputFile records a pending output, closeOutputFile flushes and closes
 * its stream, and commitOutputFiles replaces the targets or, after an error, drops the
 * temporaries. Input files are noted by device and inode, so that an output reaching one under
 * another name or through a link is refused. Both lists belong to the ToolRun.
 */
#include "Tools/CommonTools/Shared/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using PendingOutput = OutputFileState::PendingOutput;
using InputIdentity = OutputFileState::InputIdentity;

std::vector<PendingOutput>& pendingOutputs() { return toolRun().outputFiles.outputs; }
std::vector<InputIdentity>& inputIdentities() { return toolRun().outputFiles.inputs; }

const char* errorText(int error) { return std::strerror(error); }

// "out" gives ".", "/out" gives "/", and "a/b/out" gives "a/b".
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path leads to: each symbolic link replaced by what it names
// (relative to the link's directory). A link that leads nowhere gives the
// path of the file it would name.
std::string followLinks(std::string path) {
  // The bound ends the walk when links form a cycle.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // Some file systems report a size of 0 for a link, so 255 bytes are then assumed.
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return path;
    // readlink writes no terminating zero; the length it answers is what bounds the text.
    std::string leads(text.data(), static_cast<size_t>(length));
    path = !leads.empty() && leads[0] == '/' ? leads : directoryOf(path) + "/" + leads;
  }
  return path;
}

// The input that the file is, or null.
const InputIdentity* inputAt(const std::string& hostPath) {
  struct stat st;
  // A file that does not exist yet cannot be an input.
  if (::stat(hostPath.c_str(), &st) != 0) return nullptr;
  for (const InputIdentity& input : inputIdentities())
    if (input.device == st.st_dev && input.inode == st.st_ino) return &input;
  return nullptr;
}

bool refuseInput(const std::string& shown, const std::string& target) {
  const InputIdentity* input = inputAt(target);
  if (!input) return false;
  reportError("Cannot write to file %s: it is the input file %s", shown.c_str(), input->shown.c_str());
  return true;
}

PendingOutput* pendingFor(std::FILE* stream) {
  for (PendingOutput& output : pendingOutputs())
    if (output.stream == stream) return &output;
  return nullptr;
}

// May run twice on one output: the stream and the temporary name are cleared once dealt with, so a
// second call does nothing.
void drop(PendingOutput& output) {
  if (output.stream) std::fclose(output.stream);
  output.stream = nullptr;
  if (!output.temporary.empty()) static_cast<void>(Host::DeleteFile(output.temporary));
  output.temporary.clear();
}

void dropAll(std::vector<PendingOutput>& outputs) {
  for (PendingOutput& output : outputs) drop(output);
  outputs.clear();
}

void dropAll() { dropAll(pendingOutputs()); }

}  // namespace

bool openOutputFile(const char* path, const char* mode, std::FILE** stream) {
  *stream = nullptr;
  PendingOutput output;
  output.shown = Host::HostPath(path);
  // With links followed, the commit replaces the file a link names and leaves the link itself
  // standing.
  output.target = followLinks(output.shown);
  if (refuseInput(output.shown, output.target)) return false;
  struct stat st;
  bool exists = ::stat(output.target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    reportError("Cannot write to file %s: %s", output.shown.c_str(), errorText(EISDIR));
    return false;
  }
  // A device or pipe, such as /dev/null, must be written directly, not replaced by a file. Its
  // temporary stays empty, which is how the commit and drop know to leave the target alone.
  if (exists && !S_ISREG(st.st_mode)) {
    output.stream = std::fopen(output.target.c_str(), mode);
    if (!output.stream) {
      reportError("Cannot write to file %s: %s", output.shown.c_str(), errorText(errno));
      return false;
    }
  } else {
    Host::Result<Host::FileBeside> beside =
        Host::CreateFileBeside(Host::TypedPath(output.target), std::strchr(mode, 'a') ? "ab" : "wb");
    if (!beside) {
      reportError("Cannot write to file %s: %s", output.shown.c_str(), errorText(beside.error().number));
      return false;
    }
    output.stream = beside.value().file;
    output.temporary = beside.value().path;
  }
  *stream = output.stream;
  // Growing the vector can move its elements, so a PendingOutput pointer does not outlive the next
  // open.
  pendingOutputs().push_back(std::move(output));
  return true;
}

bool closeOutputFile(const char* path, std::FILE* stream) {
  if (!stream) return true;
  // A stream that was not opened here is still flushed and closed; path then serves for the
  // messages.
  PendingOutput* output = pendingFor(stream);
  std::string name = output ? output->shown : Host::HostPath(path);
  bool ok = true;
  // ferror may report an older failure without setting errno; clearing it first lets the message
  // fall back to EIO instead of a stale error.
  errno = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream)) {
    reportError("Error writing output file %s: %s", name.c_str(), errorText(errno ? errno : EIO));
    ok = false;
    std::clearerr(stream);
  }
  // A temporary file is complete on the disk before it may take a place.
  if (ok && output && !output->temporary.empty()) ::fsync(fileno(stream));
  // fclose ends the stream even when it fails, so the pointer is cleared first and drop cannot
  // close it again.
  if (output) output->stream = nullptr;
  if (std::fclose(stream) != 0 && ok) {
    reportError("Cannot close output file %s: %s", name.c_str(), errorText(errno));
    ok = false;
  }
  if (output && toolRun().errorReported) drop(*output);
  return ok;
}

bool commitOutputFiles() {
  std::vector<PendingOutput>& outputs = pendingOutputs();
  for (PendingOutput& output : outputs)
    if (output.stream) closeOutputFile(output.shown.c_str(), output.stream);
  // Inputs may have been noted after an output was opened, so the targets are checked again. The
  // loop goes on after a refusal to report every conflict before any target is replaced.
  bool refused = false;
  for (PendingOutput& output : outputs)
    if (!output.temporary.empty() && refuseInput(output.shown, output.target)) refused = true;
  if (toolRun().errorReported || refused) {
    dropAll();
    return false;
  }
  // Targets are replaced in the order they were opened. If the second of three fails, the first
  // stays replaced and the other two temporaries are dropped.
  for (PendingOutput& output : outputs) {
    if (output.temporary.empty()) continue;
    Host::Result<> replaced = Host::ReplaceFile(output.temporary, Host::TypedPath(output.target));
    if (!replaced) {
      reportError("Cannot write to file %s: %s", output.shown.c_str(), errorText(replaced.error().number));
      dropAll();
      return false;
    }
    // The temporary has become the target; forgetting its name keeps a later dropAll from trying
    // to delete it.
    output.temporary.clear();
  }
  outputs.clear();
  return true;
}

void discardOutputFiles() { dropAll(); }

// Does nothing when no run is active.
void discardRunningOutputs() {
  if (ToolRun* run = ToolRun::running()) dropAll(run->outputFiles.outputs);
}

void dropOutputFiles(OutputFileState& state) { dropAll(state.outputs); }

namespace {

void noteInput(const struct stat& st, const char* shownName) {
  // Only regular files are noted; a terminal or device can be both read and written. A file noted
  // twice keeps its first shown name.
  if (!S_ISREG(st.st_mode)) return;
  for (const InputIdentity& input : inputIdentities())
    if (input.device == st.st_dev && input.inode == st.st_ino) return;
  inputIdentities().push_back({st.st_dev, st.st_ino, shownName});
}

}  // namespace

void noteInputFile(const char* hostPath, const char* shownName) {
  struct stat st;
  if (::stat(hostPath, &st) == 0) noteInput(st, shownName);
}

// Identifies the file actually open, even if it was redirected or its path now leads elsewhere.
void noteInputDescriptor(int descriptor, const char* shownName) {
  struct stat st;
  if (::fstat(descriptor, &st) == 0) noteInput(st, shownName);
}

