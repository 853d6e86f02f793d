/*
 * Loads the simulator's system image from a linked object file: the file is read whole, its code
 * words are bound by name to the routines entered in NativeCodeTable, and the bound segment is
 * placed for the boot. Both entry points return nullopt with a reason in `error`, and the path is
 * added to it only where a file was named.
 */
#include "Environments/Windows/SystemObjectFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform/Host/SystemImageBinding.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

std::optional<PlacedSystemImage> PlaceSystemObject(const std::vector<uint8_t>& objectFile, std::string& error) {
  const std::map<std::string, CodeWord>& names = NativeCodeTable::RoutineNames();
  Host::SystemImageBinding bound =
      Host::BindSystemImage(objectFile, std::map<std::string, uint32_t>(names.begin(), names.end()));
  if (!bound.error.empty()) {
    error = bound.error;
    return std::nullopt;
  }
  // Placing comes last, so a binding error returns before this call is made.
  if (!PlaceSystemImageSegment(bound.segment, bound.symbols, error)) return std::nullopt;
  return PlacedSystemImage{bound.boundWords, std::move(bound.uncalledRoutines)};
}

std::optional<PlacedSystemImage> LoadSystemObjectFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<PlacedSystemImage> placed = PlaceSystemObject(bytes, error);
  if (!placed) error = path + ": " + error;
  return placed;
}
