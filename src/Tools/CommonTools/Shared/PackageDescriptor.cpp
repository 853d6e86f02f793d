#include "Tools/CommonTools/Shared/PackageDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {
constexpr uint32_t kEntryRecordBytes = 16;

template <class T>
void forgetSuperseded(NameDictionary<T*>& dictionary) {
  List<const char*> names;
  for (NameDictionaryNode* node = dictionary.firstNode(); node; node = node->next()) {
    T* item = NameDictionary<T*>::valueOf(node);
    if (item && item->isSuperseded()) names.append(node->key);
  }
  ListIterator<const char*> each(names);
  while (!each.atEnd()) dictionary.remove(each.next());
}
}  // namespace

PackageDescriptor::PackageDescriptor(const char* name) { setName(name); }

PackageDescriptor::PackageDescriptor(uint32_t index, RecordCursor& record) : Item(index) { read(record); }

PackageDescriptor::PackageDescriptor(uint32_t index, ReadLater) : Item(index) {}

void PackageDescriptor::read(RecordCursor& record) {
  readName(record);
  external = (record.readByte() & 0x80) != 0;
  uint32_t count = readCount(record, kEntryRecordBytes);
  for (uint32_t i = 0; i < count; ++i) entries.append(makeEntry(record));
}

PackageDescriptor::~PackageDescriptor() { destroyElements(entries); }

PackageEntry* PackageDescriptor::makeEntry(RecordCursor& record) { return new PackageEntry(record); }

void PackageDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  Item::emit(context, web);
  web.emitByte(external ? 0x80 : 0);
  if (getState() != kDefined) {
    web.emitWord(0);
    return;
  }
  web.emitWord(entries.count());
  ListIterator<PackageEntry*> each(entries);
  while (!each.atEnd()) each.next()->emit(web);
}

void PackageDescriptor::resolve(ItemResolver& resolver) {
  ListIterator<PackageEntry*> each(entries);
  while (!each.atEnd()) each.next()->resolve(resolver);
}

void PackageDescriptor::include(ItemIncluder& includer) {
  if (getState() != kDefined) return;
  ListIterator<PackageEntry*> each(entries);
  while (!each.atEnd()) each.next()->include(includer);
}

void PackageDescriptor::addClass(ClassDescriptor* item) { classDictionary.set(item->displayName(), item); }
void PackageDescriptor::addIndexical(IndexicalDescriptor* item) {
  indexicalDictionary.set(item->displayName(), item);
}
void PackageDescriptor::addOperation(OperationDescriptor* item) {
  operationDictionary.set(item->displayName(), item);
}
void PackageDescriptor::addPatch(PatchDescriptor* item) { patchDictionary.set(item->displayName(), item); }

void PackageDescriptor::addImport(PackageEntry* entry) {
  entries.append(entry);
  interfaceDictionary.set(entry->interfaceName(), entry);
}

void PackageDescriptor::registerInterfaceMembers(PackageEntry* entry) {
  InterfaceDescriptor* interface = entry->interface;
  if (!interface) return;
  ListIterator<ClassDescriptor*> classes(interface->classes);
  while (!classes.atEnd()) {
    if (ClassDescriptor* item = classes.next()) {
      classDictionary.set(item->displayName(), item);
      item->entryHook(entry);
    }
  }
  ListIterator<IndexicalDescriptor*> indexicals(interface->indexicals);
  while (!indexicals.atEnd())
    if (IndexicalDescriptor* item = indexicals.next()) indexicalDictionary.set(item->displayName(), item);
  for (List<OperationDescriptor*>* list :
       {&interface->operations, &interface->classOperations, &interface->intrinsics}) {
    ListIterator<OperationDescriptor*> operations(*list);
    while (!operations.atEnd())
      if (OperationDescriptor* item = operations.next()) operationDictionary.set(item->displayName(), item);
  }
}

void PackageDescriptor::registerImportedInterfaces() {
  ListIterator<PackageEntry*> each(entries);
  while (!each.atEnd()) {
    PackageEntry* entry = each.next();
    if (entry->imports()) registerInterfaceMembers(entry);
  }
}

void PackageDescriptor::dropSupersededEntries() {
  List<PackageEntry*> kept;
  ListIterator<PackageEntry*> each(entries);
  while (!each.atEnd()) {
    PackageEntry* entry = each.next();
    if (!entry->isSuperseded()) {
      kept.append(entry);
      continue;
    }
    if (interfaceDictionary.lookup(entry->interfaceName()) == entry) interfaceDictionary.remove(entry->interfaceName());
    delete entry;
  }
  entries.removeAll();
  ListIterator<PackageEntry*> keep(kept);
  while (!keep.atEnd()) entries.append(keep.next());
}

void PackageDescriptor::forgetSupersededItems() {
  forgetSuperseded(classDictionary);
  forgetSuperseded(indexicalDictionary);
  forgetSuperseded(interfaceDictionary);
  forgetSuperseded(objectDictionary);
  forgetSuperseded(operationDictionary);
  forgetSuperseded(patchDictionary);
  forgetSuperseded(typeDictionary);
}
