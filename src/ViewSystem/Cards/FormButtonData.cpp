/*
 * Packs a label's bytes and a position into one run and unpacks it again, Decode undoing Encode
 * for labels of up to 255 bytes.
 */
#include "ViewSystem/Cards/FormButtonData.h"

namespace form_button_data {

namespace {

void Put32(std::vector<uint8_t>& bytes, int32_t value) {
  // The unsigned form keeps the bits of a negative number: -2 is written as FF FF FF FE, and
  // Read32 gives -2 again.
  const uint32_t v = uint32_t(value);
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
}
int32_t Read32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

}  // namespace

std::vector<uint8_t> Encode(std::span<const uint8_t> label, const Dot& origin) {
  std::vector<uint8_t> bytes;
  if (label.size() > kMaxLabelDataSize) return bytes;
  bytes.reserve(1 + label.size() + kOriginSize);
  bytes.push_back(uint8_t(label.size()));
  bytes.insert(bytes.end(), label.begin(), label.end());
  Put32(bytes, origin.h);
  Put32(bytes, origin.v);
  return bytes;
}

Decoded Decode(std::span<const uint8_t> data) {
  Decoded decoded;
  if (data.empty()) return decoded;
  const uint32_t n = data[0];
  const std::span<const uint8_t> rest = data.subspan(1);
  // With n = 5 and only 3 bytes after it, the label is incomplete and none of it is used.
  if (rest.size() < n) return decoded;
  decoded.label.emplace(rest.begin(), rest.begin() + n);
  if (rest.size() - n == kOriginSize) decoded.origin = {Read32(rest.data() + n), Read32(rest.data() + n + 4)};
  return decoded;
}

}  // namespace form_button_data
