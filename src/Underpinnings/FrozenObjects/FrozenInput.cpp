#include "Underpinnings/FrozenObjects/FrozenInput.h"

#include "Underpinnings/FrozenObjects/FrozenFormat.h"

namespace {

std::string ReadCountedBytes(FrozenInput& input, uint32_t count) {
  std::string text(count, '\0');
  if (count != 0) input.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), count);
  return text;
}

}  // namespace

void SkipFrozenPadding(FrozenInput& input, uint32_t consumed) {
  if (uint32_t padding = FrozenPadding(consumed)) input.SkipBytes(padding);
}

FrozenStringPair ReadAlignedStringPair(FrozenInput& input) {
  FrozenStringPair pair;
  uint32_t firstLength = input.ReadByte();
  pair.first = ReadCountedBytes(input, firstLength);
  uint32_t secondLength = input.ReadByte();
  pair.second = ReadCountedBytes(input, secondLength);
  SkipFrozenPadding(input, 2 + firstLength + secondLength);
  return pair;
}

std::u16string ReadCountedUnicode(FrozenInput& input) {
  uint32_t count = input.ReadHalfword();
  std::u16string text;
  // At most 65535 characters; each is read as it comes, so a lying count
  // costs no more than what the stream really holds.
  for (uint32_t i = 0; i < count; ++i) text.push_back(char16_t(input.ReadHalfword()));
  SkipFrozenPadding(input, 2 + 2 * count);
  return text;
}
