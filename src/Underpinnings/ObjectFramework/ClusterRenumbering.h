// Rewriting the component numbers a cluster's objects hold through a
// component range map while the system runs: indexicals get the image of
// their target, RAM objects the image of their class and of every
// component word their formats name; an object whose class maps to 0 is
// removed from its cluster. Volume integration renumbers the same way over
// its early accessors (Volumes/Renumbering.h); the mapping of one word is
// shared (RenumberComponentSelector).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

// What RenumberComponentSelector knows of the object being walked.
struct RenumberComponentContext {
  const ComponentRangeMap* map;
  bool pristine;  // the object's locator has the pristine generation
};

// A component walk function: the selector becomes its image in the map,
// except that a pristine object keeps a selector the map has no number
// for, and with it every later one (the walk over the object ends).
uint32_t RenumberComponentSelector(WordFormat format, DynamicInterchangeKind kind, uint32_t* selector,
                                   void* context);

// Every component word of the object through the map, written back only
// where it changed (an identity map opens nothing for modification).
void Object_RenumberComponents(RAMReference object, const ComponentRangeMap& map);

// Every indexical and RAM object of the cluster (shadow and pristine
// tables left alone); nothing when the map is the identity.
void BlockCluster_RenumberComponentsInCluster(RAMReference cluster, const ComponentRangeMap& map);
