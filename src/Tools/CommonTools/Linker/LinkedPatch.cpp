#include "Tools/CommonTools/Linker/LinkedPatch.h"

#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

uint32_t LinkedPatch::classNumber() const {
  RequiredClass kind = RequiredClass::objectMethodPatch;
  if (patchedOperation) {
    OperationNumberSpace space = numberSpaceOf(patchedOperation->operationKind);
    if (space == OperationNumberSpace::intrinsic)
      kind = RequiredClass::intrinsicMethodPatch;
    else if (space == OperationNumberSpace::classOperation)
      kind = RequiredClass::classMethodPatch;
  }
  DefinedClassDescriptor* patchClass = requiredClass(kind);
  return patchClass ? patchClass->getNumber() : 0;
}
