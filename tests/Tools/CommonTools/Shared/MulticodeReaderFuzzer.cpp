// libFuzzer target: any bytes given to the compiled-file reader, absorbed
// twice (so that every item meets itself in a merge) and written again must
// be reported or read, never crash. What it reports is counted, not shown.
#include <cstddef>
#include <cstdint>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/QuietDiagnostics.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint64_t told = 0;
  static std::FILE* quiet = countingStream(&told);
  static FilePath path("C:\\fuzz\\input.mc", FilePath("\\"));
  ToolRun run;
  setDiagnosticStream(quiet);
  Segment segment;
  for (int round = 0; round < 2; ++round) {
    MulticodeFile file(segment, data, static_cast<uint32_t>(size), path);
    segment.absorb(file);
  }
  segment.buildMulticode(path);
  return 0;
}
