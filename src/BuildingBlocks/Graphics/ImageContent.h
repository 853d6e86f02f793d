// An image's stored content: rows of s bytes (the row's bits rounded up to
// 16) top to bottom in the tail, or the same rows packed (ImagePacking.h:
// bytes for depths up to 8, words above) when `packed` is set. Here: the
// row sizes, loading the content into a drawing raster, writing new content
// (ChangeImage), the screen thumbnail (ShrinkImage) and the image as pixel
// storage of its own tail.
#pragma once

#include <cstdint>

#include "Boot/DeviceIndependent/BootLogo.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The stored row size in bytes and the power of the pixel width, by the
// `depth` field's value.
int32_t StoredRowBytes(int32_t width, uint32_t depth);
uint16_t StoredPower(uint32_t depth);

// The thumbnail tails: the quarter-size reduction's 64 rows of 30 bytes,
// the eighth-size one's 32 rows of 16.
inline constexpr uint32_t kLargeThumbnailBytes = 1920;
inline constexpr uint32_t kSmallThumbnailBytes = 512;
inline constexpr int32_t kLargeThumbnailWidth = 120;

// Fills the storage just allocated for the image's box from its tail:
// unpacked, realigned row by row, or copied whole. A tail too short for its
// rows, or a packed stream that ends early, leaves the missing rows white
// (the simulator build reports it).
void LoadImageContent(RAMReference map, RAMReference image, const ImageRecord& fields);

// The pixel-storage protocol: the image is the block, at offset 0.
void Image_ReadPixels(RAMReference image, const PixelBox* box, RAMReference* buffer, uint32_t* offset);
void Image_ResizePixelBuffer(RAMReference image, uint32_t size);
uint32_t Image_SizePixels(PixelBox* box, uint16_t power, uint16_t* rowBytes);

// Replaces the content. The depth is the source's stored bits per pixel:
// 1, 2, 4 or 8, or 16 (kept as depth 15) or 32 (kept as depth 24); other
// depths, and negative sizes, fail with iCannotUseParameters and change
// nothing.
void Image_ChangeImage(RAMReference image, PixelDot size, PixelDot center, RAMReference pixels, uint16_t rowBytes,
                       uint16_t depth, bool pack);
// A reduced copy of the current canvas (a screen-sized 2-bit raster), cut
// to the part the box covers when there is one.
void Image_ShrinkImage(RAMReference image, const Box* box);

// The boot's picture reader: the image's pixels in a new native block, in
// rows padded to whole bytes as the boot blit takes them (packed content
// unpacked). False, filling nothing, for an image whose fields cannot give
// a raster or that is deeper than 8 bits.
bool ReadBootImage(RAMReference image, BootImage record);
// Installs the reader and the graphics' start-up into the boot.
void InstallImageBootHooks();
