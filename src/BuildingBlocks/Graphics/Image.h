// Image (class 30, superclass HasCount, mixin Object): a stored picture of
// 1 to 8 grey bits or 15 or 24 colour bits per pixel around a reference
// point, its pixels in the object's tail (plain rows or packed, see
// ImageContent.h). An image is never drawn from its tail: each drawing
// unpacks it into a transient pixel map, makes a 1-bit mask of its shape
// when transparency matters, hands both to the blitter and offers them to
// the image cache (iImageCache), where the next drawing at screen
// resolution finds them. Images may be chained (nextImage, previousImage)
// into sets that callers pick from by position.
//
// Every map a Create*PixelMap intrinsic yields comes with a release code
// that CachePixelMap must be given back with the map, once its blits are
// done.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kImageClass{30};

// The operations, in slot order, with the numbers the neighbouring layers
// call them by; the others are this module's (marked provisional).
inline constexpr OperationNumber kImageBoundsBoxOperation{0x1690};         // provisional
inline constexpr OperationNumber kRepeatThicknessOperation{0x1691};        // provisional
inline constexpr OperationNumber kChangeImageOperation{0x1692};            // provisional
inline constexpr OperationNumber kDrawImageRotatedColoredOperation{0xfd};
inline constexpr OperationNumber kDrawImageRotatedShadowOperation{0x1693}; // provisional
inline constexpr OperationNumber kDrawImageOperation{0x100};
inline constexpr OperationNumber kDrawImageScaledOperation{0x1694};        // provisional
inline constexpr OperationNumber kImageBoundsBoxRotatedOperation{0x1695};  // provisional
inline constexpr OperationNumber kImageBoundsDotOperation{0x1696};         // provisional
inline constexpr OperationNumber kShrinkImageOperation{0x1697};            // provisional
inline constexpr OperationNumber kDrawBorderOperation{0x11b};
inline constexpr OperationNumber kBorderThicknessOperation{0x11c};
inline constexpr OperationNumber kFinePointingOperation{0x1b6};
inline constexpr OperationNumber kSetFinePointingOperation{0x1b7};
inline constexpr OperationNumber kDrawComplexBorderShadowOperation{0x169a};  // provisional
inline constexpr OperationNumber kThicknessOperation{0x37b};
inline constexpr OperationNumber kImageContentBoxOperation{0x386};
inline constexpr OperationNumber kDrawImageInBoxOperation{0x169b};         // provisional
inline constexpr OperationNumber kContainsNameOperation{0x169c};           // provisional
inline constexpr OperationNumber kDrawImageTiledOperation{0x169d};         // provisional
inline constexpr OperationNumber kNextImageOperation{0xb75};
inline constexpr OperationNumber kSetNextImageOperation{0xb76};            // provisional
inline constexpr OperationNumber kPreviousImageOperation{0xb77};
inline constexpr OperationNumber kSetPreviousImageOperation{0xb78};        // provisional

// The intrinsics, in slot order (all provisional).
inline constexpr IntrinsicNumber kImageAtIntrinsic{0x4a4};
inline constexpr IntrinsicNumber kFirstImageIntrinsic{0x4a5};
inline constexpr IntrinsicNumber kLastImageIntrinsic{0x4a6};
inline constexpr IntrinsicNumber kCachePixelMapIntrinsic{0x4a7};
inline constexpr IntrinsicNumber kPixelsFromCacheIntrinsic{0x4a8};
inline constexpr IntrinsicNumber kImageBoundsBoxesIntrinsic{0x4a9};
inline constexpr IntrinsicNumber kCreateImagePixelMapIntrinsic{0x4aa};
inline constexpr IntrinsicNumber kCreateMaskPixelMapIntrinsic{0x4ab};
inline constexpr IntrinsicNumber kCreateRotatedPixelMapIntrinsic{0x4ac};
inline constexpr IntrinsicNumber kDrawBorderCommonIntrinsic{0x4ad};
inline constexpr IntrinsicNumber kDrawImageCommonIntrinsic{0x4ae};

// The fields: two links, one byte of flags (rectImage its most significant
// bit), then the size, resolution, depth and reference point.
struct ImageRecord {
  RAMReference nextImage;
  RAMReference previousImage;
  uint8_t flags = 0;
  PixelDot imageSize;
  int16_t resolution = 0;
  uint16_t depth = 0;
  PixelDot centerPt;
};

class ImageFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> nextImageOffset{0};
  static constexpr RecordField<uint32_t> previousImageOffset{4};
  static constexpr RecordField<uint8_t> flagsOffset{8};
  static constexpr RecordField<uint16_t, 2> imageSizeOffset{10};
  static constexpr RecordField<uint16_t> resolutionOffset{14};
  static constexpr RecordField<uint16_t> depthOffset{16};
  static constexpr RecordField<uint16_t, 2> centerPtOffset{18};
  static constexpr uint32_t size = 24;
  static_assert(RecordFieldsFit(size, nextImageOffset, previousImageOffset, flagsOffset, imageSizeOffset,
                                resolutionOffset, depthOffset, centerPtOffset));
  // The flags, from the most significant bit.
  static constexpr uint8_t kRectImage = 0x80;
  static constexpr uint8_t kHasMask = 0x40;
  static constexpr uint8_t kAllBlack = 0x20;
  static constexpr uint8_t kContainsName = 0x10;
  static constexpr uint8_t kPacked = 0x08;
  static constexpr uint8_t kAligned32 = 0x04;
  static constexpr uint8_t kFinePointing = 0x02;
  using RecordView::RecordView;

  ImageRecord Get() const;
  void Set(const ImageRecord& record) const;
};

