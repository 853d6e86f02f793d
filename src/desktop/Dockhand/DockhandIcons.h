// Dockhand's icons 110 to 130 (scripts/make-dockhand-icons draws them):
// 110 closed, 111 connected, 112 waiting, 113 busy, 114 and 115 receiving,
// 116 to 130 the steps of a sending.
#pragma once

#include <cstdint>
#include <span>

namespace dockhand {

inline constexpr int kIconSize = 32;
inline constexpr int kFirstIcon = 110;
inline constexpr int kLastIcon = 130;

// Draws icon `id` with its top left corner at (x, y) into `pixels`
// (0x00RRGGBB, `width` a row, rows from the top); its transparent pixels
// and what falls outside are left alone. False for an unknown icon.
bool DrawIcon(int id, std::span<uint32_t> pixels, uint32_t width, int x, int y);

}  // namespace dockhand
