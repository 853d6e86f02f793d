// What an item sees of the segment while the segment gets ready to be
// written: a way to make sure the segment holds, or at least knows by name,
// each item that this item refers to. Items call nothing else of the
// segment, so a tool's own descriptors depend on this interface only.
#pragma once

class ClassDescriptor;
class IndexicalDescriptor;
class InterfaceDescriptor;
class ObjectDescriptor;
class OperationDescriptor;
class PackageDescriptor;
class PatchDescriptor;
class SourceFileItem;
class TypeDescriptor;

class ItemIncluder {
 public:
  // Each does nothing for a null item or one already included.
  virtual void includePackage(PackageDescriptor* item) = 0;
  virtual void includeClass(ClassDescriptor* item) = 0;
  virtual void includeObject(ObjectDescriptor* item) = 0;
  virtual void includeType(TypeDescriptor* item) = 0;
  virtual void includePatch(PatchDescriptor* item) = 0;
  virtual void includeIndexical(IndexicalDescriptor* item) = 0;
  virtual void includeOperation(OperationDescriptor* item) = 0;
  virtual void includeSourceFile(SourceFileItem* item) = 0;
  virtual void includeInterface(InterfaceDescriptor* item) = 0;

 protected:
  ~ItemIncluder() = default;
};
