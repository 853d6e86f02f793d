#include "Input/AcceptsTyping.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentKeyboard;

namespace {
std::vector<std::vector<uint16_t>>& Batches() {
  static std::vector<std::vector<uint16_t>> batches;
  return batches;
}
}  // namespace

void DispatchKeys(const uint16_t* codes, uint32_t count) {
  if (codes == nullptr) count = 0;
  Batches().emplace_back(codes, codes + count);
}

namespace TypingStandIn {
const std::vector<std::vector<uint16_t>>& DispatchedBatches() { return Batches(); }
void Reset() { Batches().clear(); }
}  // namespace TypingStandIn
