/*
 * Turns the declarations outside class bodies into descriptors held by the segment, and makes
 * placeholders for names that are used before they are defined. The find-or-create methods look a
 * name up first and build a bare descriptor only on a miss; the defining methods pick up the
 * number a placeholder already holds, so earlier references and the definition agree on it. A new
 * descriptor is both appended to a segment list and handed to the matching add call. Most errors
 * are reported without stopping, and the method still returns something the parser can go on with.
 */
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"

#include <cstring>
#include <memory>

#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/ClassCompiler/CompilerSegment.h"
#include "Tools/CommonTools/ClassCompiler/ImportBuilder.h"
#include "Tools/CommonTools/ClassCompiler/IndexicalBuilder.h"
#include "Tools/CommonTools/ClassCompiler/InterfaceBuilder.h"
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

struct PredefinedType {
  const char* name;
  uint32_t kind;
};

// Two names may share a kind: Flags and Unsigned are both kUnsignedType, Micron and Signed both
// kSignedType. The kind alone therefore does not tell which name was written.
const PredefinedType kPredefinedTypes[] = {
    {"Boolean", kBooleanType},
    {"Box", kBoxType},
    {"Character", kCharacterType},
    {"ClassNumber", kClassNumberType},
    {"ClassOperationNumber", kClassOperationNumberType},
    {"Dot", kDotType},
    {"Double", kDoubleType},
    {"Fixed", kFixedType},
    {"Flags", kUnsignedType},
    {"IntrinsicNumber", kIntrinsicNumberType},
    {"Micron", kSignedType},
    {"OperationNumber", kOperationNumberType},
    {"PixelBox", kPixelBoxType},
    {"PixelDot", kPixelDotType},
    {"Signed", kSignedType},
    {"SignedByte", kSignedByteType},
    {"SignedShort", kSignedShortType},
    {"Unsigned", kUnsignedType},
    {"UnsignedByte", kUnsignedByteType},
    {"UnsignedShort", kUnsignedShortType},
};

}  // namespace

ClassCompiler::ClassCompiler(const char* packageName, bool builtin, bool allowIntrinsicExport)
    : CompilerContext(packageName, builtin, std::make_unique<CompilerSegment>(), nullptr, nullptr),
      allowIntrinsicExport(allowIntrinsicExport) {}

// This body runs before the base class is torn down, so whatever the base holds still exists while
// the refused operations are deleted.
ClassCompiler::~ClassCompiler() {
  ListIterator<OperationDescriptor*> each(refusedOperations);
  while (OperationDescriptor* operation = each.next()) delete operation;
}

// Ownership passes to this list. An operation must be given once only and must not be deleted
// elsewhere, or the destructor would free it a second time.
void ClassCompiler::keepRefusedOperation(OperationDescriptor* operation) { refusedOperations.append(operation); }

// Has to run before any declaration names one of these types: findOrCreateType would otherwise
// take an unfound "Boolean" for a class and make a reference to it.
void ClassCompiler::definePredefinedTypes() {
  for (const PredefinedType& type : kPredefinedTypes) defineType(type.name, type.kind);
}

// Both checks come before the allocation, so a refused name leaves no descriptor behind. Types and
// classes share one set of names, because a type name in a declaration may stand for either.
void ClassCompiler::defineType(const char* name, uint32_t kind) {
  if (findType(name, false)) {
    reportError("type %s is already defined", name);
    return;
  }
  if (findClass(name, false)) {
    reportError("can't define type %s with same name as class", name);
    return;
  }
  auto* type = new DefinedTypeDescriptor(ownPackage, name, kind);
  ownSegment->types.append(type);
  ownSegment->addType(type);
}

// The result may be a mere placeholder; code that needs a real definition has to test
// asDefinedClassDescriptor, as beginClass does.
ClassDescriptor* ClassCompiler::findOrCreateClass(const char* name) {
  if (ClassDescriptor* found = findClass(name, false)) return found;
  auto* item = new ClassDescriptor(referencePackage, name);
  ownSegment->classes.append(item);
  ownSegment->addClass(item);
  return item;
}

OperationDescriptor* ClassCompiler::findOrCreateOperation(const char* name, uint32_t operationKind) {
  if (OperationDescriptor* found = findOperation(name, false, false, operationLookupKind(operationKind)))
    return found;
  auto* item = new OperationDescriptor(referencePackage, operationKind, name);
  // Only a new placeholder is marked here; an operation that was found is returned with its flags
  // and kind as they are.
  if (isSharedOperationName(name)) item->flags |= kSharedName;
  ownSegment->operations.append(item);
  ownSegment->addOperation(item);
  return item;
}

