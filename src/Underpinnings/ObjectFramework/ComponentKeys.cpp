#include "Underpinnings/ObjectFramework/ComponentKeys.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

bool IsComponentKind(DynamicInterchangeKind kind) {
  bool known = kind >= dkLocator && kind <= dkIntrinsic;
  TAVEL_CHECK_TEXT(known, "kind>=dkLocator && kind<=dkIntrinsic");
  return known;
}

uint32_t CountWithinKind(DynamicInterchangeKind kind, uint32_t firstKey, uint32_t count) {
  uint32_t lastKey = kind == dkLocator ? (firstKey | kReferenceFormKeyBits) : 0xFFFFFFFF;
  uint64_t room = uint64_t(lastKey - firstKey) + 1;
  bool fits = count <= room;
  TAVEL_CHECK_TEXT(fits, "range of components runs past the last one of its kind");
  return fits ? count : uint32_t(room);
}

uint32_t MappedCountWithinKind(DynamicInterchangeKind kind, uint32_t firstKey, uint32_t targetKey,
                               uint32_t count) {
  return CountWithinKind(kind, targetKey, CountWithinKind(kind, firstKey, count));
}

bool WalkBoundsAgree(DynamicInterchangeKind kind, uint32_t begin, uint32_t end) {
  bool agree = kind != dkLocator || ((begin ^ end) & referenceKindM) == 0;
  TAVEL_CHECK_TEXT(agree, "(((uint)begin ^ (uint)end) & referenceKindM) == 0");
  return agree;
}

uint8_t ReferenceRangeWalk::Pass(uint32_t beginKey, uint32_t endKey, void* walk) {
  auto* self = static_cast<ReferenceRangeWalk*>(walk);
  return self->function(ReferenceOfKey(beginKey), ReferenceOfKey(endKey), self->parameters);
}

uint8_t ReferenceMappedWalk::Pass(uint32_t beginKey, uint32_t endKey, uint32_t value, void* walk) {
  auto* self = static_cast<ReferenceMappedWalk*>(walk);
  uint32_t passed = self->valueIsReference ? ReferenceOfKey(value) : value;
  return self->function(ReferenceOfKey(beginKey), ReferenceOfKey(endKey), passed, self->parameters);
}
