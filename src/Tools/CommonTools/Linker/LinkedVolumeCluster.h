// The storage volume cluster of the system image: the first cluster of the
// heap, of class "StorageVolumeCluster", holding the page directory and
// the list of every cluster. Its block (88 bytes) is its own: the ROM
// cluster flags, its locator pages and zeros.
#pragma once

#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/SpecialObject.h"

class LinkedVolumeCluster : public LinkedPackage {
 public:
  LinkedVolumeCluster();
  ~LinkedVolumeCluster() override;

  uint32_t classNumber() const override;
  uint32_t blockLength() const override { return kLength; }
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  void patchReferences(LinkerSegment& segment) override;

  // Puts the object first or last among the cluster's objects; the
  // cluster keeps it.
  SpecialObject* keepFirst(std::unique_ptr<SpecialObject> object);
  SpecialObject* keepLast(std::unique_ptr<SpecialObject> object);

  static constexpr uint32_t kLength = 88;

 private:
  std::vector<std::unique_ptr<SpecialObject>> made;
};
