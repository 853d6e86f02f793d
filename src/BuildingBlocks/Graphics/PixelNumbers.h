// The numbers of the pixel classes' operations, class operations and
// intrinsics, in one place. Those the neighbouring layers already call by
// number are theirs; the others (marked "chosen") are this module's, taken
// from ranges no other class uses.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

// Pixel storage.
inline constexpr OperationNumber kReadPixelsOperation{0x15};
inline constexpr OperationNumber kModifyPixelsOperation{0x1500};       // chosen
inline constexpr OperationNumber kResizePixelBufferOperation{0x1501};  // chosen
inline constexpr OperationNumber kPendingRefreshOperation{0x1502};     // chosen
inline constexpr ClassOperationNumber kSizePixelsClassOperation{0x1503};  // chosen
inline constexpr IntrinsicNumber kBeginReadPixelsIntrinsic{0x231};
inline constexpr IntrinsicNumber kEndReadPixelsIntrinsic{0x232};
inline constexpr IntrinsicNumber kBeginModifyPixelsIntrinsic{0x4d0};  // chosen
inline constexpr IntrinsicNumber kEndModifyPixelsIntrinsic{0x4d1};    // chosen

// The pixel map.
inline constexpr OperationNumber kCanvasBoundsOperation{0x252};
inline constexpr OperationNumber kPixelSizeOperation{0x4e3};
inline constexpr OperationNumber kDitherOriginOperation{0x5b2};
inline constexpr OperationNumber kSetDitherOriginOperation{0x5b3};
inline constexpr OperationNumber kAllocPixelsOperation{0x1510};          // chosen
inline constexpr OperationNumber kRefreshWindowOperation{0x1511};        // chosen
inline constexpr OperationNumber kGridBoxOperation{0x1512};              // chosen
inline constexpr OperationNumber kGridDotOperation{0x1513};              // chosen
inline constexpr OperationNumber kAllocAlignedPixelsOperation{0x1514};   // chosen
inline constexpr OperationNumber kModifyPixelOperation{0x1515};          // chosen
inline constexpr OperationNumber kReadPixelOperation{0x1516};            // chosen
inline constexpr OperationNumber kActualPixelSizeOperation{0x1517};      // chosen
inline constexpr OperationNumber kOffsetCanvasOperation{0x1518};         // chosen
inline constexpr OperationNumber kBeginReadRasterOperation{0x1519};      // chosen
inline constexpr OperationNumber kEndReadRasterOperation{0x151a};        // chosen
inline constexpr OperationNumber kGridHOperation{0x151b};                // chosen
inline constexpr OperationNumber kGridVOperation{0x151c};                // chosen
inline constexpr OperationNumber kPrepareToReadRasterOperation{0x151d};  // chosen
inline constexpr OperationNumber kSetPortResOperation{0x151e};           // chosen
inline constexpr OperationNumber kFillTextOperation{0x29c};
// The indirect maps' copy of a changed raster box to what they show.
inline constexpr OperationNumber kRefreshPixelBoxOperation{0x1563};      // chosen
inline constexpr IntrinsicNumber kMapBoxToRasterIntrinsic{0x2e};
inline constexpr IntrinsicNumber kMapDotToRasterIntrinsic{0x30};
inline constexpr IntrinsicNumber kMapRasterToDotIntrinsic{0x10f};
// The mapping a pixel-map class may give itself: (dot, out PixelDot) and
// (PixelDot by value, out Dot), as the intrinsics take them. They share
// their names with the intrinsics, which a class definition cannot, so no
// definition file names them; a class enters methods under these numbers.
inline constexpr OperationNumber kMapDotToRasterOperation{0x1d20};  // provisional
inline constexpr OperationNumber kMapRasterToDotOperation{0x1d21};  // provisional
inline constexpr IntrinsicNumber kCanvasBoundsDotIntrinsic{0x4d2};  // chosen
inline constexpr IntrinsicNumber kBoundsClipIntrinsic{0x4d3};       // chosen
inline constexpr IntrinsicNumber kMapRasterToBoxIntrinsic{0x4d4};   // chosen
inline constexpr IntrinsicNumber kPackScreenIntrinsic{0x4d5};       // chosen
inline constexpr IntrinsicNumber kUnpackScreenIntrinsic{0x4d6};     // chosen

// Flood fill and enclosing bounds, flipping and rotating (operations of the
// pixel map), the thumbnail shrinks (its intrinsics).
inline constexpr OperationNumber kEnclosingBoundsOperation{0x1580};  // chosen
inline constexpr OperationNumber kFloodFillOperation{0x1581};        // chosen
inline constexpr OperationNumber kFlipPixelsOperation{0x1582};       // chosen
inline constexpr OperationNumber kRotatePixelsOperation{0x1583};     // chosen
inline constexpr IntrinsicNumber kShrink4GrayIntrinsic{0x4ec};       // chosen
inline constexpr IntrinsicNumber kShrink8GrayIntrinsic{0x4ed};       // chosen
