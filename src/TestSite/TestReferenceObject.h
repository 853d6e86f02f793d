// TestReferenceObject: the memory suite's test object, four references
// with their getters and setters and no behaviour of its own:
// noCopyField, notNoCopyField, destroyedNoCopyField and
// destroyedNotNoCopyField.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

#define TAVEL_GENERATED_HEADER "TestReferenceObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestReferenceObjectClass = TestReferenceObject_;  // provisional
