/*
 * Builds the root object of a debug package: one name buffer and several lists whose elements are
 * offsets into it or references to records. The constructor creates the parts and enters the
 * operation names; addClass and addItemName then append in call order, and emitContents writes the
 * dates and a reference to each part. The parts are handed to debug.keep, and this object refers
 * to them by plain pointer.
 */
#include "Tools/CommonTools/Linker/DebugContentsObject.h"

#include <cstdio>

#include "Tools/CommonTools/Linker/BufferObject.h"
#include "Tools/CommonTools/Linker/DebugPackage.h"
#include "Tools/CommonTools/Linker/DebugPackageRecords.h"
#include "Tools/CommonTools/Linker/IntegerListObject.h"
#include "Tools/CommonTools/Linker/LinkClock.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/ShortIntegerListObject.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The 1-based position of the number in the range, 0 outside it.
uint32_t positionIn(const NumberRange& range, uint32_t number) {
  // In a range from 10 to 14, number 12 has position 3. The empty range is tested first because
  // its bounds mean nothing.
  if (range.count() == 0 || number < range.first || number > range.last) return 0;
  return number - range.first + 1;
}

}  // namespace

DebugContentsObject::DebugContentsObject(DebugPackage& debug, const uint16_t* title, LinkedPackage& described)
    : SpecialObject(&debug, RequiredClass::debugPackageContents, "Main.contents", false),
      debug(debug),
      described(described) {
  if (title) setText(title);
  // The buffer refers to nameList itself, so names added after this point are still written.
  namesBuffer = debug.keep(std::make_unique<BufferObject>(&debug, nullptr, nameList));
  classList = debug.keep(std::make_unique<ObjectListObject>(&debug, RequiredClass::objectList, nullptr));
  itemNames = debug.keep(std::make_unique<IntegerListObject>(&debug, nullptr, 0));
  // Sized up front by the range, since operations are placed by their number and not in the order
  // they are met.
  operationNames =
      debug.keep(std::make_unique<IntegerListObject>(&debug, nullptr, described.operationRange.count()));
  classOperationNames =
      debug.keep(std::make_unique<IntegerListObject>(&debug, nullptr, described.classOperationRange.count()));
  intrinsicNames =
      debug.keep(std::make_unique<IntegerListObject>(&debug, nullptr, described.intrinsicRange.count()));
  flaggedClasses = debug.keep(std::make_unique<ShortIntegerListObject>(&debug, nullptr, described));
  uint32_t operationBits = described.operationRange.count();
  mayFail = debug.keep(
      std::make_unique<BufferObject>(&debug, nullptr, operationBits + described.classOperationRange.count()));

  for (OperationDescriptor* operation : described.operations) {
    uint32_t number = operation->getNumber();
    // Each operation's name enters the buffer, whatever its number space; the switch only chooses
    // which list holds the offset.
    uint32_t offset = nameList.addName(operation->displayName());
    switch (numberSpaceOf(operation->operationKind)) {
      case OperationNumberSpace::intrinsic:
        intrinsicNames->setElement(positionIn(described.intrinsicRange, number), offset);
        break;
      case OperationNumberSpace::classOperation:
        classOperationNames->setElement(positionIn(described.classOperationRange, number), offset);
        break;
      case OperationNumberSpace::operation: {
        operationNames->setElement(positionIn(described.operationRange, number), offset);
        DefinedOperationDescriptor* defined = operation->asDefinedOperationDescriptor();
        uint32_t position = positionIn(described.operationRange, number);
        // Bits count from 0 while positions count from 1. The position test keeps a number outside
        // the range from wrapping around to a huge bit index.
        if (defined && (defined->definitionFlags & kMayFail) && position) mayFail->setBit(position - 1);
        break;
      }
    }
  }
}

DebugContentsObject::~DebugContentsObject() = default;

// Appends one element per call, so the order of calls fixes the class positions. A null class
// still takes its place with a null reference, which keeps later positions right.
void DebugContentsObject::addClass(LinkedClass* linked) {
  if (!linked) {
    classList->addElement(ItemReference{kObjectTarget, nullptr});
    return;
  }
  if (toolRun().progressEnabled) std::printf("class: %s\n", linked->displayName());
  uint32_t nameOffset = nameList.addName(linked->displayName());
  // Stays null for a class without fields, so no empty list is created and the class record gets a
  // null list.
  ObjectListObject* fieldList = nullptr;
  if (linked->fields.count() != 0) {
    fieldList = debug.keep(std::make_unique<ObjectListObject>(&debug, RequiredClass::objectList, nullptr));
    forEachItem(linked->fields, [&](FieldDescriptor* field) {
      if (toolRun().progressEnabled) std::printf("field: %s\n", field->displayName());
      // The field's name offset is taken as the record is made, and the record joins the list in
      // field order.
      auto* record = debug.keep(
          std::make_unique<DebugFieldRecord>(&debug, nameList.addName(field->displayName()), field->typeKind()));
      fieldList->addElement(ItemReference{kObjectTarget, record});
    });
  }
  auto* record = debug.keep(std::make_unique<DebugClassRecord>(&debug, nameOffset, fieldList));
  classList->addElement(ItemReference{kObjectTarget, record});
}

void DebugContentsObject::addItemName(const char* name) {
  // A null or empty name appends 0, so the item still takes up its position in the list.
  itemNames->appendElement(name && *name ? nameList.addName(name) : 0);
}

void DebugContentsObject::emitContents(LinkerSegment&, ByteWeb& web) {
  // The clock is read once, so both date pairs written below are identical.
  LinkDate now = linkDateNow();
  for (int pair = 0; pair < 2; ++pair) {
    web.emitWord(now.day);
    web.emitWord(now.milliseconds);
  }
  web.emitWord(0);
  web.emitWord(0);
  // The order of this list is the order of the reference slots in the object, so moving an entry
  // changes the layout.
  for (SpecialObject* part : std::initializer_list<SpecialObject*>{
           namesBuffer, classList, itemNames, operationNames, classOperationNames, intrinsicNames, flaggedClasses,
           mayFail})
    emitReferenceSlot(web, part);
}
