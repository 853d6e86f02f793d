// The model of one compilation or one link: every item that the tool
// knows, once in the list of its kind, found by name through the
// dictionaries of its package. A compiled file is read into a file of its
// own and then absorbed; the segment is written as one compiled file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/ItemFactory.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class ByteWeb;
class Entity;
class PackageEntry;

class Segment : public ItemFactory, public ItemResolver {
 public:
  Segment() = default;
  ~Segment() override;

  // Lookup and registration by kind.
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
  void registerName(PackageDescriptor* package);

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

  // Loading and absorbing.
  void loadCompiledFile() override;
  void absorb(MulticodeFile& file) override;

  // Inclusion: makes sure the segment has the item or one of its name.
  void includePackage(PackageDescriptor* item);
  void includeClass(ClassDescriptor* item);
  void includeObject(ObjectDescriptor* item);
  void includeType(TypeDescriptor* item);
  void includePatch(PatchDescriptor* item);
  void includeIndexical(IndexicalDescriptor* item);
  void includeOperation(OperationDescriptor* item);
  void includeSourceFile(SourceFileItem* item);
  void includeInterface(InterfaceDescriptor* item);

  // Writing.
  void prepareLink(void* argument);
  void EmitMulticode(std::FILE* stream, const FilePath& outputPath);
  // The bytes of the compiled file (what EmitMulticode writes, whatever
  // the error flag).
  ByteWeb* buildMulticode(const FilePath& outputPath);
  ByteWeb* currentWeb() const { return web; }
  const FilePath* currentOutputPath() const { return outputPath; }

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
  // Merge rules, one per kind, for an item of a file being absorbed.
  void mergePackage(PackageDescriptor* item);
  void mergeClass(ClassDescriptor* item);
  void mergeType(TypeDescriptor* item);
  void mergeOperation(OperationDescriptor* item);
  void mergePatch(PatchDescriptor* item);
  void mergeFunction(FunctionRecord* item);
  void mergeIndexical(IndexicalDescriptor* item);
  void mergeInterface(InterfaceDescriptor* item);
  void mergeObject(ObjectDescriptor* item);
  void mergeSourceFile(SourceFileItem* item);
  void mergeDataItems(List<Data*>& fileItems);

  void resolveAll(ItemResolver& resolver, ItemLists& lists);
  void renumber();
  void resetAll(ItemLists& lists);
  void includeDependencies();
  void purgeSuperseded();
  void writeSections(ByteWeb& out);
  void buildClassNumberIndex();
  template <class T, class Lookup, class Append>
  void includeItem(T* item, Lookup lookup, Append append);

  DefinedClassDescriptor** classNumberIndex = nullptr;
  uint32_t classNumberIndexSize = 0;
  uint32_t firstOwnClassNumber = 0;
  bool operationNumberBaseFound = false;
  uint32_t operationNumberBase = 0;
  ObjectDescriptor** objectNumberIndex = nullptr;
  uint32_t objectIndexLow = 0;
  uint32_t objectIndexHigh = 0;
  ByteWeb* web = nullptr;
  const FilePath* outputPath = nullptr;
  uint16_t sectionCount = 0;
  // Packages made while including, to stand for missing ones.
  List<PackageDescriptor*> madePackages;
  // Every item that including took from state 0, in the lists or not, so
  // that none keeps the index of this writing for the next.
  List<Entity*> includedItems;
};
