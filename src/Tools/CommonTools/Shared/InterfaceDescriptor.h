// The published face of a package: its classes, indexicals, operations,
// class operations and intrinsics, each at a fixed index (an empty slot is
// null).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"

class ClassDescriptor;
class IndexicalDescriptor;
class ItemResolver;
class OperationDescriptor;

class InterfaceDescriptor : public Item {
 public:
  InterfaceDescriptor(const char* name, const char* messageText);
  // Interface record: name, text, then the five reference lists.
  InterfaceDescriptor(uint32_t index, RecordCursor& record);
  ~InterfaceDescriptor() override;

  void emit(const EmitContext& context, ByteWeb& web) override;
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);

  char* messageText = nullptr;  // owned
  List<ClassDescriptor*> classes;
  List<IndexicalDescriptor*> indexicals;
  List<OperationDescriptor*> operations;
  List<OperationDescriptor*> classOperations;
  List<OperationDescriptor*> intrinsics;

 private:
  List<uint32_t> classPositions;
  List<uint32_t> indexicalPositions;
  List<uint32_t> operationPositions;
  List<uint32_t> classOperationPositions;
  List<uint32_t> intrinsicPositions;
};
