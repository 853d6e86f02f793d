// "Main.contents" of a debug package (class "DebugPackageContents"): the
// link's date and time twice, two zero words, then references to its eight
// parts, each an object of the debug package made with it, in this order:
// the names buffer; the list of class records; the name offset of every
// object, patch and indexical locator of the described package, in locator
// order; the names of its operations, class operations and intrinsics by
// number; its flagged classes; and one bit per operation and class
// operation, set for an ordinary operation defined there that may fail.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialObject.h"
#include "Tools/CommonTools/Linker/StringList.h"

class BufferObject;
class DebugPackage;
class IntegerListObject;
class LinkedClass;
class ObjectListObject;
class ShortIntegerListObject;

class DebugContentsObject : public SpecialObject {
 public:
  // title: the name its block carries, zero-terminated (none in the
  // system image). The parts are appended to the debug package's objects
  // as they are made.
  DebugContentsObject(DebugPackage& debug, const uint16_t* title, LinkedPackage& described);
  ~DebugContentsObject() override;

  // Records the class with its fields (the class step of the described
  // package's layout), or, for none, a null class entry.
  void addClass(LinkedClass* linked);
  // One element of the per-locator name list: the name's offset, 0 for
  // none.
  void addItemName(const char* name);

  uint32_t blockLength() const override { return 56; }
  bool hasReferences() const override { return true; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

  const StringList& names() const { return nameList; }

 private:
  DebugPackage& debug;
  LinkedPackage& described;
  StringList nameList;
  BufferObject* namesBuffer = nullptr;
  ObjectListObject* classList = nullptr;
  IntegerListObject* itemNames = nullptr;
  IntegerListObject* operationNames = nullptr;
  IntegerListObject* classOperationNames = nullptr;
  IntegerListObject* intrinsicNames = nullptr;
  ShortIntegerListObject* flaggedClasses = nullptr;
  BufferObject* mayFail = nullptr;
};
