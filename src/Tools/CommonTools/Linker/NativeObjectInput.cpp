#include "Tools/CommonTools/Linker/NativeObjectInput.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

bool formatSupportsDeadCodeStripping(int format) {
  return format >= kMetrowerks68kFormat && format <= kMetrowerksPowerPCCfmFormat;
}

void readNativeObjectInput() {
  const char* current = currentInputFileName();
  std::string name = current ? current : "";
  char* read = nullptr;
  uint32_t length = 0;
  if (!readInputFileContents(&read, &length, true, 0, 0x7FFFFFFF) || !read || length == 0) {
    delete[] read;
    return;
  }
  std::unique_ptr<char[]> contents(read);
  if (objectFileFormat <= kNoObjectFileFormat || objectFileFormat > kWindowsEcoffFormat) {
    reportError("internal error: bad object file format");
    std::exit(1);
  }
  if (deadCodeStripping && !formatSupportsDeadCodeStripping(objectFileFormat)) {
    reportError("object file format specified using -output-XXX does not support dead code stripping");
    std::exit(1);
  }
  // No reader of native object files is built into this linker yet: their
  // symbols cannot be taken into the link, which would then be incomplete.
  reportError("cannot read the symbols of native object file %s: this linker has no reader for its format",
              displayPath(name.c_str()).c_str());
}
