/*
 * Gives a ROM package cluster, which cannot be written, a writable shadow cluster in the target
 * heap and fills it from the ROM image. AllocateShadowCluster asks the concrete class for the
 * shadow's class and fixed size, then starts InitShadowClusterFields at the most derived level;
 * each level writes its own fields and calls the one below it. ROM words holding references are
 * translated to their fast usable form on the way, while counts and identifiers are copied as they
 * are. Values are read through slowCluster and written through shadowCluster.
 */
#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"

#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

// The last initializer reads shadowCluster, which works because members are initialized in
// declaration order and the header declares shadowCluster before reintegrated. The flag records
// whether a shadow already existed at construction; making one later in AllocateShadowCluster does
// not set it.
IntegrationROMClusterProxy::IntegrationROMClusterProxy(IntegrationROMVolumeProxy* volume, RAMReference cluster,
                                                       uint32_t romReference)
    : IntegrationClusterProxy(volume, cluster),
      clusterROMReference(romReference),
      slowCluster(cluster),
      shadowCluster(volume->FindCorrespondingRAMCluster(cluster)),
      reintegrated(!shadowCluster.IsNil()) {}

IntegrationROMVolumeProxy* IntegrationROMClusterProxy::ROMVolumeProxy() const {
  return static_cast<IntegrationROMVolumeProxy*>(volumeProxy);
}

// Translated anew on each call and not kept, because the result changes once the cluster's pages
// have RAM pages.
RAMReference IntegrationROMClusterProxy::FastCluster() {
  return volumeProxy->EarlyMakeFastUsableReference(EarlyGeneralReference(clusterROMReference));
}

// The two fields name different rosters: sourceRoster gets the ROM volume's own, shadowRoster that
// of the target heap holding the shadow.
void IntegrationROMClusterProxy::UpdateClusterTransientFields() {
  if (shadowCluster.IsNil()) return;
  volumeProxy->EarlyWritePointerField(shadowCluster, BlockClusterFields::sourceRosterOffset,
                                      volumeProxy->GetVolumeRoster());
  volumeProxy->EarlyWritePointerField(shadowCluster, PersistentClusterFields::shadowRosterOffset,
                                      volumeProxy->TargetHeap().VolumeRoster());
}

int32_t IntegrationROMClusterProxy::FindShadowPage(uint32_t romReference) {
  return DirectoryOf(volumeProxy->TargetHeap()).FindShadowPage(shadowCluster, romReference, &shadowPageCache);
}

// Repeated calls return the same shadow. After a failed allocation shadowCluster stays nil, so a
// later call tries again.
RAMReference IntegrationROMClusterProxy::AllocateShadowCluster() {
  if (!shadowCluster.IsNil()) return shadowCluster;
  // The whole ROM object's size, including any extra data after the fixed fields, so that the
  // package level has room to copy that data to the same offsets.
  uint32_t size = EarlyObjectSize(*volumeProxy, slowCluster);
  shadowCluster = volumeProxy->TargetHeap().NewChangesCluster(ShadowClass(), size, FastCluster());
  if (!shadowCluster.IsNil()) InitShadowClusterFields(ShadowFixedSize());
  return shadowCluster;
}

namespace {

// A reference word of the ROM cluster, in its fast usable form.
uint32_t FastWord(IntegrationVolumeProxy& volume, RAMReference rom, uint32_t offset) {
  return volume.EarlyMakeFastUsableReference(EarlyGeneralReference(volume.EarlyReadWordField(rom, offset))).Value();
}

}  // namespace

