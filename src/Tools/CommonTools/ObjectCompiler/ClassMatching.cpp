#include "Tools/CommonTools/ObjectCompiler/ClassMatching.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ClassWalker.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

template <class IsWanted>
bool searchAncestors(DefinedClassDescriptor* item, IsWanted isWanted, int depth) {
  // A cycle in damaged class files ends the search instead of the stack.
  if (!item || depth > ClassWalker::kMaximumLevels) return false;
  if (isWanted(item)) return true;
  for (List<ClassDescriptor*>* list : {&item->inheritsFromList, &item->mixesInWith, &item->inheritsInterfaceFrom}) {
    ListIterator<ClassDescriptor*> each(*list);
    while (ClassDescriptor* ancestor = each.next()) {
      if (isWanted(ancestor)) return true;
      if (searchAncestors(definitionOf(ancestor), isWanted, depth + 1)) return true;
    }
  }
  return false;
}

}  // namespace

const char* packageNameOf(const ClassDescriptor* item) {
  const char* name = item ? item->packageName() : nullptr;
  return name ? name : "";
}

bool isSameClassName(const ClassDescriptor* a, const ClassDescriptor* b) {
  return a && b && std::strcmp(a->displayName(), b->displayName()) == 0;
}

bool isSameClass(const ClassDescriptor* a, const ClassDescriptor* b) {
  if (a == b) return a != nullptr;
  return isSameClassName(a, b) && std::strcmp(packageNameOf(a), packageNameOf(b)) == 0;
}

bool isKindOf(DefinedClassDescriptor* item, const ClassDescriptor* wanted) {
  return searchAncestors(item, [&](const ClassDescriptor* each) { return isSameClass(each, wanted); }, 0);
}

bool isKindOf(DefinedClassDescriptor* item, const char* wantedName) {
  return searchAncestors(
      item, [&](const ClassDescriptor* each) { return std::strcmp(each->displayName(), wantedName) == 0; }, 0);
}

ClassDescriptor* classOfType(TypeDescriptor* type) {
  if (!type || type->kind() != kReferenceType) return nullptr;
  return static_cast<ReferenceTypeDescriptor*>(type)->referencedClass;
}

ClassDescriptor* declaredClassOf(IndexicalDescriptor* indexical) { return indexical ? classOfType(indexical->type) : nullptr; }

OperationDescriptor* findClassMethod(DefinedClassDescriptor* item, const char* operationName) {
  OperationDescriptor* found = nullptr;
  auto named = [&](OperationDescriptor* operation) {
    return operation && std::strcmp(operation->displayName(), operationName) == 0;
  };
  searchAncestors(
      item,
      [&](const ClassDescriptor* each) {
        DefinedClassDescriptor* definition = definitionOf(const_cast<ClassDescriptor*>(each));
        if (!definition) return false;
        ListIterator<MethodDescriptor*> methods(definition->methods);
        while (MethodDescriptor* method = methods.next())
          if (named(method->operation)) found = method->operation;
        ListIterator<OperationDescriptor*> operations(definition->operations);
        while (OperationDescriptor* operation = operations.next())
          if (!found && named(operation)) found = operation;
        return found != nullptr;
      },
      0);
  return found;
}
