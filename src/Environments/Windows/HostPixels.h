// HostPixels (class 1264, superclass IndirectPixelMap): a pixel map whose
// pixels are shown on a host window. It adds one field, cookie (after the
// pixel map's 40 bytes): the handle of that window.
//
// Host window points are screen pixels with the origin at the top left of
// the window's screen area, one row below the raster's: raster row r shows
// in window row r + 1. A host point record holds the vertical coordinate
// first, each a signed 16-bit value.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "HostPixels.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHostPixelsClass = HostPixels_;

// The fixed fields: the pixel map's, then the window's handle.
class HostPixelsFields : public PixelMapFields {
 public:
  static constexpr RecordField<uint32_t> cookieOffset{_HostPixels_cookie_fixedOffset_};
  static constexpr uint32_t size = _HostPixels_fixedOffset_ + _HostPixels_leafSize_;
  static_assert(RecordFieldsFit(size, PixelMapFields::portDitherOffset, cookieOffset) &&
                cookieOffset == PixelMapFields::size && cookieOffset.End() == size && size == 44);

  using PixelMapFields::PixelMapFields;

  uint32_t Cookie() const { return Word(cookieOffset); }
  void SetCookie(uint32_t window) const { SetWord(cookieOffset, window); }
};
static_assert(kHostPixelsClass.Value() == 1264);
inline constexpr uint32_t kHostPixelsFieldsSize = HostPixelsFields::size;

// The operations, in the class's order. Numbers beside the pixel maps'
// that no other class uses (provisional); RefreshPixelBox is the indirect
// maps' own.
inline constexpr OperationNumber kWindowsPointToDotOperation{0x15d0};    // provisional
inline constexpr OperationNumber kWindowsPointFromDotOperation{0x15d1};  // provisional
inline constexpr OperationNumber kCopyPixelsToWindowOperation{0x15d2};   // provisional

struct HostPoint {
  int16_t v = 0;
  int16_t h = 0;
  bool operator==(const HostPoint&) const = default;
};

// Nearest integer, halves rounded up, for a positive divisor.
int32_t DivideRounded(int32_t n, int32_t d);

// The mapping at a resolution of (h, v) units a pixel.
Dot HostPointToUnits(HostPoint point, PixelDot resolution);
HostPoint UnitsToHostPoint(Dot dot, PixelDot resolution);

// Init's parameter record: its first word is the window's handle.
struct HostPixelsParameters {
  uint32_t window = 0;
};

void HostPixels_Init(RAMReference self, const HostPixelsParameters* parameters);
uint32_t HostPixels_Cookie(RAMReference self);
void HostPixels_WindowsPointFromDot(RAMReference self, HostPoint* out, const Dot* dot);
void HostPixels_WindowsPointToDot(RAMReference self, const HostPoint* in, Dot* out);
// The pixels under the unit box shown in the window; the point (none:
// the raster's origin) says where the raster's origin goes.
void HostPixels_CopyPixelsToWindow(RAMReference self, const Box* box, const Dot* point);
void HostPixels_RefreshPixelBox(RAMReference self, const PixelBox* box);

std::span<const SystemMethod> HostPixelsOperations();
void InstallHostPixelsRoutines();
