// Whether the objects of a cluster need components of a set, as the store
// asks while it integrates a volume: some objects only hold a component
// (a reference, a class number) and can do without it, while for others
// (class records, package clusters, shadow tables, clusters) a missing
// component breaks the object itself.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

enum ComponentRequiredResult : uint32_t { notRequired = 0, requiredInObject = 1, requiredAsHard = 2 };

// Whether objects of the class count every component they hold as hard.
bool TreatComponentsAsHard(ClassNumber classNumber);
