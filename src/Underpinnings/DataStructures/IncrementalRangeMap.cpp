#include "Underpinnings/DataStructures/IncrementalRangeMap.h"

template class BasicRangeMap<SharedIncrementalRangeNodes>;
template class BasicIncrementalRangeMap<SharedIncrementalRangeNodes>;
