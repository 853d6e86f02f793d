/*
 * Turns the regions of protectionRegions into break triples of the monitor. EnableHardwareAttempt
 * first builds the descriptors with BreakDescriptorFor; only when they fit does it free the
 * system's triples and pass each descriptor to Program, which takes a triple for it.
 * ProtectionTriplesAvailable counts the triples already held as available because that release
 * comes before the programming.
 */
#include "Runtime/Protection/ProtectionHardware.h"

#include "monitor/OstraLowLevel.h"

BreakDescriptor BreakDescriptorFor(const ProtectionRegion& region) {
  uint32_t enable = kBreakTripleOn;
  if (region.flags & kRegionWatchesReads) enable |= kBreakMatchesReads;
  if (region.flags & kRegionWatchesWrites) enable |= kBreakMatchesWrites;
  if (!(region.flags & kRegionWithoutRangeCondition)) enable |= kBreakRangeCondition;
  if (region.flags & kRegionWatchesFetches) enable |= kBreakMatchesFetches;
  // The length rounded up to whole words, less one: the address bits below
  // it take no part in the comparison.
  uint32_t mask = uint32_t(((uint64_t(region.length) + 3) & ~uint64_t(3)) - 1);
  // A length of 6 is rounded to 8 and gives mask 7.
  return BreakDescriptor{region.base.Value(), enable, mask};
}

uint32_t ProtectionTriplesAvailable() { return OstraBreakpointCount() + OstraBreakpointsHeldBy(kBreakOwnerSystem); }

namespace {

void Program(const BreakDescriptor& descriptor) {
  int32_t index = GetOstraBreakpoint();
  if (index < 0) return;  // cannot happen: no more descriptors than triples
  BreakTriple triple = OstraBreakpointModule::Triple(uint32_t(index));
  triple.SetBreakAddress(descriptor.address);
  triple.SetMask(descriptor.mask);
  triple.SetEnable(descriptor.enable);
}

}  // namespace

bool EnableHardwareAttempt(uint32_t attempt) {
  uint32_t available = ProtectionTriplesAvailable();
  BreakDescriptor descriptors[kMaxProtectionRegions] = {};
  uint32_t count = 0;
  uint32_t optionalLeftOut = 0;
  for (uint32_t slot = 0; slot < protectionRegions.count; ++slot) {
    const ProtectionRegion& region = protectionRegions.regions[slot];
    if ((region.flags & kRegionOptional) && optionalLeftOut < attempt) {
      ++optionalLeftOut;
      continue;
    }
    descriptors[count++] = BreakDescriptorFor(region);
    // Tested after the count has grown, so one triple must stay over: with 4 available a third
    // region passes and a fourth fails. Nothing has been released yet, so a failed attempt leaves
    // the earlier triples programmed.
    if (count >= available) return false;
  }
  ReleaseProtectionTriples();
  for (uint32_t i = count; i > 0; --i) Program(descriptors[i - 1]);
  return true;
}

void ReleaseProtectionTriples() { ReleaseOstraBreakpoint(-1); }
