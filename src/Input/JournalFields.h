// The reference and word fields of the journal's objects (the playback, the
// stamp, the monitor), read and written through the memory API.
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace journal_fields {

inline Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }
inline RAMReference LoadReference(RAMReference self, uint32_t offset) {
  return RAMReference(Board::Load32(Field(self, offset)));
}
inline void StoreReference(RAMReference self, uint32_t offset, RAMReference value) {
  Board::Store32(Field(self, offset), value.Value());
}

}  // namespace journal_fields
