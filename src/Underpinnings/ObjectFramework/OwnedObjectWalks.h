// The root class's defaults that walk what an object owns (everything it
// owns that is not shared, the object itself first): whether all of it may
// be deleted, marking all of it deletable or not, telling all of it that it
// arrived, and the size shown for it; and the root's choice comparison and
// info topic.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"


// A shared object may always go (its sharers keep it); otherwise every
// owned object is asked CanDelete (CanDeleteAtWill when atWill), and the
// first refusal answers false.
bool Object_CanDeleteDeep(RAMReference self, bool atWill);
void Object_SetCanDeleteDeep(RAMReference self, bool canDelete);
void Object_SendArrivedToEachReference(RAMReference self, RAMReference sender);
// The flat sizes of everything the object owns, shared objects included.
uint32_t Object_DisplaySize(RAMReference self);
bool Object_IsSameChoice(RAMReference self, RAMReference other);
// The object's help topic, from its package's list of (object, topic)
// pairs; nil outside a package or when the package names none for it.
RAMReference Object_Info(RAMReference self);

void InstallOwnedObjectWalkRoutines();
