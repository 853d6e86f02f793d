#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"

#include <algorithm>

#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

// Where fresh ranges are taken: numbers from 1, references among the usable
// RAM ones from 0xC (the keys of 0xC and 0x7FFFFFFC).
constexpr uint32_t kFirstFreshNumber = 1;
constexpr uint32_t kLastFreshNumber = 0x7FFFFFFF;
constexpr uint32_t kFirstFreshReferenceKey = 0x80000001;
constexpr uint32_t kLastFreshReferenceKey = 0x8FFFFFFF;
constexpr uint32_t kLocatorSize = 8;

// The first locator meeting an address and how many meet [address, address + size).
struct LocatorRun {
  uint32_t first;
  uint32_t count;
};

LocatorRun LocatorsCovering(uint32_t address, uint32_t size) {
  uint32_t offset = address & (kLocatorSize - 1);
  // No bytes meet no locator, wherever the address lies.
  uint32_t count = size == 0 ? 0 : uint32_t((uint64_t(size) + offset + kLocatorSize - 1) / kLocatorSize);
  return {address - offset + kLocatorReferenceOffset, count};
}

struct KindWalk {
  ComponentKindRangeFunction function;
  void* parameters;
  DynamicInterchangeKind kind;
};

uint8_t PassKind(uint32_t begin, uint32_t end, void* walk) {
  auto* self = static_cast<KindWalk*>(walk);
  return self->function(self->kind, begin, end, self->parameters);
}

}  // namespace

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  return this->KindSet(kind - 1).AddRange(key, CountWithinKind(kind, key, count));
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::AddAddressRange(uint32_t address, uint32_t size) {
  LocatorRun run = LocatorsCovering(address, size);
  return AddRange(dkLocator, run.first, run.count);
}

template <class KindSets>
void BasicComponentRangeSet<KindSets>::RemoveRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) {
  if (!IsComponentKind(kind)) return;
  uint32_t key = ComponentKey(kind, first);
  this->KindSet(kind - 1).RemoveRange(key, CountWithinKind(kind, key, count));
}

