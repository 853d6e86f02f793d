// Turns the references stored in items into the items to keep. A compiled
// file being read maps 1-based positions to its own items; a segment maps a
// superseded item to the survivor of the same kind, package and name. Each
// operation gets both the stored item and the position read from a record
// (0 once resolved); a null reference stays null.
#pragma once

#include <cstdint>

class ClassDescriptor;
class DefinedClassDescriptor;
class DefinedOperationDescriptor;
class FieldDescriptor;
class IndexicalDescriptor;
class InterfaceDescriptor;
class ObjectDescriptor;
class OperationDescriptor;
class PackageDescriptor;
class PatchDescriptor;
class SourceFileItem;
class TypeDescriptor;

class ItemResolver {
 public:
  virtual ~ItemResolver() = default;
  virtual PatchDescriptor* resolvePatch(PatchDescriptor* item, uint32_t position) = 0;
  virtual TypeDescriptor* resolveType(TypeDescriptor* item, uint32_t position) = 0;
  virtual PackageDescriptor* resolvePackage(PackageDescriptor* item, uint32_t position) = 0;
  // The operation's full definition, null for a reference.
  virtual DefinedOperationDescriptor* resolveDefinedOperation(DefinedOperationDescriptor* item,
                                                              uint32_t position) = 0;
  virtual OperationDescriptor* resolveOperation(OperationDescriptor* item, uint32_t position) = 0;
  virtual ObjectDescriptor* resolveObject(ObjectDescriptor* item, uint32_t position) = 0;
  virtual InterfaceDescriptor* resolveInterface(InterfaceDescriptor* item, uint32_t position) = 0;
  virtual IndexicalDescriptor* resolveIndexical(IndexicalDescriptor* item, uint32_t position) = 0;
  // The class's full definition, null for a reference.
  virtual DefinedClassDescriptor* resolveDefinedClass(DefinedClassDescriptor* item, uint32_t position) = 0;
  virtual SourceFileItem* resolveSourceFile(SourceFileItem* item, uint32_t position) = 0;
  // A position in the owning class's own field table.
  virtual FieldDescriptor* resolveField(DefinedClassDescriptor* owner, FieldDescriptor* item,
                                        uint32_t position) = 0;
  virtual ClassDescriptor* resolveClass(ClassDescriptor* item, uint32_t position) = 0;
};

// A reference field read from a record: the position until resolved.
template <class T, class Resolve>
void resolveReference(T*& item, uint32_t& position, Resolve resolve) {
  item = resolve(item, position);
  position = 0;
}
