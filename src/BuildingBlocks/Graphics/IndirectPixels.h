// IndirectPixels (class 1220, a Pixels): pixel storage that records what
// changed. Its one field, dirty, is the union of the raster boxes opened for
// modification since the last PendingRefresh; (0, 0, 0, 0) means nothing
// is pending. The mirrored screen reads it to know what to copy.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kIndirectPixelsClass{1220};

class IndirectPixelsFields : public RecordView {
 public:
  static constexpr RecordField<uint16_t, 4> dirtyOffset{0};
  static constexpr uint32_t size = 8;
  static_assert(RecordFieldsFit(size, dirtyOffset));
  using RecordView::RecordView;

  PixelBox Dirty() const {
    auto at = [this](uint32_t i) { return int16_t(Halfword(dirtyOffset.At(i))); };
    return {at(0), at(1), at(2), at(3)};
  }
  void SetDirty(const PixelBox& box) const {
    SetHalfword(dirtyOffset.At(0), uint16_t(box.left));
    SetHalfword(dirtyOffset.At(1), uint16_t(box.top));
    SetHalfword(dirtyOffset.At(2), uint16_t(box.right));
    SetHalfword(dirtyOffset.At(3), uint16_t(box.bottom));
  }
};

// Grows dirty by the box (nil: everything; empty: nothing), then answers
// as Pixels does.
void IndirectPixels_ModifyPixels(RAMReference self, const PixelBox* box, RAMReference* buffer, uint32_t* offset);
// Clears the extra data the creation sized.
void IndirectPixels_Init(RAMReference self, const NewPixelsParameters* parameters);
// Answers dirty and clears it.
void IndirectPixels_PendingRefresh(RAMReference self, PixelBox* out);

std::span<const SystemMethod> IndirectPixelsOperations();
void InstallIndirectPixelsRoutines();
