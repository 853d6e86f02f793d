// A heap image: the committed memory windows of a booted system saved to a
// file, with the addresses of the globals a debugger reads by name and the
// values of the expressions it asks, for the debugger tests' host to serve
// as a target. All numbers are big-endian:
//
//   "PGHEAPIM"                      8 bytes, the format's name
//   version                         2 bytes, 1
//   byte order of the memory        1 byte, 'B' (big-endian) or 'L'
//   0                               1 byte
//   symbol count, expression count, window count    4 bytes each
//   per symbol and per expression:  name length (2 bytes), the name, value (4)
//   per window:                     start address (4), length (4), the bytes
//
// Windows lie inside the 32-bit space and do not overlap; names are not
// empty and not given twice; nothing follows the last window.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PeerglassHeapImage {
  bool bigEndian = true;
  std::map<std::string, uint32_t> symbols;
  std::map<std::string, uint32_t> expressions;
  std::map<uint32_t, std::vector<uint8_t>> windows;

  std::vector<uint8_t> Encode() const;
  // False with the reason when the bytes are no sound heap image; the
  // image is then left empty.
  static bool Decode(const std::vector<uint8_t>& bytes, PeerglassHeapImage& image, std::string& error);
};

bool WriteHeapImageFile(const std::string& path, const PeerglassHeapImage& image, std::string& error);
bool ReadHeapImageFile(const std::string& path, PeerglassHeapImage& image, std::string& error);
