// The sizes of the blocks the system itself allocates: the logical length
// of every relocatable and non-relocatable block of the main RAM heap, and
// of every block its subheaps (the clusters) hold, after
// a cold boot of the image the build links and the system's run to its
// main loop (the user actor waiting for input), in the heap's order. The
// boot runs in a child process, so that nothing it leaves reaches the
// benchmark that uses the sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RecordedSizes {
  std::vector<uint32_t> sizes;
  std::string error;  // why there are none
};

RecordedSizes RecordSystemAllocationSizes();

}  // namespace bench
