#include "Environments/Windows/SystemObjectFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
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
  if (bound.segment.size() > Board::kROMImage.size) {
    error = "the system image does not fit the ROM window";
    return std::nullopt;
  }
  const Address base = Board::kROMImage.base;
  std::optional<SystemImageSymbols> symbols = SystemImageSymbolsAt(base, bound.symbols);
  if (!symbols || symbols->multicodeSegment - base >= bound.segment.size()) {
    error = "the system image has no volume (_MulticodeSegment_)";
    return std::nullopt;
  }
  Board::AddressSpace::Clear(Board::kROMImage);
  std::memcpy(Board::HostPointer(base), bound.segment.data(), bound.segment.size());
  SetSystemImageSymbols(*symbols);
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