template <class KindSets>
void BasicComponentRangeSet<KindSets>::Merge(const BasicComponentRangeSet& other) {
  for (uint32_t i = 0; i < kComponentKindCount; ++i) this->KindSet(i).Merge(other.KindSet(i));
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::TestRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  return this->KindSet(kind - 1).TestRange(key, CountWithinKind(kind, key, count));
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::TestAddressRange(uint32_t address, uint32_t size) const {
  LocatorRun run = LocatorsCovering(address, size);
  return TestRange(dkLocator, run.first, run.count);
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::empty() const {
  for (uint32_t i = 0; i < kComponentKindCount; ++i)
    if (!this->KindSet(i).empty()) return false;
  return true;
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::EachRangeIn(DynamicInterchangeKind kind, uint32_t begin, uint32_t end,
                                                   RangeFunction member, void* memberParameters, RangeFunction gap,
                                                   void* gapParameters) const {
  if (!IsComponentKind(kind) || !WalkBoundsAgree(kind, begin, end)) return false;
  const auto& set = this->KindSet(kind - 1);
  if (kind != dkLocator) return set.EachRangeIn(begin, end, member, memberParameters, gap, gapParameters);
  ReferenceRangeWalk members{member, memberParameters};
  ReferenceRangeWalk gaps{gap, gapParameters};
  return set.EachRangeIn(ReferenceKey(begin), ReferenceKey(end), members.TreeFunction(), &members,
                         gaps.TreeFunction(), &gaps);
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::EachRange(DynamicInterchangeKind kind, RangeFunction member,
                                                 void* memberParameters, RangeFunction gap,
                                                 void* gapParameters) const {
  if (!IsComponentKind(kind)) return false;
  if (this->KindSet(kind - 1).empty()) return true;
  if (kind == dkLocator) return EachLocatorForm(member, memberParameters, gap, gapParameters);
  return EachRangeIn(kind, 0, 0xFFFFFFFF, member, memberParameters, gap, gapParameters);
}

// One walk per form of reference, from the first reference of the form (its
// low bits) to the last (8 below it, modulo 2^32).
template <class KindSets>
bool BasicComponentRangeSet<KindSets>::EachLocatorForm(RangeFunction member, void* memberParameters,
                                                       RangeFunction gap, void* gapParameters) const {
  for (uint32_t form = 0; form <= referenceKindM; ++form)
    if (!EachRangeIn(dkLocator, form, form - kLocatorSize, member, memberParameters, gap, gapParameters))
      return false;
  return true;
}

template <class KindSets>
bool BasicComponentRangeSet<KindSets>::EachRangeForEveryKind(KindRangeFunction member, void* memberParameters,
                                                             RangeFunction gap, void* gapParameters) const {
  for (uint8_t kind = dkLocator; kind <= dkIntrinsic; ++kind) {
    KindWalk walk{member, memberParameters, DynamicInterchangeKind(kind)};
    if (!EachRange(walk.kind, member ? &PassKind : nullptr, &walk, gap, gapParameters)) return false;
  }
  return true;
}

template <class KindSets>
uint32_t BasicComponentRangeSet<KindSets>::AddNewRange(DynamicInterchangeKind kind, uint32_t count,
                                                       uint8_t lgAlignment) {
  uint32_t key = FindFreeKeys(kind, count, lgAlignment);
  this->KindSet(kind - 1).AddRange(key, count);
  return ComponentOfKey(kind, key);
}

template <class KindSets>
uint32_t BasicComponentRangeSet<KindSets>::AddNewAddressRange(uint32_t size, uint8_t lgAlignment) {
  uint32_t count = uint32_t((uint64_t(size) + kLocatorSize - 1) / kLocatorSize);
  uint32_t key = FindFreeKeys(dkLocator, count, lgAlignment);
  uint32_t begin = ReferenceOfKey(key) - kLocatorReferenceOffset;
  uint64_t alignmentMask = (uint64_t(1) << std::min<uint32_t>(lgAlignment, 32)) - 1;
  TAVEL_CHECK_TEXT((begin & alignmentMask) == 0, "(begin & (1<<lgAlignment)-1) == 0");
  // The reservation is made in every build; only its check is the simulator's.
  bool overlapped = this->KindSet(dkLocator - 1).AddRange(key, count);
  TAVEL_CHECK_TEXT(!overlapped, "(AddRange(kind, begin, count)) == (0)");
  return begin;
}

template <class KindSets>
uint32_t BasicComponentRangeSet<KindSets>::FindFreeKeys(DynamicInterchangeKind kind, uint32_t count,
                                                        uint8_t lgAlignment) const {
  if (!IsComponentKind(kind)) Fail(iCannotIntegrateVolume);
  bool references = kind == dkLocator;
  uint32_t low = references ? kFirstFreshReferenceKey : kFirstFreshNumber;
  uint32_t high = references ? kLastFreshReferenceKey : kLastFreshNumber;
  // Keys of references count locators, 8 bytes each.
  uint8_t power = !references ? lgAlignment : lgAlignment < 3 ? 0 : uint8_t(lgAlignment - 3);
  uint32_t start = 0;
  if (!this->KindSet(kind - 1).FindEmptyRange(low, high, count, power, start)) Fail(iCannotIntegrateVolume);
  return start;
}

void NativeComponentRangeSet::Initialize() const {
  for (uint32_t i = 0; i < kComponentKindCount; ++i) KindSet(i).Initialize();
}

void NativeComponentRangeSet::clear() const {
  for (uint32_t i = 0; i < kComponentKindCount; ++i) KindSet(i).clear();
}

template class BasicComponentRangeSet<ComponentKindSets>;
template class BasicComponentRangeSet<NativeComponentKindSets>;
