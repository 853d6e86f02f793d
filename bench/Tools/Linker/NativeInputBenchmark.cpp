// Both symbol walks and the classification of link-time global names over a
// generated big-endian MIPS ELF object of 100,000 symbols: half undefined
// link-time globals (a quarter of them repeats), half functions in ".text".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kSymbols = 100000;

// Appends integers most significant byte first by shifting, so the output is big-endian whatever
// the host's byte order.
struct Builder {
  std::vector<uint8_t> bytes;
  void word(uint32_t v) {
    for (int i = 24; i >= 0; i -= 8) bytes.push_back(uint8_t(v >> i));
  }
  void half(uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  void patch(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
  }
};

// Sections: null, .text, .symtab, .strtab, .shstrtab.
std::vector<uint8_t> GenerateObject() {
  // For even i, i % 8 / 2 runs through 0, 1, 2, 3, so the four kinds get equal shares. The item
  // number wraps after 37500, a multiple of four, so symbol 75000 repeats the whole name of symbol
  // 0, kind included.
  const char* kinds[] = {"_classNumber_", "_operationNumber_", "_functionPointer_", "_indexical_"};
  // The table starts with a null byte because ELF reserves name offset 0 for the empty name.
  std::string strings(1, '\0');
  std::vector<uint32_t> nameOffsets;
  for (uint32_t i = 0; i < kSymbols; ++i) {
    nameOffsets.push_back(static_cast<uint32_t>(strings.size()));
    if (i % 2 == 0)
      strings += std::string(kinds[i % 8 / 2]) + "Mail_Item" + std::to_string(i / 2 % 37500) + "_";
    else
      strings += "Class" + std::to_string(i) + "_Operation";
    strings.push_back('\0');
  }
  // The length is given because the text holds null bytes, at which a plain C string would end.
  // The offsets 1, 7, 15 and 23 in the section headers below point into this text.
  const std::string sectionNames("\0.text\0.symtab\0.strtab\0.shstrtab\0", 33);
  Builder b;
  const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1, 2, 1};
  b.bytes.assign(ident, ident + 16);
  b.half(1);
  b.half(8);
  b.word(1);
  b.word(0);
  b.word(0);
  b.word(52);  // section headers right after the header
  b.word(0);
  b.half(52);
  b.half(0);
  b.half(0);
  b.half(40);
  b.half(5);
  b.half(4);
  // These offsets must follow the order in which the parts are appended below. The code starts at
  // 252, the symbols at 268 and their names at 268 + 16 * 100001 = 1600284.
  uint32_t data = 52 + 5 * 40;
  uint32_t symbolsAt = data + 16;  // after 16 bytes of code
  uint32_t symbolsSize = 16 * (kSymbols + 1);
  uint32_t stringsAt = symbolsAt + symbolsSize;
  uint32_t namesAt = stringsAt + static_cast<uint32_t>(strings.size());
  struct Header {
    uint32_t name, type, offset, size, link, alignment, entrySize;
  } headers[5] = {{0, 0, 0, 0, 0, 0, 0},
                  {1, 1, data, 16, 0, 4, 0},
                  {7, 2, symbolsAt, symbolsSize, 3, 4, 16},
                  {15, 3, stringsAt, static_cast<uint32_t>(strings.size()), 0, 1, 0},
                  {23, 3, namesAt, static_cast<uint32_t>(sectionNames.size()), 0, 1, 0}};
  // The words follow the ELF32 section header's order; flags, address and info are not in Header
  // and are written as 0, making 40 bytes.
  for (const Header& h : headers) {
    b.word(h.name);
    b.word(h.type);
    b.word(0);
    b.word(0);
    b.word(h.offset);
    b.word(h.size);
    b.word(h.link);
    b.word(0);
    b.word(h.alignment);
    b.word(h.entrySize);
  }
  for (int i = 0; i < 16; ++i) b.bytes.push_back(0);
  for (int i = 0; i < 16; ++i) b.bytes.push_back(0);  // the null symbol
  for (uint32_t i = 0; i < kSymbols; ++i) {
    b.word(nameOffsets[i]);
    b.word(i % 2 ? 4 * i : 0);
    b.word(0);
    b.bytes.push_back(0x12);
    b.bytes.push_back(0);
    // Odd symbols belong to section 1, .text; even ones have section 0, which marks them
    // undefined.
    b.half(i % 2 ? 1 : 0);
  }
  b.bytes.insert(b.bytes.end(), strings.begin(), strings.end());
  b.bytes.insert(b.bytes.end(), sectionNames.begin(), sectionNames.end());
  return b.bytes;
}

void BM_ScanNativeObject(benchmark::State& state) {
  std::vector<uint8_t> object = GenerateObject();
  LinkerRun run;
  for (auto _ : state) {
    Elf32MipsObjectFile file(object.data(), static_cast<uint32_t>(object.size()), "generated.o");
    scanObjectFileSymbols(file, false);
    collectMethodFunctionNames(file);
    // The odd symbols have distinct names, so exactly 50,000 method functions must be found;
    // another count means that the timing is of a different workload.
    if (run.errorReported || linkTimeGlobals().methodFunctions().count() != kSymbols / 2)
      state.SkipWithError("the generated object was refused or misread");
    benchmark::DoNotOptimize(linkTimeGlobals().kind(kClassNumber).items.count());
    // The tables are shared between iterations through linkTimeGlobals(), and freeing them is kept
    // out of the measured time.
    state.PauseTiming();
    freeGlobalTables();
    state.ResumeTiming();
  }
  // Makes the reported rate one of symbols, not of whole object files.
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ScanNativeObject)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
