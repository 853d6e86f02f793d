#include "Tools/CommonTools/Linker/LinkListFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Platform/Host/HostFiles.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Reads the next line without its line end; true when the end of the file
// ended it. A carriage return before the line feed belongs to the line end.
bool readLine(std::FILE* file, std::string& line) {
  line.clear();
  for (int ch; (ch = std::getc(file)) != EOF; line.push_back(static_cast<char>(ch))) {
    if (ch == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return false;
    }
  }
  return true;
}

}  // namespace

void readLinkListFile(const char* name) {
  Host::Result<std::FILE*> opened = Host::OpenFile(name, "r");
  if (!opened) {
    reportError("Can't open input file %s.", name);
    return;
  }
  std::FILE* file = opened.value();
  // A folder opens like a file but gives no line: it would read as an
  // empty list.
  struct stat st;
  if (::fstat(::fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    reportError("Can't read the link list file %s: %s", name, std::strerror(EISDIR));
    std::fclose(file);
    return;
  }
  std::string line;
  // The count is tested before every line, the empty last line of a list
  // that ends with a line feed included.
  for (bool last = false; !last;) {
    last = readLine(file, line);
    if (std::ferror(file)) {
      reportError("Can't read the link list file %s: %s", name, std::strerror(errno));
      break;
    }
    if (linkSettings().linkInputFileCount >= kLinkListCapacity) {
      reportError("Too many input files-- just cut a few!");
      break;
    }
    if (!line.empty()) appendLinkInput(line.data(), static_cast<uint32_t>(line.size()));
  }
  std::fclose(file);
}
