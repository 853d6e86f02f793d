#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/World.h"

RAMReference Object_DirectID(RAMReference object) {
  if (!IsReadableReference(object)) return nilObject;
  return Locator::Of(object).DirectIDIfIndirect();
}

RAMReference Object_ShallowDirectID(RAMReference object) {
  if (!IsReadableReference(object)) return nilObject;
  Locator locator = Locator::Of(object);
  uint32_t flags = locator.FlagsAndClass();
  switch (Locator::KindOf(flags)) {
    case Locator::kIndirect:
      return RAMReference(locator.Data());
    case Locator::kIndirectSlow: {
      uint32_t target = locator.Data();
      if ((target & 0x80000000u) != 0)
        return MakeROMReferenceUsable(locator.GetAddress(), ROMReference(target));
      return RAMReference(target);
    }
    default:
      return object;
  }
}

bool Object_HasObject(uint32_t value) {
  if (!IsReadableReference(value)) return false;
  return Locator::Of(RAMReference(value)).IndirectHasObject();
}

bool Object_IsIndexical(RAMReference object) {
  if (!IsReadableReference(object)) return false;
  return Locator::Of(object).Kind() == Locator::kIndirect;
}

RAMReference Object_SetIndexical(RAMReference indexical, RAMReference newTarget) {
  if (indexical.IsNil()) {
    if constexpr (kSimulatorBuild) DebugWarning("SetIndexical called on nilObject");
    return nilObject;
  }
  RAMReference oldTarget = Object_ShallowDirectID(indexical);
  if (oldTarget == indexical || !IsUsableReference(indexical)) {
    if constexpr (kSimulatorBuild) DebugWarning("SetIndexical called on a non-indexical");
    return nilObject;
  }
  // An indexical never leads to itself.
  uint32_t hops = 0;
  for (RAMReference step = newTarget; IsUsableReference(step) && hops <= kMaxIndexicalChain; ++hops) {
    if (step == indexical) {
      if constexpr (kSimulatorBuild) DebugWarning("trying to make a recursive indexical");
      return oldTarget;
    }
    Locator locator = Locator::Of(step);
    if (locator.Kind() != Locator::kIndirect) break;
    step = RAMReference(locator.Data());
  }
  Object_SetIndexicalRaw(indexical, newTarget);
  // Moving the observation from the old target to the new one, when the
  // indexical is observed, comes with observing and notices.
  return oldTarget;
}

void Object_SetIndexicalRaw(RAMReference indexical, RAMReference value) {
  Locator locator = Locator::Of(indexical);
  // A committed or pristine indexical is first shadowed by its cluster, as
  // any write through the hitch is, so that the saved binding survives the
  // change. A cluster that made no shadow leaves it committed: then the
  // saved binding must not change and nothing is stored.
  if (Locator::IsShadowedGeneration(locator.FlagsAndClass()) &&
      HandleWriteHitch(indexical) == Locator::actionDontWrite)
    return;
  if constexpr (kSimulatorBuild) {
    if (IsUsableReference(value)) {
      Locator target = Locator::Of(value);
      if (!target.ReadHitch() && target.Kind() == Locator::kFastDispatchedRAM &&
          CommonHeader::OfData(target.BlockPointer()).Ephemeral())
        DebugWarning("can't store ephemeral reference");
    }
  }
  locator.SetData(value.Value());
}
