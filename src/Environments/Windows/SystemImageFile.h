// The file from which the simulator takes its system image when the linked
// image (System.o) is not beside it: the linked image's read-only data as
// bound to this build's routines, with what the boot must be told of it.
//
// Layout, every word big-endian:
//   0   magic       "TVIM"
//   4   version     2
//   8   build stamp the routine names and code words the image's code
//                   words were bound against (SystemImageBuildStamp)
//   12  volume start (an address of the ROM window)
//   16  volume size
//   20  the multicode segment symbol
//   24  indexical count (kBootIndexicalCount), then that many ROM locators
//   ... the count of the image's other indexicals (at most
//       kMaxImageIndexicals), then for each its name, zero-padded to 48
//       bytes, and its ROM locator
//   ... the volume's bytes
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kSystemImageFileMagic = 0x5456494D;  // "TVIM"
inline constexpr uint32_t kSystemImageFileVersion = 2;
inline constexpr const char* kSystemImageFileName = "Tavelsim.image";

struct SystemImageFile {
  uint32_t stamp = 0;
  uint32_t volumeStart = 0;
  SystemImageSymbols symbols{};
  std::vector<uint8_t> volume;
};

// A digest of the file's version and of every routine name with its code
// word: the bound image's code words are right for a program only when it
// entered the same routines under the same words, so an image bound by
// another build has another stamp.
uint32_t SystemImageBuildStamp(const std::map<std::string, CodeWord>& routines);
// The stamp of the routines this program has entered.
uint32_t SystemImageBuildStamp();

// The file's contents for a linked image (the bytes of System.o), bound to
// the routines this program has entered and laid out at the ROM window's
// start. Nullopt, with the reason in `error`, for an image that cannot be
// bound, does not fit the window or has no volume.
std::optional<SystemImageFile> SystemImageFileFromObject(const std::vector<uint8_t>& objectFile, std::string& error);

std::vector<uint8_t> EncodeSystemImageFile(const SystemImageFile& image);
// Nullopt, with the reason in `error`, for bytes that are not such a file
// (wrong magic or version, cut short, a count that does not fit).
std::optional<SystemImageFile> DecodeSystemImageFile(const std::vector<uint8_t>& bytes, std::string& error);

// Reads the file, checks its stamp against this program's and that the
// volume lies in the ROM window; nullopt with the reason otherwise.
std::optional<SystemImageFile> ReadSystemImageFile(const std::string& path, std::string& error);
// Writes it under a temporary name beside `path`, then renames it into place.
bool WriteSystemImageFile(const std::string& path, const SystemImageFile& image, std::string& error);

// Copies the volume into the ROM window and names the symbols for the boot.
void PlaceSystemImage(const SystemImageFile& image);
