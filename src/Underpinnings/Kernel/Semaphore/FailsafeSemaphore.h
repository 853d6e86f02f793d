// FailsafeSemaphore (class 431, a Semaphore): released by itself when the
// actor that holds it dies.
//
// Fixed fields, after Semaphore's:
//   +4 actor   the actor holding the semaphore, nil while it is free
//
// Every failsafe semaphore is in the non-owning list iFailsafeSemaphores
// from Init to Finalize.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kFailsafeSemaphoreClass{431};
inline constexpr ClassOperationNumber kReleaseFailsafeClassOperation{0x2c};

class FailsafeSemaphoreFields : public SemaphoreFields {
 public:
  static constexpr RecordField<uint32_t> actorOffset{_FailsafeSemaphore_actor_fixedOffset_};
  static constexpr uint32_t size = _FailsafeSemaphore_fixedOffset_ + _FailsafeSemaphore_leafSize_;
  static_assert(RecordFieldsFit(size, releaseCountOffset, actorOffset) && actorOffset == SemaphoreFields::size &&
                actorOffset.End() == size && size == 8);

  using SemaphoreFields::SemaphoreFields;

  RAMReference Holder() const { return RAMReference(Word(actorOffset)); }
  void SetHolder(RAMReference actor) const { SetWord(actorOffset, actor.Value()); }
};
inline constexpr uint32_t kFailsafeSemaphoreFixedWords = FailsafeSemaphoreFields::size / 4;

extern RAMReference iFailsafeSemaphores;

RAMReference FailsafeSemaphore_Actor(RAMReference self);

// The inherited access, then the running actor holds it.
void FailsafeSemaphore_Access(RAMReference self);
// Nobody holds it; the inherited release; then a RunNext so that the actor
// woken gets its turn. Answers the actor woken.
RAMReference FailsafeSemaphore_Release(RAMReference self);
// parameters: Semaphore's (a host pointer to the count, or none).
void FailsafeSemaphore_Init(RAMReference self, ArgumentWord parameters);
void FailsafeSemaphore_Finalize(RAMReference self);
// A new list of failsafe semaphores (at every boot).
void FailsafeSemaphore_ReinitializeClass();
// Releases every failsafe semaphore the actor holds (it is being
// finalised). The release does not yield: it runs while the actor is
// buried, inside a switch.
void FailsafeSemaphore_ReleaseFailsafe(RAMReference actor);

void InstallFailsafeSemaphoreRoutines();
