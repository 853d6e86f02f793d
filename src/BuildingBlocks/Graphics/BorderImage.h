// Border images: a frame drawn around a box from one picture. The picture's
// corners are drawn once, its sides tiled along the box, and its content
// rectangle stands for the box itself. Every image answers DrawBorder; a
// plain one has no thickness and draws nothing, while BorderImage (class
// 114, superclass Border, mixin Image) says where the picture's content
// and repeating bands lie. With a colour the frame is drawn as a shadow:
// the same shape in that colour, dithered and or-ed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBorderImageClass{114};
inline constexpr ClassNumber kBorderClass{300};
inline constexpr OperationNumber kDrawBorderShadowOperation{0xc9};
inline constexpr OperationNumber kBorderOpaqueThicknessOperation{0x11d};

// BorderImage's own fields, after the image's: the content rectangle and
// the rectangle bounding the repeating bands, in pixels.
class BorderImageFields : public RecordView {
 public:
  static constexpr RecordField<uint16_t, 4> contentRectOffset{ImageFields::size};
  static constexpr RecordField<uint16_t, 4> repeatRectOffset{ImageFields::size + 8};
  static constexpr uint32_t size = ImageFields::size + 16;
  static_assert(RecordFieldsFit(size, contentRectOffset, repeatRectOffset));
  using RecordView::RecordView;
  PixelBox ContentRect() const { return BoxAt(contentRectOffset); }
  PixelBox RepeatRect() const { return BoxAt(repeatRectOffset); }
  void SetContentRect(PixelBox box) const { SetBoxAt(contentRectOffset, box); }
  void SetRepeatRect(PixelBox box) const { SetBoxAt(repeatRectOffset, box); }

 private:
  PixelBox BoxAt(uint32_t at) const;
  void SetBoxAt(uint32_t at, PixelBox box) const;
};

// One transfer of the frame: a slice of the picture drawn once or tiled.
struct BorderSlice {
  Box source;
  Box destination;
  bool tiled = false;
};
// The twelve slices around the outer box O, for thicknesses T and repeat
// thicknesses R and a picture of W x H units, in drawing order (corners and
// sides top to bottom); R is first narrowed where the box is too short.
std::array<BorderSlice, 12> BorderSlices(const Box& thickness, Box repeat, const Box& outer, int32_t width,
                                         int32_t height);

// The frame around the box on the current canvas; with a colour, its shadow.
void DrawBorderCommon(RAMReference image, const Box* box, bool highlighted, const uint32_t* colour);
void Image_DrawBorder(RAMReference image, const Box* box, bool highlighted);
bool Image_DrawComplexBorderShadow(RAMReference image, const Box* box, const Dot* offset, uint32_t colour);

// BorderImage's operations.
void BorderImage_BorderThickness(RAMReference image, Box* out);
void BorderImage_RepeatThickness(RAMReference image, Box* out);
void BorderImage_ImageContentBox(RAMReference image, const Dot* dot, Box* out);
void BorderImage_BorderOpaqueThickness(RAMReference image, Box* out);
void BorderImage_DrawBorderShadow(RAMReference image, const Box* box, const Dot* offset, uint32_t colour);
bool BorderImage_MatchesInstance(RAMReference image, RAMReference other);

std::span<const SystemMethod> BorderImageOperations();
void InstallBorderImageRoutines();