IndexicalDescriptor* ClassCompiler::findOrCreateIndexical(const char* name) {
  if (IndexicalDescriptor* found = findIndexical(name, false)) return found;
  // The type stays null and the number 0 until defineIndexical makes the real descriptor, which
  // looks here for its number.
  auto* item = new IndexicalDescriptor(referencePackage, name, nullptr, false, false, 0);
  ownSegment->indexicals.append(item);
  ownSegment->addIndexical(item);
  return item;
}

// One unknown name can add two descriptors: a class placeholder, then a reference type that points
// to it.
TypeDescriptor* ClassCompiler::findOrCreateType(const char* name) {
  if (TypeDescriptor* found = findType(name, false)) return found;
  auto* item = new ReferenceTypeDescriptor(referencePackage, findOrCreateClass(name));
  ownSegment->types.append(item);
  ownSegment->addType(item);
  return item;
}

// A name seen only in references hands its number on, an unseen name gets 0, and a class already
// defined is an error but still gets a builder, so its body can be parsed. The lookup precedes the
// builder's construction and so cannot find the new class itself. The caller owns the builder, and
// destroying it runs the end-of-class pass.
ClassBuilder* ClassCompiler::beginClass(const char* name) {
  uint32_t number = 0;
  if (ClassDescriptor* found = findClass(name, false)) {
    if (found->asDefinedClassDescriptor())
      reportError("class name %s is already taken", name);
    else
      number = found->getNumber();
  }
  auto* builder = new ClassBuilder(this, name);
  builder->classItem->setNumber(number);
  return builder;
}

void ClassCompiler::checkInterfaceEntry(const char* interfaceName) {
  PackageEntry* entry = ownPackage->interfaceDictionary.lookup(interfaceName);
  if (!entry) return;
  if (entry->kind != kDefinesInterface)
    reportError("interface named %s already imported", interfaceName);
  else
    reportError("interface named %s already defined", interfaceName);
}

ImportBuilder* ClassCompiler::beginImport(const char* interfaceName) {
  checkInterfaceEntry(interfaceName);
  InterfaceDescriptor* interface = readSegment->interfaceDictionary.lookup(interfaceName);
  if (!interface) reportError("could not find interface \"%s\" to import", interfaceName);
  // After a failed lookup the builder is still made, with a null interface.
  return new ImportBuilder(this, interface);
}

IndexicalBuilder* ClassCompiler::defineIndexical(const char* name, const char* typeName) {
  uint32_t number = 0;
  // The order decides the number: a second definition is reported and gets 0, then a placeholder's
  // number is preferred to that of an indexical read in, and 0 remains when neither exists.
  if (ownPackage->indexicalDictionary.lookup(name)) {
    reportError("attempting to define indexical %s twice", name);
  } else if (IndexicalDescriptor* other = referencePackage->indexicalDictionary.lookup(name)) {
    number = other->getNumber();
  } else if (IndexicalDescriptor* read = readPackage->indexicalDictionary.lookup(name)) {
    number = read->getNumber();
  }
  TypeDescriptor* type = findOrCreateType(typeName);
  if (type->kind() != kReferenceType) {
    reportError("type %s of indexical %s is not an object type", typeName, name);
    // With the error reported, Object stands in, so a declaration with type Boolean still yields a
    // typed indexical.
    type = findOrCreateType("Object");
  }
  auto* item = new IndexicalDescriptor(ownPackage, name, type, false, false, number);
  ownSegment->indexicals.append(item);
  ownSegment->addIndexical(item);
  return new IndexicalBuilder(item);
}

InterfaceBuilder* ClassCompiler::beginInterface(const char* name, const char* messageText) {
  checkInterfaceEntry(name);
  // Only a null message falls back to the name; an empty one is kept.
  return new InterfaceBuilder(this, name, messageText ? messageText : name);
}

// The patch is keyed by class and operation joined with an underscore: class "Window" and
// operation "draw" give "Window_draw".
void ClassCompiler::definePatch(uint32_t kind, const char* operationName, const char* className) {
  char* name = concatenateStrings(className, "_");
  char* fullName = concatenateStrings(name, operationName);
  delete[] name;
  if (findPatch(fullName, false)) reportError("same method/operation in a class cannot be patched more than once");
  auto* patch = new PatchDescriptor(ownPackage, fullName);
  delete[] fullName;
  patch->patchedClass = findDefinedClass(className, true);
  if (OperationDescriptor* operation = findOperation(operationName, true, false, kLookupOperation)) {
    // An operation known only by reference cannot be patched; the error is reported and
    // patchedOperation is not set here.
    if (operation->asDefinedOperationDescriptor())
      patch->patchedOperation = operation;
    else
      reportError("the operation %s that needs to be patched is not yet fully defined", operationName);
  }
  patch->patchKind = kind == 1 ? kPatchReplaces : kPatchAugments;
  ownSegment->patches.append(patch);
  ownSegment->addPatch(patch);
}