// The last level of the chain, so the shadow gets its keep flags and page indexes after the more
// derived fields are in place.
void IntegrationROMClusterProxy::InitShadowClusterFields(uint32_t) {
  IntegrationVolumeProxy& volume = *volumeProxy;
  BlockClusterFields shadow(shadowCluster);
  uint8_t romFlags = uint8_t(volume.EarlyReadByteField(slowCluster, BlockClusterFields::flagsOffset));
  // The shadow's flags come from three sources: two bits it already has, two bits from the ROM
  // cluster, and the two keep bits, which are set regardless. Any other bit is cleared.
  uint8_t kept = shadow.Flags() & (BlockClusterFields::kSharedObjectUnshared | BlockClusterFields::kDeleteChanges);
  uint8_t copied = romFlags & (BlockClusterFields::kIsPackageCluster | BlockClusterFields::kIsROMCluster);
  shadow.SetFlags(kept | copied | BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
  IntegrationROMVolumeProxy& rom = *ROMVolumeProxy();
  // A page index of -1 means no page and has to pass through untouched; any other value is a ROM
  // page index that needs translating for the shadow.
  auto translated = [&](uint32_t offset) {
    int32_t page = int32_t(volume.EarlyReadWordField(slowCluster, offset));
    return page == -1 ? -1 : rom.TranslatePageIndex(page);
  };
  int32_t first = translated(BlockClusterFields::firstPageIndexOffset);
  shadow.SetFirstPageIndex(first);
  shadow.SetFirstUncrowdedPageIndex(first);
  shadow.SetLastPageIndex(translated(BlockClusterFields::lastPageIndexOffset));
  // The shadow starts without a name dictionary of its own; the ROM cluster's pristine dictionary
  // and shared objects are reached through the two references written next.
  WriteReferenceField(shadowCluster, BlockClusterFields::nameDictionaryOffset, nilObject);
  for (uint32_t offset : {PersistentClusterFields::pristineNameDictionaryOffset,
                          PersistentClusterFields::pristineSharedObjectsOffset})
    WriteWordField(shadowCluster, offset, FastWord(volume, slowCluster, offset));
}

void IntegrationROMPackageClusterProxy::InitShadowClusterFields(uint32_t fixedSize) {
  IntegrationVolumeProxy& volume = *volumeProxy;
  for (uint32_t offset : {PackageClusterFields::packageDataOffset, PackageClusterFields::packageContentsOffset,
                          PackageClusterFields::exportTableOffset, PackageClusterFields::firstCompiledLocatorOffset})
    WriteWordField(shadowCluster, offset, FastWord(volume, slowCluster, offset));
  // These are identifiers, not references, so they are copied raw; FastWord would treat them as
  // locators and alter them.
  for (uint32_t offset : {PackageClusterFields::uniqueIntegrationID1Offset, PackageClusterFields::uniqueIntegrationID2Offset})
    WriteWordField(shadowCluster, offset, volume.EarlyReadWordField(slowCluster, offset));
  uint32_t flags = ReadByteField(shadowCluster, PackageClusterFields::flagsOffset);
  uint32_t romFlags = volume.EarlyReadByteField(slowCluster, PackageClusterFields::flagsOffset);
  // Only the active bit follows the ROM cluster; the shadow's other package flags stay as they
  // were.
  flags = (flags & ~uint32_t(PackageClusterFields::kActive)) | (romFlags & PackageClusterFields::kActive);
  WriteByteField(shadowCluster, PackageClusterFields::flagsOffset, flags);
  // The extra data (the package's name) at the same offset.
  uint32_t romSize = EarlyObjectSize(volume, slowCluster);
  // fixedSize comes unchanged from the most derived class, so its own fields are not taken for
  // extra data. With a fixed size of 140 and a ROM size of 150, bytes 140 to 149 are copied; equal
  // sizes copy nothing.
  for (uint32_t offset = fixedSize; offset < romSize; ++offset)
    WriteByteField(shadowCluster, offset, volume.EarlyReadByteField(slowCluster, offset));
  IntegrationROMClusterProxy::InitShadowClusterFields(fixedSize);
}
ClassNumber IntegrationROMPackageClusterProxy::ShadowClass() const { return kPackageClusterClass; }
uint32_t IntegrationROMPackageClusterProxy::ShadowFixedSize() const { return PackageClusterFields::size; }

void IntegrationROMCodePackageClusterProxy::InitShadowClusterFields(uint32_t fixedSize) {
  IntegrationVolumeProxy& volume = *volumeProxy;
  uint32_t romCodeFlags = volume.EarlyReadByteField(slowCluster, CodePackageClusterFields::flagsOffset);
  // Replaces the whole flags byte, unlike the package level: every bit except kHasLinkedClasses
  // ends up zero.
  WriteByteField(shadowCluster, CodePackageClusterFields::flagsOffset,
                 romCodeFlags & CodePackageClusterFields::kHasLinkedClasses);
  for (uint32_t offset : {CodePackageClusterFields::codeBufferOffset,
                          CodePackageClusterFields::dataInitializationScriptOffset,
                          CodePackageClusterFields::methodInformationOffset})
    WriteWordField(shadowCluster, offset, FastWord(volume, slowCluster, offset));
  // The counts and bases come from the proxy's componentBases, not from the ROM image, so that
  // array must be loaded before the shadow is made. newBase is not stored here.
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    CodeComponentKind kind = CodeComponentKind(k);
    WriteWordField(shadowCluster, CodePackageClusterFields::CountOffset(kind), componentBases[k].count);
    WriteWordField(shadowCluster, CodePackageClusterFields::Base1Offset(kind), componentBases[k].base1);
    WriteWordField(shadowCluster, CodePackageClusterFields::Base2Offset(kind), componentBases[k].base2);
  }
  IntegrationROMPackageClusterProxy::InitShadowClusterFields(fixedSize);
}
ClassNumber IntegrationROMCodePackageClusterProxy::ShadowClass() const { return kCodePackageClusterClass; }
// Must match ShadowClass: the class shapes the new cluster, while this size tells the package
// level where the extra data begins. An override of one needs the other.
uint32_t IntegrationROMCodePackageClusterProxy::ShadowFixedSize() const { return CodePackageClusterFields::size; }

// Copies the main ROM's count for each component kind, raw since counts need no translation, then
// lets the code package level do the rest.
void IntegrationSystemPackageClusterProxy::InitShadowClusterFields(uint32_t fixedSize) {
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    uint32_t offset = SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind(k));
    WriteWordField(shadowCluster, offset, volumeProxy->EarlyReadWordField(slowCluster, offset));
  }
  IntegrationROMCodePackageClusterProxy::InitShadowClusterFields(fixedSize);
}
ClassNumber IntegrationSystemPackageClusterProxy::ShadowClass() const { return kSystemPackageClusterClass; }
uint32_t IntegrationSystemPackageClusterProxy::ShadowFixedSize() const { return SystemPackageClusterFields::size; }