ImageRecord ReadImageFields(RAMReference image);
void WriteImageFields(RAMReference image, const ImageRecord& record);
void SetImageFlags(RAMReference image, uint8_t set, uint8_t clear);

// What CachePixelMap does with a drawing pixel map.
enum CacheAction : uint8_t { caIgnore = 0, caNew = 1, caRelease = 2 };
// The cache subkeys: the raster, the mask, and a turned raster or mask.
inline constexpr uint32_t kImageRasterSubkey = 0;
inline constexpr uint32_t kImageMaskSubkey = 8;

// A drawing pixel map with what giving it back needs.
struct ImageMap {
  RAMReference map;
  uint8_t code = caIgnore;
  uint32_t subkey = 0;
};

// The shared drawing maps (nil until InitializeImageDrawing).
extern RAMReference imageDrawPixelMap;
extern RAMReference imageMaskDrawPixelMap;
void InitializeImageDrawing();
void Image_ReinitializeClass();

// The image chain.
RAMReference FirstImage(RAMReference image);
RAMReference LastImage(RAMReference image);
RAMReference ImageAt(RAMReference image, int32_t index);
uint32_t Image_Count(RAMReference image);
RAMReference Image_CorrespondingOwnedObject(RAMReference image, RAMReference other);
RAMReference Image_SharedSetOwner(RAMReference image);
void Image_Copying(RAMReference image);

// Drawing pixel maps and the cache.
void CreateImagePixelMap(RAMReference image, RAMReference canvas, uint8_t* code, uint32_t* subkey, RAMReference* map);
void CreateMaskPixelMap(RAMReference image, RAMReference canvas, uint8_t* code, uint32_t* subkey, RAMReference* map);
void CreateRotatedPixelMap(RAMReference image, RAMReference canvas, uint32_t orientation, uint8_t mask, uint8_t* code,
                           uint32_t* subkey, RAMReference* map);
void CachePixelMap(RAMReference image, uint8_t code, uint32_t subkey, RAMReference map);
RAMReference PixelsFromCache(RAMReference image, uint32_t subkey, PixelDot resolution);
// The same as one record, for the image code itself.
ImageMap ImageRasterMap(RAMReference image, RAMReference canvas);
ImageMap ImageMaskMap(RAMReference image, RAMReference canvas);
ImageMap ImageTurnedMap(RAMReference image, RAMReference canvas, uint32_t orientation, bool mask);
void GiveBack(RAMReference image, const ImageMap& map);

// Whether the image's fields are ones a raster can be made of (sizes not
// negative, resolution 256, a listed depth); the simulator build reports
// the field that is not.
bool ImageFieldsUsable(RAMReference image, const ImageRecord& fields);
// A debug warning about the image (the format's one %s names it); the
// device build reports nothing.
void ReportImage(const char* format, RAMReference image);

// Geometry.
void ImageBoundsBoxes(RAMReference image, const Dot* dot, uint32_t orientation, Box* source, Box* destination);
void Image_ImageBoundsBox(RAMReference image, const Dot* dot, Box* out);
void Image_ImageBoundsBoxRotated(RAMReference image, const Dot* dot, uint32_t orientation, Box* out);
void Image_Thickness(RAMReference image, Box* out);
void Image_ImageContentBox(RAMReference image, const Dot* dot, Box* out);
bool Image_ImageBoundsDot(RAMReference image, const Dot* dot, int32_t slop, uint32_t orientation);

// Drawing on the current canvas through the current clip.
void DrawImageCommon(RAMReference image, bool highlighted, uint32_t foreground, uint32_t background, const Box* source,
                     const Box* destination, uint32_t orientation, bool tile);
void Image_DrawImage(RAMReference image, const Dot* dot);
void Image_DrawImageScaled(RAMReference image, const Box* box);
void Image_DrawImageTiled(RAMReference image, const Box* box);
void Image_DrawImageRotatedColored(RAMReference image, const Dot* dot, uint32_t orientation, bool highlighted,
                                   uint32_t foreground, uint32_t background);
void Image_DrawImageRotatedShadow(RAMReference image, const Dot* dot, uint32_t orientation, uint32_t colour);
void Image_DrawImageInBox(RAMReference image, const Box* box, int32_t alignment);

std::span<const SystemMethod> ImageOperations();
std::span<const SystemMethod> ImageClassOperations();
void InstallImageRoutines();
// The routines of Image and BorderImage, by code word and by the name the
// linked system image calls them (Border's are the view framework's).
void InstallImageClassRoutines();
void EnterImageIntrinsics(IntrinsicTable table);
