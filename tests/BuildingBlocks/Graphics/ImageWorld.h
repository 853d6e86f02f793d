// What the image tests share: the pixel world with the image classes, the
// screen canvas the cache compares pixel sizes with, and helpers that read
// an image's tail and what a drawing left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "BuildingBlocks/Graphics/ImageClasses.h"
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

// A fixture inherits this beside the test base class, so each test gets a freshly built world. The
// constructor is protected because the class serves only as a base; the helpers below it are
// static, act on the image or map passed to them and keep nothing here.
class ImageWorld : public WithImages<PixelWorld> {
 protected:
  explicit ImageWorld(uint32_t heapSize = 0x100000) : WithImages<PixelWorld>(heapSize) {
    screenCanvas = NewMapOf(480, 320, 2);
    InitializeImageDrawing();
    Image_ReinitializeClass();
  }
  ~ImageWorld() {
    // The stage is static and outlasts this object, so a test that called FullyUp would otherwise
    // leave the next one starting at the full stage, where drawings fill the cache.
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }

 public:
  static void FullyUp() { BringupStage::SetSystemStage(SystemBringupStage::kFull); }

  static std::vector<uint8_t> Tail(RAMReference image) {
    std::vector<uint8_t> bytes(Object_ExtraSize(image));
    const Address at = Object_PeekExtra(image);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(at + uint32_t(i));
    return bytes;
  }
  static void SetTail(RAMReference image, const std::vector<uint8_t>& bytes) {
    // The size is set before the address is taken, so that the address belongs to the resized
    // tail; the writes then stay between the begin and end calls.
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
        // Zero is '.' at every depth, so '0' never appears: at 2 bits the values 0 to 3 read as
        // '.', '1', '2' and '3'.
        row += value == 0 ? '.' : oneBit ? '#' : char('0' + value);
      }
      rows.push_back(row);
    }
    return rows;
  }
  static Rows RowsOf(RAMReference map) {
    const PixelMapRecord f = Fields(map);
    // Right and bottom serve as pixel counts, which fits a map whose bounds start at 0, 0.
    return RowsOf(map, {0, 0, f.portBounds.right, f.portBounds.bottom});
  }
};
