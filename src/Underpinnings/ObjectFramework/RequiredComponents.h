// Whether the objects of a cluster need components of a set, as the store
// asks while it integrates a volume: some objects only hold a component
// (a reference, a class number) and can do without it, while for others
// (class records, package clusters, shadow tables, clusters) a missing
// component breaks the object itself.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

enum ComponentRequiredResult : uint32_t { notRequired = 0, requiredInObject = 1, requiredAsHard = 2 };

// Whether objects of the class count every component they hold as hard.
bool TreatComponentsAsHard(ClassNumber classNumber);

class ComponentRangeSet;
class EarlyClassSummaryCache;
class IntegrationVolumeProxy;

// Whether objects of the cluster (a cluster of the volume being integrated)
// hold components of the set: requiredAsHard as soon as one object needs one
// that it cannot do without (an object of a class in the set, or a component
// held by an object of a TreatComponentsAsHard class); requiredInObject when
// only objects that can do without them, or indexicals whose targets are in
// the set, hold them; notRequired otherwise, and for an empty set. An
// object whose class format the cache cannot give holds nothing.
ComponentRequiredResult EarlyClusterRequiresComponentsInSet(IntegrationVolumeProxy& volume,
                                                            const EarlyClassSummaryCache& classCache,
                                                            RAMReference cluster, const ComponentRangeSet& set);
