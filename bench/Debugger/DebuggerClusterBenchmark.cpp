// The command interface's cluster listing of the booted system's system
// cluster, through the library's entries over a host that serves the heap
// image, beside a plain walk of the same locator pages that reads the
// image's bytes directly and counts the object locators. The ratio is the
// cost of asking every layout by name, reading through the callbacks and
// formatting each row; the library's layout cache keeps it low.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "Common/SideBySide.h"
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"

namespace {

PeerglassHeapImage image;
std::map<std::string, uint32_t> expressions;
volatile int printed = 0;

const uint8_t* Bytes(uint32_t address, uint32_t length) {
  auto after = image.windows.upper_bound(address);
  if (after == image.windows.begin()) return nullptr;
  auto window = std::prev(after);
  uint64_t start = static_cast<uint64_t>(address) - window->first;
  if (start + length > window->second.size()) return nullptr;
  return window->second.data() + start;
}

uint32_t Word(uint32_t address) {
  const uint8_t* b = Bytes(address, 4);
  return b ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3] : 0;
}

PeerglassAddress SymbolAddress(const char* name) {
  auto found = image.symbols.find(name);
  return found == image.symbols.end() ? 0 : found->second;
}
const char* SymbolName(PeerglassAddress) { return nullptr; }
int Evaluate(const char* expression, PeerglassUint32* value) {
  auto found = expressions.find(expression);
  if (found == expressions.end()) return 1;
  *value = found->second;
  return 0;
}
int Read(PeerglassAddress address, void* buffer, PeerglassUint32 length) {
  const uint8_t* bytes = Bytes(address, length);
  if (!bytes) return 1;
  std::memcpy(buffer, bytes, length);
  return 0;
}
int Write(PeerglassAddress, const void*, PeerglassUint32) { return 1; }
int Register(int, PeerglassUint32*) { return 1; }
int Print(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  int count = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  printed = printed + text[0];
  return count;
}
unsigned char StopPoll() { return 0; }

// The cluster's page chain from its first page, walked with the layout
// table's offsets, counting the object locators.
int PlainWalk(int32_t firstPage) {
  uint32_t ramRoster = Word(image.symbols.at("mainRAMVolumeRoster"));
  uint32_t heap = Word(ramRoster + expressions.at("&VolumeRoster::heap"));
  uint32_t directory = Word(heap + 12);
  uint32_t entries = Word(Word(directory + expressions.at("&LocatorPageDirectory::pageDirectoryArray")));
  uint32_t pages = Word(directory + expressions.at("&LocatorPageDirectory::locatorPageArray"));
  uint32_t nextOffset = expressions.at("&PageDirectoryEntry::nextClusterPageIndex");
  int32_t index = firstPage;
  int objects = 0;
  for (int guard = 0; index >= 0 && guard < 65536; ++guard) {
    for (int i = 0; i < 32; ++i) {
      uint32_t flags = Word(pages + 256 * uint32_t(index) + 8 * i);
      uint32_t kind = flags >> 24 & 7;
      if (kind != 0 && kind != 4 && kind != 1 && kind != 5 && (flags & 0xFFFFF) != 0) ++objects;
    }
    const uint8_t* next = Bytes(entries + 16 * uint32_t(index) + nextOffset, 2);
    index = next ? int16_t(next[0] << 8 | next[1]) : -1;
  }
  return objects;
}

int FieldFirstPage(PeerglassField* field, void* out) {
  if (std::strcmp(PeerglassFieldName(field), "firstPageIndex") != 0) return 1;
  char text[PEERGLASS_TEXT_BUFFER_SIZE];
  PeerglassFieldFormatValue(field, text, 0, 0);
  *static_cast<int32_t*>(out) = static_cast<int32_t>(std::strtol(text, nullptr, 16));
  return 0;
}

void BM_ClusterListing(benchmark::State& state) {
  std::string error;
  if (image.windows.empty() && !ReadHeapImageFile(PEERGLASS_HEAP_IMAGE, image, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  expressions = image.expressions;
  std::ifstream table(PEERGLASS_LAYOUT_TABLE);
  std::string expression;
  uint32_t value = 0;
  while (table >> expression >> value) expressions[expression] = value;
  PeerglassTarget* target = PeerglassTargetConstruct(1, SymbolAddress, SymbolName, Evaluate, Read, Write, Register,
                                                     nullptr, Print, Print, StopPoll);
  if (PeerglassTargetLoadSystemXFile(target, TAVEL_SYSTEM_DEBUG_FILE) != 0) {
    state.SkipWithError("cannot load the system's symbol file");
    return;
  }
  PeerglassInterface* face = PeerglassInterfaceConstruct(target);
  uint32_t cluster = Word(image.symbols.at("systemCluster"));
  // The cluster's first page, read by the library once, outside the
  // timed part.
  PeerglassInstance* object = PeerglassTargetDereference(target, cluster);
  int32_t firstPage = -1;
  PeerglassInstanceEachField(object, FieldFirstPage, &firstPage);
  PeerglassInstanceDelete(object);
  int objects = 0;
  bench::SideBySide(
      state, 1, 3.0, [&] { objects = PlainWalk(firstPage); },
      [&] { PeerglassInterfaceDumpCluster(face, cluster, 0, nullptr, 0, 0, 0); });
  benchmark::DoNotOptimize(objects);
  state.counters["objects"] = objects;
  PeerglassInterfaceDelete(face);
  PeerglassTargetDelete(target);
}
BENCHMARK(BM_ClusterListing)->Unit(benchmark::kMicrosecond);

}  // namespace
TAVEL_BENCHMARK_MAIN()
