// Writes the simulator's system image file: the linked image (System.o),
// bound to the routines the simulated device enters, as the simulator's
// loader places it again when System.o is not beside it.
//
//     WriteTavelsimImage <path of System.o> <path of Tavelsim.image>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemImageFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: WriteTavelsimImage <System.o> <image file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "WriteTavelsimImage: %s: cannot be read\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> object((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PrepareSimulatedDevice();
  std::string error;
  const std::optional<SystemImageFile> file = SystemImageFileFromObject(object, error);
  const bool written = file && WriteSystemImageFile(argv[2], *file, error);
  RetireSimulatedDevice();
  if (!written) {
    std::fprintf(stderr, "WriteTavelsimImage: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
