// Giving a package's references to other packages' components their real
// numbers: while a package is closed, what it imports is stored under the
// numbers its volume's import table records (imaginary ones where nothing
// supplied the clique when the volume came in). Once the cliques are
// exported, those numbers are mapped onto the exports' and every object of
// the package is renumbered.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kResolveImaginaryComponentNumbersOperation{0x1261};

// The map from the numbers the package's volume stores its imports under to
// the numbers the main dynamic interchange table's exports give them; only
// the indices an export reaches are mapped. With `full`, every component
// that already has its real number (the package's own, every package
// cluster's locator, every active package's components) maps onto itself,
// so that no import range laid over it can move it.
ComponentRangeMap ImaginaryComponentNumbersMap(RAMReference package, bool full);

// Renumbers the package's objects through that map. Answers 2 when an
// object of the package's original shared-object table was shadowed by it,
// else 1 when one of its current shared-object table was, else 0; a
// non-zero answer commits every change, and 2 also gives the originals the
// new class numbers and runs the housekeepers on the package's heap.
uint32_t PackageCluster_ResolveImaginaryComponentNumbers(RAMReference package, bool full);
