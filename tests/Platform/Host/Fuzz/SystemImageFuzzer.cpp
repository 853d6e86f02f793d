// libFuzzer target: any bytes read as the simulator reads its system image
// (System.o) are bound or refused with a reason, never read past. Each input
// is bound twice: to two routines of its own names, and with every name it
// lacks bound to an absent routine, as the simulator binds it. A refusal
// leaves no segment; a binding answers no more than the file holds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/Host/SystemImageBinding.h"

namespace {

const std::map<std::string, uint32_t> kRoutines = {{"A_Run", 0x10000001}, {"B_Stop", 0x10000002}};
constexpr uint32_t kAbsentRoutine = 0x1FFFFFFF;

void Check(const Host::SystemImageBinding& bound, size_t fileSize) {
  if (!bound.error.empty()) {
    if (!bound.segment.empty() || bound.boundWords != 0) __builtin_trap();
    return;
  }
  // Each bound word is one 8-byte relocation of the file, in a segment that
  // is one of its sections.
  if (bound.segment.size() > fileSize || uint64_t(bound.boundWords) * 8 > fileSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  Check(Host::BindSystemImage(file, kRoutines), size);
  Check(Host::BindSystemImageWithAbsentRoutines(file, kRoutines, kAbsentRoutine), size);
  return 0;
}
