// A form button's form data: its label's own form data behind a one-byte
// size, then its relative origin, all numbers big-endian:
//   [n] [n bytes of the label text's form data] [h, 32 bits] [v, 32 bits]
// n + 9 bytes; a form button stores no objects. The size being one byte, a
// label whose form data exceeds 255 bytes is stored cut (the button cuts
// its text to the longest start that fits); the origin is always kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Utilities/Geometry.h"

namespace form_button_data {

inline constexpr uint32_t kMaxLabelDataSize = 255;
inline constexpr uint32_t kOriginSize = 8;

// The data of a label whose form data is `label` (at most
// kMaxLabelDataSize bytes; longer data is refused: empty) at `origin`.
std::vector<uint8_t> Encode(std::span<const uint8_t> label, const Dot& origin);

struct Decoded {
  // The label's form data, or none: the button goes unnamed.
  std::optional<std::vector<uint8_t>> label;
  Dot origin{};
};
// What stored data gives the button. No data, or a size larger than the
// bytes after it, gives no name at (0, 0); the origin is read only when
// exactly 8 bytes follow the label, else it is (0, 0).
Decoded Decode(std::span<const uint8_t> data);

}  // namespace form_button_data
