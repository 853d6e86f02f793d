// The eleven lists of items, one per kind, and the number ranges of what
// they hold: the common base of a segment and of a compiled file being
// read. The lists own their items.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"

class ClassDescriptor;
class Data;
class FunctionRecord;
class IndexicalDescriptor;
class InterfaceDescriptor;
class ObjectDescriptor;
class OperationDescriptor;
class PackageDescriptor;
class PatchDescriptor;
class SourceFileItem;
class TypeDescriptor;

class ItemLists {
 public:
  ItemLists() = default;
  virtual ~ItemLists();
  ItemLists(const ItemLists&) = delete;
  ItemLists& operator=(const ItemLists&) = delete;

  // Destroys every item still in the lists.
  void destroyItems();

  uint32_t maxClassNumber = 0;
  uint32_t maxOperationNumber = 0;
  uint32_t maxClassOperationNumber = 0;
  uint32_t maxIntrinsicNumber = 0;
  uint32_t maxObjectNumber = 0;
  uint32_t minObjectNumber = 9000;

  List<FunctionRecord*> functions;
  List<Data*> dataItems;
  List<PackageDescriptor*> packages;
  List<InterfaceDescriptor*> interfaces;
  List<SourceFileItem*> sourceFiles;
  List<ClassDescriptor*> classes;
  List<ObjectDescriptor*> objects;
  List<TypeDescriptor*> types;
  List<OperationDescriptor*> operations;
  List<IndexicalDescriptor*> indexicals;
  List<PatchDescriptor*> patches;
};
