// The system image as the linker writes it (a relocatable object file whose
// section holds the image): bound by name to the routines this program has
// entered, then placed in the ROM window and named for the boot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The name of the linked image beside the simulator.
inline constexpr const char* kSystemObjectFileName = "System.o";

struct PlacedSystemImage {
  uint32_t boundWords = 0;                    // code words written
  std::vector<std::string> uncalledRoutines;  // entered names the image never calls
};

// Binds the image with NativeCodeTable::RoutineNames(), so every routine
// must have been entered first. Nullopt, with the reason in `error` and the
// ROM window untouched, for a file that cannot be bound or placed.
std::optional<PlacedSystemImage> PlaceSystemObject(const std::vector<uint8_t>& objectFile, std::string& error);
std::optional<PlacedSystemImage> LoadSystemObjectFile(const std::string& path, std::string& error);
