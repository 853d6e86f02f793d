// The booted screen's top rows as the name bar draws them over the boot
// scene, worked out apart from the bar: white, with the boot scene's name in
// the label style every view has by default, its pen 8 pixels into the bar
// and on the baseline the style's ascent and descent put around the bar's
// middle (row 8), painted straight into a map of the bar's size. Below the
// bar lies the scene's grey line, then white.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/Text.h"
#include "MapPixels.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace booted_name_bar {

inline constexpr int32_t kBarHeight = 16;
inline constexpr int32_t kGreyLineRow = 16;  // the scene's first row
inline const std::u16string kBootSceneName = u"Start";

// The bar's 480 x 16 pixels, 0 (white) to 3 (black), row by row; call it
// inside the running system.
inline std::vector<uint32_t> ExpectedBarPixels() {
  const RAMReference map = map_pixels::NewMap(480, kBarHeight);
  const RAMReference saved = SetCurrentCanvas(map);
  const RAMReference name = NewTextFromCharacters(kBootSceneName.data(), uint32_t(kBootSceneName.size()));
  const int32_t ascent = TextStyle_Ascent(iBook12), descent = TextStyle_Descent(iBook12);
  const Dot pen{8 * 256, 8 * 256 + ((ascent - descent) >> 1)};
  PaintText(name, &pen, iBook12);
  SetCurrentCanvas(saved);
  std::vector<uint32_t> pixels = map_pixels::Pixels(map, 480, kBarHeight);
  Object_Destroy(name);
  Object_Destroy(map);
  return pixels;
}

// The same in the window's colours: 2-bit white and black as the host's.
inline std::vector<uint32_t> ExpectedBarColours() {
  std::vector<uint32_t> colours;
  for (uint32_t p : ExpectedBarPixels()) colours.push_back(p == 0 ? 0xFFFFFFu : p == 3 ? 0x000000u : 0x808080u);
  return colours;
}

}  // namespace booted_name_bar
