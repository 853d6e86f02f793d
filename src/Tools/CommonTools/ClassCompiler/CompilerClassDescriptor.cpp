#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"

#include "Tools/CommonTools/Shared/OperationDescriptor.h"

void CompilerClassDescriptor::collectNoMethodNames() {
  ListIterator<OperationDescriptor*> each(operations);
  while (OperationDescriptor* operation = each.next()) {
    DefinedOperationDescriptor* definition = operation->asDefinedOperationDescriptor();
    if (definition && (definition->definitionFlags & kNoMethod)) noMethodNames.add(operation->displayName(), operation);
  }
  noMethodNamesCollected = true;
}

CompilerClassDescriptor* compilerClassOf(ClassDescriptor* item) {
  DefinedClassDescriptor* definition = item ? item->asDefinedClassDescriptor() : nullptr;
  if (!definition || !definition->secondQuery()) return nullptr;
  return static_cast<CompilerClassDescriptor*>(definition);
}
