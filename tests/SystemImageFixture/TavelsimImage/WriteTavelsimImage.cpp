// Writes the simulator's system image file: the fixture's system image laid
// out in the ROM window, as the simulator's loader places it again.
//
//     WriteTavelsimImage <path of Tavelsim.image>
#include <cstdio>
#include <string>

#include "Environments/Windows/SystemImageFile.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: WriteTavelsimImage <image file>\n");
    return 2;
  }
  Board::PowerOnBoard();
  Board::AddressSpace::Clear(Board::kROMImage);
  const SystemImage image;
  SystemImageFile file;
  file.stamp = SystemImageBuildStamp();
  file.volumeStart = image.VolumeStart().Value();
  file.symbols = image.BootSymbols();
  file.volume.resize(image.VolumeSize());
  for (uint32_t i = 0; i < image.VolumeSize(); ++i) file.volume[i] = Board::Load8(image.VolumeStart() + i);
  std::string error;
  if (!WriteSystemImageFile(argv[1], file, error)) {
    std::fprintf(stderr, "WriteTavelsimImage: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
