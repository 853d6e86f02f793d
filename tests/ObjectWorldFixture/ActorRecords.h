// Actor records placed in a fixture world, with their try stacks, for tests
// of what runs in an actor until the kernel creates actors itself.
#pragma once

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/Locator.h"

inline RAMReference NewActorRecord(ObjectWorldFixture& world, bool forUser = false, int16_t priority = 0) {
  RAMReference actor = world.NewObject(kActorClass, Actor::fieldsSize);
  RAMReference stack = world.NewObject(ClassNumber(35), kActorExceptionStackSize);
  Actor(actor).SetExceptionStack(Locator::Of(stack).BlockPointer());
  Actor(actor).SetForUser(forUser);
  Actor(actor).SetPriority(priority);
  Actor(actor).SetStatus(kReady);
  return actor;
}
