// libFuzzer target: any bytes read as frozen packages back to back, each
// written again and printed as the dumper prints it, must be read or
// reported, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/Formats/PackageDumper.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* nowhere = std::fopen("/dev/null", "w");
  // An exact copy, so that reading past the input is caught.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(buffer.get(), data, size);
  const uint8_t* cursor = buffer.get();
  const uint8_t* end = buffer.get() + size;
  while (cursor < end) {
    ToolRun run;
    FrozenPackage package;
    DumpContext context{buffer.get(), &package, nowhere};
    FrozenReadStatus status =
        package.read(cursor, static_cast<uint32_t>(end - cursor), printVersionLine, printAttributeLine, &context);
    if (status != FrozenReadStatus::kRead) break;
    ByteWeb web(1);
    package.encode(web);
    dumpPackage(context);
  }
  return 0;
}
