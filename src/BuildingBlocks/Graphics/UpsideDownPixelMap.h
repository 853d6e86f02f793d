// UpsideDownPixelMap (class 1235, superclass IndirectPixelMap): the screen
// turned by half a turn. Drawing goes into an upright raster of the target
// map's geometry; after each drawing operation the changed box is copied
// into the target turned by 180 degrees, a 32-bit word at a time, so that
// target pixel (W - 1 - x, H - 1 - y) shows raster pixel (x, y).
//
// Its one field after the pixel map's, target, is the map shown (the
// screen's map over the frame buffer), read through the automatic getter
// Target. The target must be a map with a raster of 2 or 4 bits a pixel
// whose rows start at a word and hold whole words of pixels; Init refuses
// any other with iCannotUseParameters, in every build, so that the turned
// copy never writes outside the target's raster.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "UpsideDownPixelMap.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number and Init's parameter record are those the system object
// and the boot create it with.
inline constexpr ClassNumber kUpsideDownPixelMapClass = system_services::kUpsideDownPixelMapClass;
using NewScaledPixelMapParameters = system_services::NewScaledPixelMapParameters;

// The fixed fields: the pixel map's, then the target's reference.
class UpsideDownPixelMapFields : public PixelMapFields {
 public:
  static constexpr RecordField<uint32_t> targetOffset{_UpsideDownPixelMap_target_fixedOffset_};
  static constexpr uint32_t size = _UpsideDownPixelMap_fixedOffset_ + _UpsideDownPixelMap_leafSize_;
  static_assert(RecordFieldsFit(size, PixelMapFields::portDitherOffset, targetOffset) &&
                    targetOffset == PixelMapFields::size && targetOffset.End() == size && size == 44,
                "the target follows the pixel map's 40 bytes");

  using PixelMapFields::PixelMapFields;

  RAMReference Target() const { return RAMReference(Word(targetOffset)); }
  void SetTarget(RAMReference target) const { SetWord(targetOffset, target.Value()); }
};
inline constexpr uint32_t kUpsideDownPixelMapFieldsSize = UpsideDownPixelMapFields::size;

void UpsideDownPixelMap_Init(RAMReference self, const NewScaledPixelMapParameters* parameters);
RAMReference UpsideDownPixelMapTarget(RAMReference self);
// Copies the raster box (widened to whole words) into the target, turned.
void UpsideDownPixelMap_RefreshPixelBox(RAMReference self, const PixelBox* box);

// The turned copy of the rows top to bottom - 1 and the words holding
// pixels left to right - 1 (both multiples of the pixels a word holds) of a
// width x height raster of 2 or 4-bit pixels (power 1 or 2).
void CopyBoxUpsideDown(Address source, Address destination, uint32_t sourceRow, uint32_t destinationRow,
                       const PixelBox& box, int32_t width, int32_t height, uint16_t power);
// A word's pixels in the reverse order.
uint32_t ReversePixels(uint32_t word, uint16_t power);

std::span<const SystemMethod> UpsideDownPixelMapOperations();
void InstallUpsideDownPixelMapRoutines();
