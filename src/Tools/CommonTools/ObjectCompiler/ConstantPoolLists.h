// The sub-lists of a constant pool instance: its values are not fields but
// constants, filed by kind into one list instance per kind (objects,
// integers, operation, intrinsic, class and class operation numbers), each
// referred to from its own word of the pool. The values must come kind by
// kind in that order; a list is finished when the next kind begins.
#pragma once

#include <cstdint>
#include <string>

class InstanceImage;
class ObjectCompiler;
class ObjectConstruction;

class ConstantPoolLists {
 public:
  // Value kinds of the sub-lists (the field type kinds of their elements).
  enum : uint32_t {
    kObjectKind = 1,
    kIntegerKind = 16,
    kOperationKind = 3,
    kIntrinsicKind = 20,
    kClassKind = 13,
    kClassOperationKind = 19
  };

  ConstantPoolLists(ObjectCompiler* compilation, const std::string& poolTag, InstanceImage& poolImage);
  // Finishes the open sub-list.
  ~ConstantPoolLists();
  ConstantPoolLists(const ConstantPoolLists&) = delete;
  ConstantPoolLists& operator=(const ConstantPoolLists&) = delete;

  // The sub-list that takes the next value of the kind, its place named;
  // null when the value is to be dropped (reported).
  ObjectConstruction* listFor(uint32_t kind);
  // Ends the value given to the list listFor answered.
  void valueDone();
  void finish();

 private:
  ObjectCompiler* compilation;
  std::string poolTag;
  InstanceImage& poolImage;
  ObjectConstruction* open = nullptr;
  int openSlot = -1;
};
