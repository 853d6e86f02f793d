// A world with pictures: Image, Border and BorderImage defined over their
// routines with the image cache's classes, over any pixel world (the image
// tests' own, or a view world), and images made from rows of characters
// ('.' white, digits the pixel value, '#' all ones).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "ViewSystem/ViewFramework/Border.h"

using Rows = std::vector<std::string>;

// Gets its pixel helpers, such as NewMapOf, SetRaw, Fields and Ask, from the World parameter, so
// one set of image helpers serves different worlds. World is a dependent base, which is why its
// members need this-> or World:: in front.
template <class World>
class WithImages : public World {
 protected:
  // The arguments go on to World, which is complete before the body runs, so the class table used
  // here already exists.
  template <class... Arguments>
  explicit WithImages(Arguments&&... arguments) : World(std::forward<Arguments>(arguments)...) {
    InstallImageRoutines();
    EnterImageIntrinsics(IntrinsicList());
    InstallBorderImageRoutines();
    InstallBorderRoutines();
    auto& classes = this->world.classes;
    classes.DefineClass(kImageClass, {.precedence = {kHasCountClass.Value(), 1},
                                      .operations = EntriesOf(ImageOperations()),
                                      .classOperations = EntriesOf(ImageClassOperations())});
    classes.DefineClass(kBorderClass, {.precedence = {1}, .operations = EntriesOf(BorderOperations())});
    classes.DefineClass(kBorderImageClass,
                        {.precedence = {kBorderClass.Value(), kImageClass.Value(), kHasCountClass.Value(), 1},
                         .operations = EntriesOf(BorderImageOperations())});
    // Sizes are counted in 4-byte words, hence the division of the field sizes by 4.
    this->world.SetFixedWords(kImageClass, ImageFields::size / 4);
    this->world.SetFixedWords(kBorderClass, 0);
    this->world.SetFixedWords(kBorderImageClass, BorderImageFields::size / 4);
    this->world.SetFixedWords(kCachableClass, 1);
    this->world.SetFixedWords(kCacheClass, cache_layout::kFieldWords);
    this->world.SetFixedWords(kSemaphoreClass, 1);
  }

 public:
  // A pixel map holding the rows at the depth.
  RAMReference MapOfRows(const Rows& rows, uint8_t depth) {
    // No rows give a 0 x 0 map. Otherwise the first row sets the width, and later rows must be at
    // least as long.
    const int16_t width = int16_t(rows.empty() ? 0 : rows[0].size()), height = int16_t(rows.size());
    RAMReference map = this->NewMapOf(width, height, depth);
    // Depth 2 gives 3. Depth 32 is handled apart because shifting a 32-bit value by 32 is
    // undefined.
    const uint32_t ones = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    for (int32_t v = 0; v < height; ++v)
      for (int32_t h = 0; h < width; ++h) {
        const char c = rows[size_t(v)][size_t(h)];
        const uint32_t value = c == '.' ? 0 : c == '#' ? ones : uint32_t(c - '0');
        // Zero pixels are not written, so they keep what NewMapOf left there.
        if (value != 0) World::SetRaw(map, h, v, value);
      }
    return map;
  }

  // The image has no content until Change is called. The resolution matters: the content tests
  // expect images with 0, 128 or 512 to be refused.
  RAMReference NewImage(ClassNumber imageClass = kImageClass) {
    RAMReference image = Object_NewNear(imageClass, transientCluster, 0);
    ImageRecord r;
    r.resolution = 256;
    r.depth = 1;
    WriteImageFields(image, r);
    return image;
  }
  // Gives the image the map's pixels around the reference point `center`
  // (in pixels from the top left), packed or not.
  static void Change(RAMReference image, RAMReference map, uint16_t depth, PixelDot center, bool pack) {
    // The depth is the stored bits per pixel and may differ from the map's own: a map of depth 15
    // is passed with 16, and one of depth 24 with 32. Only the size, pixels and row bytes come
    // from the map.
    const PixelMapRecord f = World::Fields(map);
    const PixelDot size{int16_t(f.portBounds.right - f.portBounds.left), int16_t(f.portBounds.bottom - f.portBounds.top)};
    World::Ask(image, kChangeImageOperation, PixelDotWord(size), PixelDotWord(center), f.portPixels.Value(), f.portRow,
               depth, pack ? 1 : 0);
  }
  // Packing is a request, since content that would not get shorter is stored plain.
  RAMReference ImageOfRows(const Rows& rows, uint8_t depth = 1, PixelDot center = {0, 0}, bool pack = true,
                           ClassNumber imageClass = kImageClass) {
    RAMReference image = NewImage(imageClass);
    Change(image, MapOfRows(rows, depth), depth, center, pack);
    return image;
  }
  RAMReference ImageOfRows(const Rows& rows, uint8_t depth, PixelDot center, ClassNumber imageClass) {
    // Five arguments select the overload above, so this does not call itself.
    return ImageOfRows(rows, depth, center, true, imageClass);
  }
};
