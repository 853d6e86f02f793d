#include "Underpinnings/DataStructures/RangeMap.h"

template class BasicRangeMap<SharedRangeNodes>;
