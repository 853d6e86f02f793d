// A code package that carries a host library, built by hand as the kit
// would write it: the code buffer (a zero word, then the library's image),
// the method information naming the library's symbols, and a
// data-initialisation script for the globals. The host-library handler's
// tests and the package-code benchmark build theirs with it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"

namespace library_code_package {

using Bytes = std::vector<uint8_t>;

inline Bytes LibraryImage(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Method information: the count, per symbol its index and name offset,
// then the names.
inline Bytes MethodInformation(const std::vector<std::string>& names) {
  Bytes bytes;
  auto put = [&](uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(word >> shift));
  };
  put(uint32_t(names.size()));
  uint32_t offset = 0;
  for (uint32_t i = 0; i < names.size(); ++i) {
    put(i + 1);
    put(offset);
    offset += uint32_t(names[i].size()) + 1;
  }
  for (const std::string& name : names) {
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
  }
  return bytes;
}

// The package's buffers, each a plain object of `bufferClass` in `cluster`.
struct Buffers {
  ClusterWorld& world;
  RAMReference cluster;
  ClassNumber bufferClass;
  RAMReference package;

  RAMReference NewBuffer(const Bytes& bytes) const {
    RAMReference buffer = world.AddObject(cluster, uint32_t(bytes.size()), bufferClass);
    Board::WriteBytes(Locator::Of(buffer).BlockPointer(), bytes.data(), uint32_t(bytes.size()));
    return buffer;
  }
  // The code buffer: the zero word, then the image.
  void SetCode(const Bytes& image) const {
    Bytes bytes(4, 0);
    bytes.insert(bytes.end(), image.begin(), image.end());
    WriteWordField(package, CodePackageClusterFields::codeBufferOffset, NewBuffer(bytes).Value());
  }
  void SetInformation(const std::vector<std::string>& names) const {
    WriteWordField(package, CodePackageClusterFields::methodInformationOffset, NewBuffer(MethodInformation(names)).Value());
  }
  void SetScript(uint32_t globalsSize, Bytes script) const {
    script.push_back(0x00);
    Bytes bytes = {0, 0, 0, uint8_t(globalsSize), 0, 0, 0, uint8_t(script.size())};
    bytes.insert(bytes.end(), script.begin(), script.end());
    WriteWordField(package, CodePackageClusterFields::dataInitializationScriptOffset, NewBuffer(bytes).Value());
  }
};

// Globals +0 the object dispatch entry ("Dispatchers" 1), +4 100: what the
// library's method that dispatches reads.
inline Bytes DispatcherScript() {
  return {0x1C, 0xF1, 0x06, 11, 'D', 'i', 's', 'p', 'a', 't', 'c', 'h', 'e', 'r', 's', 0x01, 0x01, 0x04,
          0x16, 0x00, 0x00, 0x00, 100};
}

}  // namespace library_code_package
