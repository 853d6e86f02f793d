// Absorbing a compiled file into a segment: the file's stored positions
// become its own items, each item is compared with the segment's item of
// the same kind and name and one of the two is superseded by the kind's
// rule, the file's items join the segment's lists, and every reference to
// a superseded item is turned to its survivor before the superseded items
// are destroyed.
#pragma once

#include "Tools/CommonTools/Shared/List.h"

class Data;
class FunctionRecord;
class ItemLists;
class ItemResolver;
class MulticodeFile;
class PackageDescriptor;
class Segment;

class SegmentAbsorber {
 public:
  explicit SegmentAbsorber(Segment& segment) : segment(segment) {}

  void absorb(MulticodeFile& file);

 private:
  // Every kind but packages, function records and data items, whose
  // merges follow rules of their own.
  template <class T>
  void merge(T* item);
  void mergePackage(PackageDescriptor* item);
  void mergeFunction(FunctionRecord* item);
  void mergeDataItems(List<Data*>& fileItems);
  // The file's items as coming from it, when the segment keeps no source
  // files of its own.
  void recordSourceFile(MulticodeFile& file);
  void mergeAll(MulticodeFile& file);
  void takeOver(MulticodeFile& file);
  void purgeSuperseded();

  Segment& segment;
};

// Lets every item of the lists resolve its references with the resolver.
void resolveItems(ItemResolver& resolver, ItemLists& lists);
