/*
 * Collects a package's exports by name and turns them into hash table entries. fillExportTable
 * walks the interfaces the package defines; its entries and those of the globals all pass through
 * addPending, which keeps them sorted. Nothing enters the table until build runs, which the base
 * class calls when slots, length or contents are asked for; build then inserts the waiting entries
 * in their sorted order.
 */
#include "Tools/CommonTools/Linker/ExportTableObject.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/NumberAssignment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Crc32.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"

namespace {

constexpr uint32_t kExportEntrySize = 16;
// The table header announces 12 bytes, while the entries list is set to the 16 that
// ExportEntry::emit writes.
constexpr uint32_t kAnnouncedExportEntrySize = 12;

// The export name of a global: "@" and its name. Appended rather than
// written as a literal + string, which GCC 12 at -O3 takes for an
// overlapping copy inside the standard library (-Wrestrict).
std::string GlobalExportName(const char* name) { return std::string("@").append(name); }

// The web's byte order is saved and put back, so that later words keep the heap's order.
void emitBigEndianWord(ByteWeb& web, uint32_t value) {
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  web.emitWord(value);
  web.setBigEndian(order);
}

template <class T>
IndexicalDescriptor* firstMemberOf(const List<T*>& members) {
  // Slots count from 1 and may be null; an empty list, or one with only null slots, gives nullptr.
  for (uint32_t slot = 1; slot <= members.count(); ++slot)
    if (T* member = members.at(slot)) return member;
  return nullptr;
}

}  // namespace

// The hash covers the name without its terminating zero; for a global it includes the "@".
ExportEntry::ExportEntry(const char* name, uint8_t kind, uint32_t nameOffset, uint32_t count, uint32_t value,
                         HeapLocatorDescriptor* reference)
    : DataListEntry(crc32(name, std::strlen(name))),
      kind(kind),
      nameOffset(nameOffset),
      count(count),
      value(value),
      reference(reference) {}

void ExportEntry::emit(DataListObject& list, ByteWeb& web) {
  emitBigEndianWord(web, next);
  // Kind 2 with offset 0x123 gives 0x02000123. The mask keeps the offset out of the kind's byte.
  emitBigEndianWord(web, static_cast<uint32_t>(kind) << 24 | (nameOffset & 0xFFFFFF));
  emitBigEndianWord(web, count);
  if (kind == kExportedIndexicals)
    list.emitEntryReference(web, reference);
  else
    web.emitWord(value);
}

ExportTableObject::ExportTableObject(LinkedPackage* owner, DataListObject* entries, CliqueNameTableObject* names)
    : HashTableObject(owner, RequiredClass::packageExportTable, kAnnouncedExportEntrySize, entries, names),
      names(names) {}

void ExportTableObject::addPending(uint8_t kind, const char* name, uint32_t count, uint32_t value,
                                   HeapLocatorDescriptor* reference) {
  auto entry = std::make_unique<ExportEntry>(name, kind, names->addName(name), count, value, reference);
  // Kind is compared before offset: with (2, 0) and (2, 40) waiting, (1, 40) goes to the front and
  // (2, 16) between them. This order fixes the entries' indexes and their places in a chain.
  auto place = std::lower_bound(pending.begin(), pending.end(), entry,
                                [](const auto& waiting, const auto& added) { return waiting->before(*added); });
  pending.insert(place, std::move(entry));
}

void ExportTableObject::addExportEntry(uint8_t kind, const char* name, uint32_t count, uint32_t value) {
  addPending(kind, name, count, value, nullptr);
}

void ExportTableObject::addExportReference(const char* name, uint32_t count, HeapLocatorDescriptor* object) {
  addPending(kExportedIndexicals, name, count, 0, object);
}

void ExportTableObject::addGlobalExportEntry(uint8_t kind, const char* name, uint32_t count, uint32_t value) {
  addExportEntry(kind, GlobalExportName(name).c_str(), count, value);
}

void ExportTableObject::addGlobalExportReference(const char* name, uint32_t count, HeapLocatorDescriptor* object) {
  addExportReference(GlobalExportName(name).c_str(), count, object);
}

void ExportTableObject::fillExportTable() {
  entriesList().setElementSize(kExportEntrySize);
  forEachItem(owner->entries, [&](PackageEntry* link) {
    InterfaceDescriptor* interface = link->interface;
    if (link->imports() || !interface) return;
    const char* name = link->interfaceName();
    // Empty lists get no entry, so firstNumberOf is asked only about lists with a count.
    if (interface->classes.count())
      addExportEntry(kExportedClasses, name, interface->classes.count(), firstNumberOf(interface->classes));
    if (interface->operations.count())
      addExportEntry(kExportedOperations, name, interface->operations.count(), firstNumberOf(interface->operations));
    if (interface->classOperations.count())
      addExportEntry(kExportedClassOperations, name, interface->classOperations.count(),
                     firstNumberOf(interface->classOperations));
    if (interface->intrinsics.count())
      addExportEntry(kExportedIntrinsics, name, interface->intrinsics.count(), firstNumberOf(interface->intrinsics));
    if (interface->indexicals.count()) {
      // The count takes in null slots, while the reference goes to the first member present.
      IndexicalDescriptor* first = firstMemberOf(interface->indexicals);
      addExportReference(name, interface->indexicals.count(), first ? first->asLinkedIndexical() : nullptr);
    }
  });
}

void ExportTableObject::build() {
  // Five entries waiting at the first build give 8 slots, and later builds keep 8 however many
  // follow; asking for the length early therefore fixes the size early.
  fixSlotCount(static_cast<uint32_t>(pending.size()));
  for (auto& entry : pending) insert(std::move(entry));
  // A repeated build then finds nothing to insert twice.
  pending.clear();
}
