// The booted system image for programs that measure on it: once per
// program the linked image is placed and the simulated device switched on,
// its tick held so that no timer work lands in the timed parts. The target
// names the folder of the built image in TAVEL_SYSTEM_DEFINITIONS_DIR.
#pragma once

#include <string>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace bench {

// Empty once the image is up, or why it could not be.
inline const std::string& BootLinkedImageOnce() {
  static const std::string error = [] {
    SetTickHeld(true);
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    std::string why;
    if (!LoadSystemObjectFile(std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + kSystemObjectFileName, why))
      return "the linked image: " + why;
    PowerOnSimulatedDevice();
    return std::string();
  }();
  return error;
}

}  // namespace bench
