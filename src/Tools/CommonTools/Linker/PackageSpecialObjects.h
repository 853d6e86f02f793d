// The special objects every linked package receives, made in this order
// (the order they are laid out in): the pristine lookup table, the text
// heap and the name dictionary of its objects; the value hash table of its
// shared objects, its entries and the shared object list; the package
// data; the export table, its entries and the names they name; the names
// and the indexicals of the interfaces it imports; and, only when the
// segment has patches, the lists of replacing and augmenting patches.
#pragma once

#include <memory>
#include <vector>

class CliqueNameTableObject;
class DataListObject;
class ExportTableObject;
class LinkedPackage;
class ObjectListObject;
class PackageDataObject;
class PristineLookupTableObject;
class SpecialObject;
class StaticObjectNameDictionaryObject;
class TextHeapObject;
class TextObject;
class ValueTableObject;

struct PackageSpecialObjects {
  PackageSpecialObjects();
  ~PackageSpecialObjects();

  PristineLookupTableObject* pristineLookupTable = nullptr;
  TextHeapObject* textHeap = nullptr;
  StaticObjectNameDictionaryObject* nameDictionary = nullptr;
  ValueTableObject* valueTable = nullptr;
  DataListObject* valueEntries = nullptr;
  ObjectListObject* sharedObjectList = nullptr;
  PackageDataObject* packageData = nullptr;
  ExportTableObject* exportTable = nullptr;
  DataListObject* exportEntries = nullptr;
  CliqueNameTableObject* cliqueNameTable = nullptr;
  TextObject* missingImportNames = nullptr;
  ObjectListObject* missingImportIndexicals = nullptr;
  ObjectListObject* replacementPatchList = nullptr;  // none without patches
  ObjectListObject* augmentationPatchList = nullptr;

  // Every one of them, in their order.
  std::vector<std::unique_ptr<SpecialObject>> all;
};

// Makes the package's set; the patch lists only withPatches.
void makeSpecialObjects(LinkedPackage& package, bool withPatches);
