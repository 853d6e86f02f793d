/*
 * Writes the three-word block that describes a method patch in a package. The block's class
 * follows from the number space of the patched operation, and the patch's name is given as a
 * position in the package's external function names.
 */
#include "Tools/CommonTools/Linker/LinkedPatch.h"

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

uint32_t LinkedPatch::classNumber() const {
  // Stays the choice for any other number space and also when no patched operation is set.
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

uint32_t LinkedPatch::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  if (linkSettings().buildingSystem) fatalError("!buildingSystem");
  uint32_t length = emitBlockHeader(segment, web, context);
  ByteWebPosition start;
  web.markPosition(start);
  LinkedPackage* owner = package ? package->asLinkedPackage() : nullptr;
  if (!owner) fatalError("internal error: patch %s has no package record", displayName());
  web.emitWord(patchedClass ? patchedClass->getNumber() : 0);
  // This call changes the package: emitting the same patch twice would list its name twice and
  // give the second block a different position.
  web.emitWord(owner->appendExternalFunctionName(displayName()));
  web.emitWord(patchedOperation ? patchedOperation->getNumber() : 0);
  checkWrittenLength(web, start, length, "patch");
  return length;
}
