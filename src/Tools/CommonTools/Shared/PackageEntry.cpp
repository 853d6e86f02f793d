#include "Tools/CommonTools/Shared/PackageEntry.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

PackageEntry::PackageEntry(PackageDescriptor* package, uint32_t kind, InterfaceDescriptor* interface,
                           IndexicalDescriptor* messageIndexical)
    : package(package), kind(kind), interface(interface), messageIndexical(messageIndexical) {}

PackageEntry::PackageEntry(RecordCursor& record) {
  packagePosition = record.readWord();
  kind = record.readWord();
  interfacePosition = record.readWord();
  indexicalPosition = record.readWord();
}

PackageEntry::~PackageEntry() { delete[] keptInterfaceName; }

const char* PackageEntry::interfaceName() {
  // Taken once: a dictionary may hold it as its key for as long as the
  // entry lives, whatever becomes of the interface.
  if (keptInterfaceName) return keptInterfaceName;
  if (!interface || !interface->getName()) return "";
  keptInterfaceName = new char[std::strlen(interface->getName()) + 1];
  std::strcpy(keptInterfaceName, interface->getName());
  return keptInterfaceName;
}

void PackageEntry::emit(ByteWeb& web) {
  emitReference(web, package);
  web.emitWord(kind);
  emitReference(web, interface);
  emitReference(web, messageIndexical);
}

void PackageEntry::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  interface = resolver.resolveInterface(interface, interfacePosition);
  messageIndexical = resolver.resolveIndexical(messageIndexical, indexicalPosition);
  packagePosition = interfacePosition = indexicalPosition = 0;
}

void PackageEntry::include(ItemIncluder& includer) {
  if (imports() && interface) {
    ListIterator<ClassDescriptor*> classes(interface->classes);
    while (!classes.atEnd()) {
      ClassDescriptor* item = classes.next();
      if (!item) continue;
      includer.includeClass(item);
      item->setState(kDefined);
    }
    for (List<OperationDescriptor*>* list :
         {&interface->operations, &interface->classOperations, &interface->intrinsics}) {
      ListIterator<OperationDescriptor*> operations(*list);
      while (!operations.atEnd()) {
        OperationDescriptor* item = operations.next();
        if (!item) continue;
        includer.includeOperation(item);
        item->setState(kDefined);
      }
    }
  }
  includer.includeInterface(interface);
  includer.includeIndexical(messageIndexical);
}
