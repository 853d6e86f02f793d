/*
 * Carries a package's interface between its record and lists of item pointers. Reading fills lists
 * of positions, resolve turns them into the items, and emit and include then walk the item lists.
 * The order of the five lists is part of the record's format, so the reading constructor and emit
 * must change together. A slot's place in its list is its published index, so slots must not be
 * dropped or reordered.
 */
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"

#include <cstring>
#include <initializer_list>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"

namespace {
// Null stays null, so an interface without a text owns nothing to free.
char* copyText(const char* text) {
  if (!text) return nullptr;
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}
}  // namespace

InterfaceDescriptor::InterfaceDescriptor(const char* name, const char* text) : messageText(copyText(text)) {
  setName(name);
}

InterfaceDescriptor::InterfaceDescriptor(uint32_t index, RecordCursor& record) : Item(index) {
  readName(record);
  messageText = record.readText();
  readReferenceList(record, classes, classPositions);
  readReferenceList(record, indexicals, indexicalPositions);
  readReferenceList(record, operations, operationPositions);
  readReferenceList(record, classOperations, classOperationPositions);
  readReferenceList(record, intrinsics, intrinsicPositions);
}

// Only the text is released here; the listed items are not deleted.
InterfaceDescriptor::~InterfaceDescriptor() { delete[] messageText; }

void InterfaceDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  // Writes the name, which the reading constructor takes first.
  Item::emit(context, web);
  emitText(web, messageText);
  emitReferenceList(web, classes);
  emitReferenceList(web, indexicals);
  emitReferenceList(web, operations);
  emitReferenceList(web, classOperations);
  emitReferenceList(web, intrinsics);
}

void InterfaceDescriptor::resolve(ItemResolver& resolver) {
  // Each list is resolved with its own positions and the resolver call for its kind of item.
  resolveReferenceList(classes, classPositions,
                       [&](ClassDescriptor* item, uint32_t at) { return resolver.resolveClass(item, at); });
  resolveReferenceList(indexicals, indexicalPositions,
                       [&](IndexicalDescriptor* item, uint32_t at) { return resolver.resolveIndexical(item, at); });
  // The last three lists all hold operations, so they share one lookup.
  auto operation = [&](OperationDescriptor* item, uint32_t at) { return resolver.resolveOperation(item, at); };
  resolveReferenceList(operations, operationPositions, operation);
  resolveReferenceList(classOperations, classOperationPositions, operation);
  resolveReferenceList(intrinsics, intrinsicPositions, operation);
}

void InterfaceDescriptor::include(ItemIncluder& includer) {
  // Slots are passed on as they are, empty ones included.
  ListIterator<ClassDescriptor*> eachClass(classes);
  while (!eachClass.atEnd()) includer.includeClass(eachClass.next());
  ListIterator<IndexicalDescriptor*> eachIndexical(indexicals);
  while (!eachIndexical.atEnd()) includer.includeIndexical(eachIndexical.next());
  for (List<OperationDescriptor*>* list : {&operations, &classOperations, &intrinsics}) {
    ListIterator<OperationDescriptor*> each(*list);
    while (!each.atEnd()) includer.includeOperation(each.next());
  }
}
