// ObjectMap (0x200): renumbers the components an object holds through a
// component range map, and forgets its raw pointers, which mean nothing
// once the object is moved to another numbering.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class ComponentRangeMap;

inline constexpr IntrinsicNumber kObjectMapIntrinsic{0x200};

// Every non-zero component word (of the fixed part and of the extra runs)
// becomes the map's image of it for its kind, written back in the word's
// own bits; every pointer word becomes nil. Fails with iBadObjectFormat
// when the object is smaller than its fixed format or its extra format does
// not fit it, before anything is written. Nil and references without an
// object are left alone.
void Object_ObjectMap(RAMReference object, const ComponentRangeMap& map);
