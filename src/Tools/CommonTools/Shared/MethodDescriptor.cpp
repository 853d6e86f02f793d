/*
 * Takes a method from record to output: the constructor reads bare positions, resolve turns them
 * into item pointers, and emit writes references in the record's order. In each later step
 * accessorKind decides whether the third part is an implementing object or a field.
 */
#include "Tools/CommonTools/Shared/MethodDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

MethodDescriptor::MethodDescriptor(RecordCursor& record) {
  operationPosition = record.readWord();
  accessorKind = record.readWord();
  thirdPosition = record.readWord();
}

void MethodDescriptor::emit(ByteWeb& web) {
  emitReference(web, operation);
  web.emitWord(accessorKind);
  if (accessorKind == kHandWrittenMethod)
    emitReference(web, implementation);
  else
    emitReference(web, field);
}

void MethodDescriptor::resolve(ItemResolver& resolver, DefinedClassDescriptor* owner) {
  operation = resolver.resolveOperation(operation, operationPosition);
  if (accessorKind == kHandWrittenMethod)
    implementation = resolver.resolveObject(implementation, thirdPosition);
  else
    field = resolver.resolveField(owner, field, thirdPosition);
  // Resolve against a MulticodeFile only once: the positions are gone after this, and its
  // resolvers answer null for position 0.
  operationPosition = thirdPosition = 0;
}

void MethodDescriptor::include(ItemIncluder& includer) {
  includer.includeOperation(operation);
  if (accessorKind == kHandWrittenMethod) includer.includeObject(implementation);
}
