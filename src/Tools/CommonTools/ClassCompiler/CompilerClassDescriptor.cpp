/*
 * Picks out operations by flag or by name for the linearisation, and turns a general class item
 * into the compiler's own definition where it is one.
 */
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"

#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

void CompilerClassDescriptor::collectNoMethodNames() {
  ListIterator<OperationDescriptor*> each(operations);
  while (OperationDescriptor* operation = each.next()) {
    DefinedOperationDescriptor* definition = operation->asDefinedOperationDescriptor();
    if (definition && (definition->definitionFlags & kNoMethod)) noMethodNames.add(operation->displayName(), operation);
  }
  // The flag is set here but not tested, so a caller checks it first to avoid entering the names
  // again.
  noMethodNamesCollected = true;
}

List<OperationDescriptor*>& CompilerClassDescriptor::sharedNamedOperations() {
  // Callers receive the cache itself, so a rebuild after a changed count or rewrites value also
  // empties the list they hold.
  if (sharedNamedKnown && operations.count() == sharedNamedFromCount && operations.rewrites() == sharedNamedFromRewrites)
    return sharedNamed;
  sharedNamed.removeAll();
  ListIterator<OperationDescriptor*> each(operations);
  while (OperationDescriptor* operation = each.next())
    if (isSharedOperationName(operation->displayName())) sharedNamed.append(operation);
  sharedNamedKnown = true;
  sharedNamedFromCount = operations.count();
  sharedNamedFromRewrites = operations.rewrites();
  return sharedNamed;
}

CompilerClassDescriptor* compilerClassOf(ClassDescriptor* item) {
  DefinedClassDescriptor* definition = item ? item->asDefinedClassDescriptor() : nullptr;
  // A nonzero secondQuery is the sole ground for the static_cast below.
  if (!definition || !definition->secondQuery()) return nullptr;
  return static_cast<CompilerClassDescriptor*>(definition);
}
