// libFuzzer target: any bytes given to the Windows object and archive
// reader, in a buffer of just their length, are read and walked, or
// refused, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/ObjectFiles/EcoffX86ObjectFile.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ToolRun run;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
  if (size) std::memcpy(buffer.get(), data, size);
  EcoffX86ObjectFile file(buffer.get(), static_cast<uint32_t>(size), "fuzz.obj");
  file.read();
  for (int round = 0; round < 2; ++round) {
    file.beginUndefinedSymbols();
    while (const char* name = file.nextUndefinedSymbol()) (void)std::strlen(name);
    file.beginCodeSymbols();
    while (const char* name = file.nextCodeSymbol(nullptr)) (void)std::strlen(name);
  }
  return 0;
}
