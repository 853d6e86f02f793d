/*
 * Builds the storage volume cluster with a fixed layout of its own in place of the package layout,
 * and keeps the special objects made for it. The inherited objects list gives their order, while
 * made owns them, so the plain pointers in the list stay valid as long as the cluster does.
 */
#include "Tools/CommonTools/Linker/LinkedVolumeCluster.h"

#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Is ROM cluster, keep, keep after commit.
constexpr uint8_t kVolumeClusterFlags = 0x34;

}  // namespace

LinkedVolumeCluster::LinkedVolumeCluster() : LinkedPackage("StorageVolumeCluster") {}

LinkedVolumeCluster::~LinkedVolumeCluster() = default;

uint32_t LinkedVolumeCluster::classNumber() const {
  DefinedClassDescriptor* cluster = requiredClass(RequiredClass::storageVolumeCluster);
  if (!cluster) fatalError("internal error: %s", "storageVolumeClusterClass");
  return cluster->getNumber();
}

uint32_t LinkedVolumeCluster::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  uint32_t length = emitBlockHeader(segment, web, context);
  ByteWebPosition start;
  web.markPosition(start);
  web.emitByte(kVolumeClusterFlags);
  web.emitZeros(3);
  web.emitWord(0);  // source roster
  web.emitWord(firstLocatorIndex / kLocatorsPerPage);
  web.emitWord((firstLocatorIndex + locatorCount - 1) / kLocatorsPerPage);
  web.emitWord(0xFFFFFFFF);
  // The parts must add up to kLength: 4 bytes of flags, 16 for the four words above, 64 here and 4
  // at the end make 88.
  web.emitZeros(16 * 4);
  web.emitByte(0);
  web.emitZeros(3);
  checkWrittenLength(web, start, length, "storage volume cluster");
  return length;
}

// Passes over LinkedPackage's version, which would look for a contents object and stop without a
// first compiled locator. This block reserves no reference words.
void LinkedVolumeCluster::patchReferences(LinkerSegment& segment) { HeapDescriptor::patchReferences(segment); }

SpecialObject* LinkedVolumeCluster::keepFirst(std::unique_ptr<SpecialObject> object) {
  SpecialObject* kept = object.get();
  // Each call goes to the very front, so of two objects kept first, the later one leads.
  objects.insert(objects.begin(), kept);
  made.push_back(std::move(object));
  return kept;
}

SpecialObject* LinkedVolumeCluster::keepLast(std::unique_ptr<SpecialObject> object) {
  SpecialObject* kept = object.get();
  objects.push_back(kept);
  made.push_back(std::move(object));
  return kept;
}
