// libFuzzer target: any bytes given to the ELF reader, in a buffer of just
// their length, are read, walked and searched, or refused, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ToolRun run;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
  if (size) std::memcpy(buffer.get(), data, size);
  Elf32MipsObjectFile file(buffer.get(), static_cast<uint32_t>(size), "fuzz.o");
  file.read();
  uint32_t offset = 0;
  for (int round = 0; round < 2; ++round) {
    file.beginUndefinedSymbols();
    while (const char* name = file.nextUndefinedSymbol()) (void)std::strlen(name);
    file.beginCodeSymbols();
    while (const char* name = file.nextCodeSymbol(&offset)) (void)std::strlen(name);
  }
  const uint8_t* bytes = nullptr;
  uint32_t sectionSize = 0, log2 = 0;
  for (const char* name : {".text", ".data", ".bss", ".symtab"})
    if (file.findSection(name, &bytes, &sectionSize, &log2) && bytes && sectionSize)
      (void)(bytes[0] + bytes[sectionSize - 1]);
  return 0;
}
