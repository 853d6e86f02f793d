/*
 * Compiles the set's template here, where the header's extern declaration expects it.
 */
#include "Underpinnings/DataStructures/RangeSet.h"

template class BasicRangeSet<SharedRangeNodes>;
