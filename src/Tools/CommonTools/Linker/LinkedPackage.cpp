/*
 * Builds a package's cluster block and later fills in its references. clusterClass picks the kind
 * of cluster from what the package holds, and classNumber, blockLength and emitBlock all follow
 * that choice, so a change to one layout must be made in both the length and the contents.
 * emitBlock reserves a word for each reference and notes its target, and patchReferences writes
 * them afterwards. Locator indexes, number ranges and the special objects must be settled before
 * emitBlock, which copies the numbers and notes the pointers.
 */
#include "Tools/CommonTools/Linker/LinkedPackage.h"

#include <cstring>

#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"

#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedInterfaceLink.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageDataObject.h"
#include "Tools/CommonTools/Linker/StaticObjectNameDictionaryObject.h"
#include "Tools/CommonTools/Linker/ValueTableObject.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

void LinkedPackage::emit(const EmitContext& context, ByteWeb& web) {
  bool linkedHere = buildingPackage() && linkSettings().linkPackageName &&
                    std::strcmp(displayName(), linkSettings().linkPackageName) == 0;
  external = !linkedHere;
  PackageDescriptor::emit(context, web);
}

LinkedPackage::~LinkedPackage() = default;

uint32_t LinkedPackage::appendExternalFunctionName(const char* name) {
  // A null name is kept as an empty string so that it still takes a position. Names are not
  // compared, so appending one twice gives two positions.
  externalFunctionNames.emplace_back(name ? name : "");
  return static_cast<uint32_t>(externalFunctionNames.size());
}

PackageEntry* LinkedPackage::makeEntry(RecordCursor& record) { return new LinkedInterfaceLink(record); }

bool LinkedPackage::isSystemPackage() const { return std::strcmp(displayName(), "System") == 0; }

RequiredClass LinkedPackage::clusterClass() const {
  // The order decides when several cases hold: System comes before everything else, and a package
  // with both patches and classes is a patch cluster.
  if (isSystemPackage()) return RequiredClass::systemPackageCluster;
  if (!patches.empty()) return RequiredClass::patchPackageCluster;
  if (!classes.empty()) return RequiredClass::codePackageCluster;
  return RequiredClass::packageCluster;
}

uint32_t LinkedPackage::classNumber() const {
  DefinedClassDescriptor* cluster = requiredClass(clusterClass());
  if (!cluster) fatalError("internal error: %s", clusterClassCondition(clusterClass()));
  return cluster->getNumber();
}

uint32_t LinkedPackage::blockLength() const {
  uint32_t fixed = kPackageClusterLength;
  switch (clusterClass()) {
    case RequiredClass::systemPackageCluster:
      fixed = kSystemPackageClusterLength;
      break;
    case RequiredClass::patchPackageCluster:
      fixed = kPatchPackageClusterLength;
      break;
    case RequiredClass::codePackageCluster:
      fixed = kCodePackageClusterLength;
      break;
    default:
      break;
  }
  // Adds the name with its ending zero, rounded up to a whole word: 3 characters give (3 + 4) & ~3
  // = 4 bytes, and 4 characters give 8. This matches the name, zero byte and alignment at the end
  // of emitBlock.
  return fixed + ((static_cast<uint32_t>(std::strlen(displayName())) + 4) & ~3u);
}

LinkedObject* LinkedPackage::packageContents() {
  ObjectDescriptor* found = objectDictionary.lookup("Main.contents");
  return found ? found->asLinkedObject() : nullptr;
}

void LinkedPackage::emitReferenceSlot(ByteWeb& web, HeapLocatorDescriptor* target) {
  // The slot joins the list first, so that reserveWord fills in the stored position and not a
  // copy. Slots with a null target are kept too.
  referenceSlots.push_back({ByteWebPosition{}, target});
  web.reserveWord(referenceSlots.back().position);
}

