// What the drawing tests on the linked image share: a transient 2-bit pixel
// map of a given size at the standard resolution, its pixels read one by
// one (row by row), their ink counted, and a PNG of them written when the
// environment asks for pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace map_pixels {

inline RAMReference NewMap(int32_t width, int32_t height) {
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  const Box box{0, 0, width * 256, height * 256};
  const PixelDot resolution{256, 256};
  PixelMap_AllocPixels(map, &box, &resolution, 2, nilObject, kPixelsClass);
  return map;
}

inline uint32_t Raw(RAMReference map, int32_t h, int32_t v) {
  const PixelMapRecord f = ReadPixelMapFields(map);
  const PixelHandle handle = ReadPixelsOf(f.portPixels, nullptr);
  const uint32_t bits = 1u << f.portPower, bit = uint32_t(h) << f.portPower;
  const uint8_t byte = Board::Load8(BeginReadPixels(handle.buffer, handle.offset) + uint32_t(v) * f.portRow + (bit >> 3));
  return (byte >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
}

inline std::vector<uint32_t> Pixels(RAMReference map, int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h) pixels.push_back(Raw(map, h, v));
  return pixels;
}

inline uint32_t Ink(const std::vector<uint32_t>& pixels) {
  uint32_t n = 0;
  for (uint32_t p : pixels) n += p != 0;
  return n;
}

inline void Picture(const std::string& name, const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t p : pixels) ink.push_back(uint8_t(p * 255 / 3));
  testsupport::WritePicturePng(name, width, height, ink);
}

}  // namespace map_pixels
