// The oracle of a text field's pixels in the running Tavelsim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace field_oracle {

// The oracle: the screen's lines as FillText draws them from the left of
// the field's formatting box (5 pixels in, 7 down, baseline 11 below that),
// and the rows of the caret's picture with their reference point at the
// pixel given (from the content's top left).
inline std::vector<uint32_t> Oracle(const Box& content, const std::vector<std::u16string>& lines, int32_t caretH,
                                    int32_t caretV) {
  const RAMReference map = map_pixels::NewMap(480, 320);
  const RAMReference clip = NewBoxPath(&content);
  for (size_t i = 0; i < lines.size(); ++i) {
    Dot at{content.left + 5 * 256, content.top + (7 + 11) * 256 + int32_t(i) * 13 * 256};
    ObjectMethod(map.Value(), kFillTextOperation,
                 Arguments(clip.Value(), HostWord(lines[i].data()), uint32_t(lines[i].size()), HostWord(&at),
                           iBook12.Value(), 0u));
  }
  std::vector<uint32_t> pixels = map_pixels::Pixels(map, 480, 320);
  const picture_rows::Picture caret = picture_rows::Read("ViewSystem/ViewFramework/ViewPictures.odef", "caretPicture");
  picture_rows::Paint(caret, content.left / 256 + caretH, content.top / 256 + caretV, pixels, 480);
  return pixels;
}

}  // namespace field_oracle
