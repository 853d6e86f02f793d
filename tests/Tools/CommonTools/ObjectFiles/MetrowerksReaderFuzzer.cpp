// libFuzzer target: any bytes given to the Metrowerks reader, for 68K and
// for PowerPC, in a buffer of just their length, are read and walked, or
// refused, never read past. The fatal errors the format has (an unknown
// hunk, a bad version or name id) end the run of that input, not the
// fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

namespace {
struct FatalEnd {};

void walk(uint8_t* bytes, uint32_t size, uint32_t processor) {
  ToolRun run;
  setToolEnding([](int) { throw FatalEnd{}; });
  try {
    MetrowerksObjectFile file(bytes, size, "fuzz.o", processor);
    file.read();
    for (int round = 0; round < 2; ++round) {
      file.beginUndefinedSymbols();
      while (const char* name = file.nextUndefinedSymbol()) {
        (void)std::strlen(name);
        if (const char* from = file.referrer()) (void)std::strlen(from);
      }
      file.beginCodeSymbols();
      while (const char* name = file.nextCodeSymbol(nullptr)) (void)std::strlen(name);
    }
  } catch (const FatalEnd&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
  if (size) std::memcpy(buffer.get(), data, size);
  walk(buffer.get(), static_cast<uint32_t>(size), MetrowerksObjectFile::kProcessorPowerPC);
  walk(buffer.get(), static_cast<uint32_t>(size), MetrowerksObjectFile::kProcessor68k);
  return 0;
}
