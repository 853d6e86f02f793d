#include "desktop/LineEndingConverter.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"

namespace desktop {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

// Writes all of the bytes, going on after a partial write.
bool WriteAll(int output, const unsigned char* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = ::write(output, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// The file a path leads to: every symbolic link replaced by what it names,
// relative to the link's folder.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return path;
    std::string leads(text.data(), static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    path = !leads.empty() && leads[0] == '/' ? leads : folder + "/" + leads;
  }
  return path;
}

// Copies the completed converted file over the file's own bytes.
bool RewriteInPlace(const std::string& from, const std::string& to) {
  int input = ::open(from.c_str(), O_RDONLY);
  if (input < 0) return false;
  int output = ::open(to.c_str(), O_WRONLY | O_TRUNC);
  bool ok = output >= 0;
  std::vector<unsigned char> block(kBlockSize);
  while (ok) {
    ssize_t got = ::read(input, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = WriteAll(output, block.data(), static_cast<size_t>(got));
  }
  if (output >= 0 && (::fsync(output) != 0 || ::close(output) != 0)) ok = false;
  ::close(input);
  return ok;
}

// One file: answers whether it was converted.
bool ConvertFile(const char* name, LineEndingRule& rule) {
  std::string host = Host::HostPath(name);
  std::string file = FollowLinks(host);
  // Names in messages as the user gave them, unless a link led elsewhere.
  std::string shown = file == host ? name : file;
  std::string save = file + ".save";
  std::string saveShown = shown + ".save";

  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    std::fprintf(stderr, "Error: file %s not found\n", name);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "Error: %s is a folder, not a file; it is left alone\n", name);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "Error: %s is not a regular file; it is left alone\n", name);
    return false;
  }
  int input = ::open(file.c_str(), O_RDONLY);
  if (input < 0 || ::fstat(input, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (input >= 0) ::close(input);
    std::fprintf(stderr, "Error: file %s not found\n", name);
    return false;
  }
  // The host layer takes typed names; these name the host paths found above.
  const std::string typedSave = Host::TypedPath(save);
  // Never over a file of that name: it may be the user's.
  Host::Result<int> created = Host::CreateNewFile(typedSave, 0600);
  if (!created) {
    ::close(input);
    std::fprintf(stderr, "Error: cannot create %s; %s is left unchanged\n", saveShown.c_str(), shown.c_str());
    return false;
  }
  const int output = created.value();
  ByteCounts counts;
  rule.Reset();
  bool complete = ConvertStream(input, output, rule, counts);
  ::close(input);
  if (::fchmod(output, st.st_mode & 07777) != 0 || ::fsync(output) != 0) complete = false;
  if (::close(output) != 0) complete = false;
  if (!complete) {
    static_cast<void>(Host::DeleteFile(typedSave));
    std::fprintf(stderr, "Error: cannot write %s; %s is left unchanged\n", saveShown.c_str(), shown.c_str());
    return false;
  }

  bool replaced;
  if (st.st_nlink > 1) {
    // Renaming would part this name from the file's other names.
    replaced = RewriteInPlace(save, file);
    if (replaced) static_cast<void>(Host::DeleteFile(typedSave));
  } else {
    replaced = static_cast<bool>(Host::ReplaceFile(typedSave, Host::TypedPath(file)));
  }
  if (!replaced)
    std::fprintf(stderr, "Error: cannot replace %s; the converted text is in %s\n", shown.c_str(), saveShown.c_str());
  std::fputs(CountsLine(counts).c_str(), stderr);
  return replaced;
}

}  // namespace

bool ConvertStream(int input, int output, LineEndingRule& rule, ByteCounts& counts) {
  std::vector<unsigned char> in(kBlockSize), out(kBlockSize);
  for (;;) {
    ssize_t got = ::read(input, in.data(), in.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    counts.in += got;
    size_t kept = rule.Convert(in.data(), static_cast<size_t>(got), out.data());
    if (!WriteAll(output, out.data(), kept)) return false;
    counts.out += static_cast<int64_t>(kept);
  }
}

std::string CountsLine(const ByteCounts& counts) {
  char line[96];
  std::snprintf(line, sizeof line, "Bytes in: %" PRId64 "; Bytes out: %" PRId64 "\n", counts.in, counts.out);
  return line;
}

int ConvertFiles(int argc, char** argv, const char* program, LineEndingRule& rule) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: \n\t%s [<filename>]*\n", program);
    return 1;
  }
  // Asked for, the usage is the run's output; no file is converted.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") != 0) continue;
    std::printf("Usage: \n\t%s [<filename>]*\n", program);
    return Host::StandardOutputWritten(program) ? 0 : 1;
  }
  bool all = true;
  for (int i = 1; i < argc; ++i)
    if (!ConvertFile(argv[i], rule)) all = false;
  return all ? 0 : 1;
}

}  // namespace desktop
