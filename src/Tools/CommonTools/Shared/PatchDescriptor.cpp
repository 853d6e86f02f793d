#include "Tools/CommonTools/Shared/PatchDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

PatchDescriptor::PatchDescriptor(PackageDescriptor* package, const char* name) : package(package) { setName(name); }

PatchDescriptor::PatchDescriptor(uint32_t index, RecordCursor& record) : Item(index) {
  readName(record);
  packagePosition = record.readWord();
  patchKind = record.readWord();
  classPosition = record.readWord();
  operationPosition = record.readWord();
}

void PatchDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  Item::emit(context, web);
  emitReference(web, package);
  web.emitWord(patchKind);
  emitReference(web, patchedClass);
  emitReference(web, patchedOperation);
}

void PatchDescriptor::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  patchedClass = resolver.resolveClass(patchedClass, classPosition);
  patchedOperation = resolver.resolveOperation(patchedOperation, operationPosition);
  packagePosition = classPosition = operationPosition = 0;
}

void PatchDescriptor::include(ItemIncluder& includer) {
  includer.includePackage(package);
  includer.includeClass(patchedClass);
  includer.includeOperation(patchedOperation);
}
