/*
 * Fills an operation descriptor, made in the constructor, with parameters, result type and flags
 * while the declaration is read. The destructor passes it to the class and adds the method record,
 * so everything has to be set before the builder goes away. Flag errors are reported without
 * abandoning the operation.
 */
#include "Tools/CommonTools/ClassCompiler/OperationBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/Assertion.h"

DefinedOperationDescriptor* newClassOperation(ClassBuilder* owner, const char* name, uint32_t kind) {
  auto* operation = new DefinedOperationDescriptor(owner->compiler->ownPackage, kind, name);
  operation->setNumber(owner->operationNumberFor(name));
  if (isSharedOperationName(name)) operation->flags |= kSharedName;
  return operation;
}

OperationBuilder::OperationBuilder(ClassBuilder* owner, const char* name, uint32_t kind)
    : MemberBuilder(owner), operation(newClassOperation(owner, name, kind)) {
  // Failing is the default; the bit also serves as the memory of noFail, which is a repeat once
  // the bit is gone.
  operation->definitionFlags |= kMayFail;
}

void OperationBuilder::addParameter(const char* name, const char* typeName, bool var) {
  operation->parameters.append(new ParameterDescriptor(name, owner->compiler->findOrCreateType(typeName), var));
}

void OperationBuilder::setOptionalParameters() { operation->definitionFlags |= kOptionalParameters; }

void OperationBuilder::setResultType(const char* typeName) {
  TypeDescriptor* type = owner->compiler->findOrCreateType(typeName);
  if (type->isStructured()) {
    reportError("structure type %s can not be return value: use VAR parameter instead", typeName);
    // The result type is left unset, and the operation itself stays in progress.
    return;
  }
  operation->resultType = type;
}

void OperationBuilder::setFlag(const char* name) {
  if (std::strcmp(name, "intrinsic") == 0) {
    // The kind alone could not tell a repeated flag from an operation that was intrinsic from the
    // start, so the flag is remembered separately.
    if (intrinsicGiven) {
      reportError("specified \"intrinsic\" twice");
      return;
    }
    intrinsicGiven = true;
    switch (operation->operationKind) {
      // The new kind still tells where the operation came from, which decides its self argument: a
      // Reference for an operation, a ClassNumber for a class operation.
      case kOperation: operation->operationKind = kOperationMadeIntrinsic; break;
      case kClassOperation: operation->operationKind = kClassOperationMadeIntrinsic; break;
      case kOperationMadeIntrinsic:
      case kClassOperationMadeIntrinsic:
      case kLibraryFunction: reportError("specified intrinsic flag for something that's already intrinsic"); break;
      default: reportError("internal error: illegal type of operation"); break;
    }
  } else if (std::strcmp(name, "noFail") == 0) {
    if (!(operation->definitionFlags & kMayFail)) reportError("specified \"noFail\" twice");
    operation->definitionFlags &= static_cast<uint8_t>(~kMayFail);
  } else if (std::strcmp(name, "noMethod") == 0) {
    // Only reported: the bit is set below all the same, and the destructor then makes no method
    // record.
    if (owner->isConcrete())
      reportError("illegal to give noMethod flag for operation %s in concrete class %s", operation->displayName(),
                  owner->classItem->displayName());
    if (operation->definitionFlags & kNoMethod) reportError("specified \"noMethod\" twice");
    operation->definitionFlags |= kNoMethod;
  } else if (std::strcmp(name, "safe") != 0 && std::strcmp(name, "common") != 0 && std::strcmp(name, "sealed") != 0 &&
             std::strcmp(name, "scriptable") != 0) {
    // The names safe, common, sealed and scriptable are accepted without any effect here.
    reportError("unknown operation flag \"%s\"", name);
  }
}

OperationBuilder::~OperationBuilder() {
  if (abandoned) {
    // The descriptor was not handed to the class, so the builder still owns it.
    delete operation;
    return;
  }
  // Work goes on with the descriptor that addOperation answers, not with the one passed in; null
  // ends it without a method record.
  OperationDescriptor* used = owner->addOperation(operation, false);
  if (!used) return;
  DefinedOperationDescriptor* definition = used->asDefinedOperationDescriptor();
  if (!DATA_STRUCTURE_CHECK(definition != nullptr, "definition != nullptr")) return;
  if (!(definition->definitionFlags & kNoMethod)) owner->classItem->methods.append(new MethodDescriptor(used));
}
