#include "Applications/Storeroom/StorageBoxScene.h"

uint32_t ShareInTenthsOfPercent(uint32_t size, uint32_t heapSpan) {
  if (heapSpan == 0) return 0;
  return uint32_t(uint64_t(size) * 1000 / heapSpan);
}

std::u16string ShareText(uint32_t tenths) {
  std::u16string text;
  for (char c : std::to_string(tenths / 10)) text.push_back(char16_t(c));
  text.push_back(u'.');
  text.push_back(char16_t(u'0' + tenths % 10));
  return text;
}
