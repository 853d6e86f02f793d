// DataList: a fixed list whose stride is chosen per object and kept in its
// one field, `stride` (bytes per element, unsigned 32-bit, at offset 0).
// Stride is the field's automatic getter; the words of the elements are
// unstructured. Init takes {initialEntries, stride}; without parameters
// the list is one of bytes.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "DataList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDataListClass = DataList_;

// The fixed part: the stride field.
inline constexpr uint32_t kDataListStrideOffset = _DataList_stride_fixedOffset_;
inline constexpr uint32_t kDataListFixedSize = _DataList_fixedOffset_ + _DataList_leafSize_;

// Init's parameter record (its first word is FixedList's).
struct NewDataListParameters {
  uint32_t initialEntries = 0;
  uint32_t stride = 1;
};

// Fails with iCannotUseParameters for a stride of 0, which would make a
// list of nothing that still counts elements.
void DataList_Init(RAMReference self, const NewDataListParameters* parameters);

// The count of a data list in a volume's memory before the dispatcher is on.
uint32_t EarlyDataListCount(EarlyVolumeProxy& volume, RAMReference list);

void InstallDataListRoutines();
