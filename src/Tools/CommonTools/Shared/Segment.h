// The model of one compilation or one link: every item that the tool
// knows, once in the list of its kind, found by name through the
// dictionaries of its package. A compiled file is read into a file of its
// own and then absorbed (SegmentAbsorber); the segment is written as one
// compiled file (SegmentWriter).
//
// The operations named by kind (addClass, lookupClass, includeClass,
// resolveClass, ...) are entry points into one routine per operation,
// written once over the kinds of items (ItemKinds.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Shared/ItemFactory.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class ByteWeb;
class Entity;
class PackageEntry;

class Segment : public ItemFactory, public ItemResolver, public ItemIncluder {
 public:
  Segment() = default;
  ~Segment() override;

  // Registration: the item set last under a name is the one found.
  PackageDescriptor* packageNamed(const char* name) const { return packageDictionary.lookup(name ? name : ""); }
  void addClass(ClassDescriptor* item);
  void addIndexical(IndexicalDescriptor* item);
  void addObject(ObjectDescriptor* item);
  void addOperation(OperationDescriptor* item);
  void addType(TypeDescriptor* item);
  void addPatch(PatchDescriptor* item);
  void addSourceFile(SourceFileItem* item);
  void addFunction(FunctionRecord* item);
  void addPackageEntry(PackageEntry* entry);
  void appendInterface(InterfaceDescriptor* item);
  // Appends a new definition, making its package when needed; the first
  // operation (patch) of a name stays the one found.
  void addNewOperation(OperationDescriptor* item);
  void addNewPatch(PatchDescriptor* item);
  void appendPackage(PackageDescriptor* package);
  // The first package of a name stays the one found.
  void registerName(PackageDescriptor* package);

  // The segment's item of the same kind, package and name, or null.
  ClassDescriptor* lookupClass(ClassDescriptor* item) const;
  IndexicalDescriptor* lookupIndexical(IndexicalDescriptor* item) const;
  ObjectDescriptor* lookupObject(ObjectDescriptor* item) const;
  OperationDescriptor* lookupOperation(OperationDescriptor* item) const;
  TypeDescriptor* lookupType(TypeDescriptor* item) const;
  PatchDescriptor* lookupPatch(PatchDescriptor* item) const;
  PackageDescriptor* lookupPackage(PackageDescriptor* item) const;
  SourceFileItem* lookupSourceFile(SourceFileItem* item) const;
  FunctionRecord* lookupFunction(FunctionRecord* item) const;
  InterfaceDescriptor* lookupInterface(InterfaceDescriptor* item) const;

  // Take the item out of its list and its dictionary (it must be the one
  // found under its name); the item is not destroyed.
  void removeOperation(OperationDescriptor* item);
  void removePatch(PatchDescriptor* item);
  void removePackageEntry(PackageEntry* item);
  void removeInterface(InterfaceDescriptor* item);

  // Number lookups.
  DefinedClassDescriptor* classByNumber(uint32_t number);
  DefinedClassDescriptor* classByRelativeNumber(uint32_t relative);
  uint32_t classNumberOfName(const char* name, const char** packageName = nullptr);
  uint32_t relativeClassNumberOfName(const char* name, const char** packageName = nullptr);
  uint32_t operationNumberOfName(const char* name, const char** packageName = nullptr,
                                 const char** kindName = nullptr);
  OperationDescriptor* operationByNumber(uint32_t number);
  ObjectDescriptor* objectByNumber(uint32_t number);
  uint32_t getFirstOwnClassNumber();
  // The number indexes describe the lists as they were when built: a tool
  // that changes the lists or the numbers drops them.
  void dropNumberIndexes();

  // Loading and absorbing.
  void loadCompiledFile() override;
  void absorb(MulticodeFile& file) override;

  // Inclusion (ItemIncluder): makes sure the segment has the item or one of
  // its name; an item missing is appended to its list.
  void includePackage(PackageDescriptor* item) override;
  void includeClass(ClassDescriptor* item) override;
  void includeObject(ObjectDescriptor* item) override;
  void includeType(TypeDescriptor* item) override;
  void includePatch(PatchDescriptor* item) override;
  void includeIndexical(IndexicalDescriptor* item) override;
  void includeOperation(OperationDescriptor* item) override;
  void includeSourceFile(SourceFileItem* item) override;
  void includeInterface(InterfaceDescriptor* item) override;
  // Every item that including took from state 0 back to index and state 0;
  // answers whether the package was made by including, to stand for a
  // missing one (and is then no longer counted as such).
  void forgetInclusions();
  bool takeMadePackage(PackageDescriptor* package);

  // Writing.
  void prepareLink(void* argument);
  void EmitMulticode(std::FILE* stream, const FilePath& outputPath);
  // The bytes of the compiled file (what EmitMulticode writes, whatever
  // the error flag).
  std::unique_ptr<ByteWeb> buildMulticode(const FilePath& outputPath);

  // ItemResolver: superseded items go to their survivors.
  PatchDescriptor* resolvePatch(PatchDescriptor* item, uint32_t position) override;
  TypeDescriptor* resolveType(TypeDescriptor* item, uint32_t position) override;
  PackageDescriptor* resolvePackage(PackageDescriptor* item, uint32_t position) override;
  DefinedOperationDescriptor* resolveDefinedOperation(DefinedOperationDescriptor* item, uint32_t position) override;
  OperationDescriptor* resolveOperation(OperationDescriptor* item, uint32_t position) override;
  ObjectDescriptor* resolveObject(ObjectDescriptor* item, uint32_t position) override;
  InterfaceDescriptor* resolveInterface(InterfaceDescriptor* item, uint32_t position) override;
  IndexicalDescriptor* resolveIndexical(IndexicalDescriptor* item, uint32_t position) override;
  DefinedClassDescriptor* resolveDefinedClass(DefinedClassDescriptor* item, uint32_t position) override;
  SourceFileItem* resolveSourceFile(SourceFileItem* item, uint32_t position) override;
  FieldDescriptor* resolveField(DefinedClassDescriptor* owner, FieldDescriptor* item, uint32_t position) override;
  ClassDescriptor* resolveClass(ClassDescriptor* item, uint32_t position) override;

  NameDictionary<PackageDescriptor*> packageDictionary;
  NameDictionary<FunctionRecord*> functionDictionary;
  NameDictionary<InterfaceDescriptor*> interfaceDictionary;

 private:
  template <class T>
  void includeItem(T* item);
  template <class T>
  void addNewItem(T* item);
  template <class T>
  void removeItem(T* item, const char* condition);
  void buildClassNumberIndex();

  std::vector<DefinedClassDescriptor*> classNumberIndex;  // by class number, built on first use
  bool classNumberIndexBuilt = false;
  uint32_t firstOwnClassNumber = 0;
  bool operationNumberBaseFound = false;
  uint32_t operationNumberBase = 0;
  std::vector<ObjectDescriptor*> objectNumberIndex;  // from objectIndexLow, built on first use
  bool objectNumberIndexBuilt = false;
  uint32_t objectIndexLow = 0;
  uint32_t objectIndexHigh = 0;
  // Packages made while including, to stand for missing ones.
  List<PackageDescriptor*> madePackages;
  // Every item that including took from state 0, in the lists or not, so
  // that none keeps the index of one writing for the next.
  List<Entity*> includedItems;
};
