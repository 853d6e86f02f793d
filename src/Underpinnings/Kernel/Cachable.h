// Cachable (class 790): the superclass of values a keyed cache holds. Its
// one field, cachableCacheEntry, is the index of the value's entry in its
// cache (0 when not cached); a copy is never in the cache, so Copying
// clears the field before the inherited Copying.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Cachable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCachableClass{790};

inline constexpr OperationNumber kCachableCacheEntryOperation{0x27f};
inline constexpr OperationNumber kSetCachableCacheEntryOperation{0x280};
inline constexpr OperationNumber kCopyingOperation{0x10dd};

// The mixin's word where a class lays it out first (as Path does). Anywhere
// else it is read and written through its accessors.
class CachableFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> cacheEntryOffset{_Cachable_cachableCacheEntry_fixedOffset_};
  static constexpr uint32_t size = _Cachable_leafSize_;

  using RecordView::RecordView;

  uint32_t CacheEntry() const { return Word(cacheEntryOffset); }
  void SetCacheEntry(uint32_t index) const { SetWord(cacheEntryOffset, index); }
};

static_assert(RecordFieldsFit(CachableFields::size, CachableFields::cacheEntryOffset) &&
              CachableFields::cacheEntryOffset == 0 && CachableFields::size == 4);

// The system's cache of shapes, which owns cached paths (nil until the
// keyed cache exists).
extern RAMReference iShapeCache;

void Cachable_Copying(RAMReference self);

void InstallCachableRoutines();
