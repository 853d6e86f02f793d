// What the image tests share: the pixel world with Image, Border and
// BorderImage defined over their routines, the image cache's classes, the
// screen canvas the cache compares pixel sizes with, and helpers that make
// images from rows of characters ('.' white, digits the pixel value, '#'
// all ones) and read what a drawing left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "BuildingBlocks/Graphics/ImagePacking.h"
#include "PixelWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Utilities/ByteCopying.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/ViewFramework/Border.h"

using Rows = std::vector<std::string>;

class ImageWorld : public PixelWorld {
 protected:
  explicit ImageWorld(uint32_t heapSize = 0x100000) : PixelWorld(heapSize) {
    InstallImageRoutines();
    EnterImageIntrinsics(IntrinsicList());
    InstallBorderImageRoutines();
    InstallBorderRoutines();
    auto& classes = world.classes;
    classes.DefineClass(kImageClass, {.precedence = {kHasCountClass.Value(), 1},
                                      .operations = EntriesOf(ImageOperations()),
                                      .classOperations = EntriesOf(ImageClassOperations())});
    classes.DefineClass(kBorderClass, {.precedence = {1}, .operations = EntriesOf(BorderOperations())});
    classes.DefineClass(kBorderImageClass,
                        {.precedence = {kBorderClass.Value(), kImageClass.Value(), kHasCountClass.Value(), 1},
                         .operations = EntriesOf(BorderImageOperations())});
    world.SetFixedWords(kImageClass, ImageFields::size / 4);
    world.SetFixedWords(kBorderClass, 0);
    world.SetFixedWords(kBorderImageClass, BorderImageFields::size / 4);
    world.SetFixedWords(kCachableClass, 1);
    world.SetFixedWords(kCacheClass, cache_layout::kFieldWords);
    world.SetFixedWords(kSemaphoreClass, 1);
    screenCanvas = NewMapOf(480, 320, 2);
    InitializeImageDrawing();
    Image_ReinitializeClass();
  }
  ~ImageWorld() {
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }

 public:
  static void FullyUp() { BringupStage::SetSystemStage(SystemBringupStage::kFull); }

  // A pixel map holding the rows at the depth ('.' 0, '1'-'9' that value,
  // '#' all ones).
  RAMReference MapOfRows(const Rows& rows, uint8_t depth) {
    const int16_t width = int16_t(rows.empty() ? 0 : rows[0].size()), height = int16_t(rows.size());
    RAMReference map = NewMapOf(width, height, depth);
    const uint32_t ones = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    for (int32_t v = 0; v < height; ++v)
      for (int32_t h = 0; h < width; ++h) {
        const char c = rows[size_t(v)][size_t(h)];
        const uint32_t value = c == '.' ? 0 : c == '#' ? ones : uint32_t(c - '0');
        if (value != 0) SetRaw(map, h, v, value);
      }
    return map;
  }

  RAMReference NewImage(ClassNumber imageClass = kImageClass) {
    RAMReference image = Object_NewNear(imageClass, transientCluster, 0);
    ImageRecord r;
    r.resolution = 256;
    r.depth = 1;
    WriteImageFields(image, r);
    return image;
  }
  static void Change(RAMReference image, RAMReference map, uint16_t depth, PixelDot center, bool pack) {
    const PixelMapRecord f = Fields(map);
    const PixelDot size{int16_t(f.portBounds.right - f.portBounds.left), int16_t(f.portBounds.bottom - f.portBounds.top)};
    Ask(image, kChangeImageOperation, PixelDotWord(size), PixelDotWord(center), f.portPixels.Value(), f.portRow, depth,
        pack ? 1 : 0);
  }
  RAMReference ImageOfRows(const Rows& rows, uint8_t depth = 1, PixelDot center = {0, 0}, bool pack = true,
                           ClassNumber imageClass = kImageClass) {
    RAMReference image = NewImage(imageClass);
    Change(image, MapOfRows(rows, depth), depth, center, pack);
    return image;
  }

  static std::vector<uint8_t> Tail(RAMReference image) {
    std::vector<uint8_t> bytes(Object_ExtraSize(image));
    const Address at = Object_PeekExtra(image);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(at + uint32_t(i));
    return bytes;
  }
  static void SetTail(RAMReference image, const std::vector<uint8_t>& bytes) {
    Object_SetExtraSize(image, uint32_t(bytes.size()));
    const Address at = Object_BeginModifyExtra(image);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    Object_EndModifyExtra(image);
  }
  static uint8_t Flags(RAMReference image) { return ReadImageFields(image).flags; }

  // The map's pixels as rows of characters, the inverse of MapOfRows ('#'
  // for a 1-bit pixel, digits at deeper maps).
  static Rows RowsOf(RAMReference map, Box pixels) {
    const bool oneBit = Fields(map).portPower == 0;
    Rows rows;
    for (int32_t v = pixels.top; v < pixels.bottom; ++v) {
      std::string row;
      for (int32_t h = pixels.left; h < pixels.right; ++h) {
        const uint32_t value = Raw(map, h, v);
        row += value == 0 ? '.' : oneBit ? '#' : char('0' + value);
      }
      rows.push_back(row);
    }
    return rows;
  }
  static Rows RowsOf(RAMReference map) {
    const PixelMapRecord f = Fields(map);
    return RowsOf(map, {0, 0, f.portBounds.right, f.portBounds.bottom});
  }
};
