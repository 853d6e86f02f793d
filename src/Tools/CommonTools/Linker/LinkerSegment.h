// The linker's segment: the items of the compiled files it links, made as
// the linker's own records, the state of the link, and the link steps that
// prepare the segment before numbering and output.
//
// Each step takes the name of the package being linked, none for the
// system; the steps run once each, in the order the driver gives.
#pragma once

#include <cstdint>
#include <memory>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Linker/Resolution.h"
#include "Underpinnings/DataStructures/RangeMap.h"

class HeapLocatorDescriptor;
class NativeObjectFile;

class LinkerSegment : public Segment {
 public:
  LinkerSegment() = default;
  // The run's table of required classes points into the segment.
  ~LinkerSegment() override;

  // The items that become image objects are the linker's records.
  std::unique_ptr<DefinedObjectDescriptor> objectDefinitionFromRecord(uint32_t index, RecordCursor& record) override;
  std::unique_ptr<DefinedClassDescriptor> classDefinitionFromRecord(uint32_t index, RecordCursor& record) override;
  std::unique_ptr<DefinedIndexicalDescriptor> indexicalDefinitionFromRecord(uint32_t index,
                                                                            RecordCursor& record) override;
  // A record of the descriptor's name whose class range takes in the
  // descriptor's.
  std::unique_ptr<PackageDescriptor> newEmptyPackage(PackageDescriptor* like) override;
  std::unique_ptr<PackageDescriptor> packageFromRecord(uint32_t index, RecordCursor& record) override;
  std::unique_ptr<PatchDescriptor> patchFromRecord(uint32_t index, RecordCursor& record) override;

  // The preparing steps.
  // The field words of every defined object in the heap byte order.
  void convertObjectsByteOrder(const char* packageName);
  // Gives every object named as a subview its view as the value at offset
  // 0; false (reported) when one is named by two views.
  bool checkSubviews(const char* packageName);
  void findRequiredClasses(const char* packageName);
  // Turns every reference to a superseded item to its survivor.
  void resolveSegmentItems();
  // Gives every object with methods of its own a script class that
  // inherits from its class and takes the methods.
  void makeObjectClasses(const char* packageName);
  void checkMethodFunctions(const char* packageName);
  // Refuses, in a system link, a class too large for its abbreviated record.
  void checkInstanceSizes();
  // Marks what the package's indexicals, contents object and classes
  // reach; reports a package without a contents object and every object
  // left unreached.
  void markLiveItems(const char* packageName);
  // Files every definition, operation and patch with its package record;
  // reports references nothing defines and operations two classes declare.
  void resolveReferences(const char* packageName);
  void clearUsedMarks() { usedMarks.clear(); }
  // "System" (or "Wildcard" for a package) first, then each linked
  // package, its numbers and its tables; stops at the first package that
  // reported an error.
  void assignNumbers(const char* packageName);

  // Patches the field plus offset with a reference to the target's
  // locator (0 without a target), in the current web from the segment's
  // start.
  void writeHeapReference(const ByteWebPosition& field, HeapLocatorDescriptor* target, uint32_t offset, int32_t addend);
  // Patches the field plus offset with the ROM reference of the 1-based
  // locator number.
  void writeROMReference(const ByteWebPosition& field, uint32_t number, uint32_t offset);

  ByteWeb* currentWeb = nullptr;  // the output's web while a writer runs
  // System image: the object file that receives the native methods'
  // relocations.
  NativeObjectFile* objectOutput = nullptr;
  // System image: the volume start; package: the object addressing table.
  ByteWebPosition segmentStart;
  UsedMarks usedMarks;
  // System image: the storage volume cluster, once the image is written.
  std::unique_ptr<PackageDescriptor> storageVolumeCluster;
  // The last indexical number given; the other counters are the loaded
  // maxima of the segment's lists.
  uint32_t maxIndexicalNumber = 0;
  // The hard-coded numbers claimed by interfaces, one map per kind.
  RangeMap classNumberRanges;
  RangeMap operationNumberRanges;
  RangeMap classOperationNumberRanges;
  RangeMap intrinsicNumberRanges;
};
