// NonRelocatablePixels (class 26): pixel storage in a locked buffer that
// never moves, so that a drawing needs no object-runtime call to reach it.
// Its two fields are the buffer's address (nil before Init and after
// Finalize) and its byte count. Made transient, near its owner.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kNonRelocatablePixelsClass{26};

// The fields of NonRelocatablePixels and of ScreenPixels.
class FixedPixelsFields : public RecordView {
 public:
  static constexpr RecordField<Address> pixelAddressOffset{0};
  static constexpr RecordField<uint32_t> pixelByteCountOffset{4};
  static constexpr uint32_t size = 8;
  static_assert(RecordFieldsFit(size, pixelAddressOffset, pixelByteCountOffset));
  using RecordView::RecordView;

  Address PixelAddress() const { return AddressAt(pixelAddressOffset); }
  uint32_t PixelByteCount() const { return Word(pixelByteCountOffset); }
  void Set(Address address, uint32_t byteCount) const {
    SetAddressAt(pixelAddressOffset, address);
    SetWord(pixelByteCountOffset, byteCount);
  }
};

// The storage's fields, read and written (through the object runtime's
// flavors).
FixedPixelsFields ReadFixedPixelsFields(RAMReference storage);
void SetFixedPixelsFields(RAMReference storage, Address address, uint32_t byteCount);

// (nil, the buffer's address).
void NonRelocatablePixels_ReadPixels(RAMReference self, const PixelBox* box, RAMReference* buffer, uint32_t* offset);
// A new locked buffer of `size` bytes (contents not kept) replaces the old
// one. The new buffer is had first: when memory runs out the failure
// propagates and the old buffer stays recorded and alive.
void NonRelocatablePixels_ResizePixelBuffer(RAMReference self, uint32_t size);
void NonRelocatablePixels_Init(RAMReference self, const NewPixelsParameters* parameters);
void NonRelocatablePixels_Finalize(RAMReference self);

std::span<const SystemMethod> NonRelocatablePixelsOperations();
std::span<const SystemMethod> NonRelocatablePixelsClassOperations();
void InstallNonRelocatablePixelsRoutines();