uint32_t LinkedPackage::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  uint32_t length = emitBlockHeader(segment, web, context);
  ByteWebPosition start;
  web.markPosition(start);
  // Without this, a second emission would leave the slots of the first to be patched again.
  referenceSlots.clear();
  bool system = linkSettings().buildingSystem;
  PackageSpecialObjects* special = specialObjects.get();
  auto emitFlags = [&](uint8_t flags) {
    web.emitByte(flags);
    web.emitZeros(3);
  };
  // The block cluster.
  emitFlags(system ? kRomPackageClusterFlags : kPackageClusterFlags);
  web.emitWord(0);
  web.emitWord(firstLocatorIndex / kLocatorsPerPage);
  // The last page is that of the last locator, not of the one after it. Taking 32 locators to a
  // page, a first index of 64 and a count of 32 give 95 / 32 = 2, where 96 / 32 would give 3.
  web.emitWord((firstLocatorIndex + locatorCount - 1) / kLocatorsPerPage);
  web.emitWord(0xFFFFFFFF);
  // The object cluster.
  web.emitZeros(6 * 4);
  // The persistent cluster.
  web.emitZeros(3 * 4);
  emitReferenceSlot(web, special ? special->nameDictionary : nullptr);
  emitReferenceSlot(web, special ? special->valueTable : nullptr);
  web.emitZeros(3 * 4);
  // The package cluster.
  emitFlags(isSystemPackage() ? kActivePackageFlag : 0);
  emitReferenceSlot(web, special ? special->packageData : nullptr);
  // The contents object has a slot of its own because it is looked up only in patchReferences,
  // where its absence is reported.
  web.reserveWord(contentsSlot);
  emitReferenceSlot(web, special ? special->exportTable : nullptr);
  web.emitWord(0);
  web.emitWord(nextClusterNumber());
  emitReferenceSlot(web, firstCompiledLocator);
  RequiredClass cluster = clusterClass();
  // Every cluster but the plain one has this section of 84 bytes: 4 for the flags, 32 zeros, and
  // 12 for each of the four ranges. Patch and system clusters add their own words after it.
  if (cluster != RequiredClass::packageCluster) {
    web.emitByte(system ? kHasLinkedClassesFlag : 0);
    web.emitByte(0);
    web.emitHalfword(0);
    web.emitZeros(8 * 4);
    for (const NumberRange* range : {&classRange, &operationRange, &classOperationRange, &intrinsicRange}) {
      web.emitWord(range->first);
      web.emitWord(0);
      web.emitWord(range->count());
    }
  }
  if (cluster == RequiredClass::patchPackageCluster) {
    emitReferenceSlot(web, special ? special->replacementPatchList : nullptr);
    emitReferenceSlot(web, special ? special->augmentationPatchList : nullptr);
  }
  if (cluster == RequiredClass::systemPackageCluster) {
    // Written as plain numbers and not patched later, so the segment's highest numbers must be
    // final by now.
    web.emitWord(segment.maxClassNumber);
    web.emitWord(segment.maxOperationNumber);
    web.emitWord(segment.maxClassOperationNumber);
    web.emitWord(segment.maxIntrinsicNumber);
  }
  web.emitBytes(displayName(), static_cast<uint32_t>(std::strlen(displayName())));
  web.emitByte(0);
  web.alignWord();
  checkWrittenLength(web, start, length, "package cluster");
  return length;
}

void LinkedPackage::patchReferences(LinkerSegment& segment) {
  HeapDescriptor::patchReferences(segment);
  for (const ReferenceSlot& slot : referenceSlots) segment.writeHeapReference(slot.position, slot.target, 0, 0);
  LinkedObject* contents = packageContents();
  if (!contents) reportError("can not find package contents object for package %s", displayName());
  segment.writeHeapReference(contentsSlot, contents, 0, 0);
  if (!firstCompiledLocator) fatalError("internal error: %s", "firstLocator");
}

void LinkedPackage::completeTables() {
  if (!specialObjects) return;
  std::vector<LinkedObject*> shared;
  // Only objects that carry the flag themselves are collected, in object order; those merely held
  // by a shared object are left out.
  for (LinkedObject* object : objects)
    if (object->objectFlags & kObjectSharesMembers) shared.push_back(object);
  specialObjects->valueTable->fillValueTable(shared);
  specialObjects->exportTable->fillExportTable();
}
