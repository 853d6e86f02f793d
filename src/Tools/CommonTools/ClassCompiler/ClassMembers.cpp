// The members of a class definition and the end-of-class pass.
#include <cctype>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/AttributeBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/ClassCompiler/FieldBuilder.h"
#include "Tools/CommonTools/ClassCompiler/OperationBuilder.h"
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// Declarations of one name must agree on this coarse class, not on the exact operation kind.
// findExistingDeclaration compares these values and displayWordOf turns them into words for its
// message.
enum class TypeClass { intrinsic, classOperation, operation };

// The number space is tested first, so a kind numbered among the intrinsics is an intrinsic
// whatever else it is. Of the rest, only kClassOperation stands apart; the other kinds all fall
// together as plain operations.
TypeClass typeClassOf(uint32_t kind) {
  if (numberSpaceOf(kind) == OperationNumberSpace::intrinsic) return TypeClass::intrinsic;
  return kind == kClassOperation ? TypeClass::classOperation : TypeClass::operation;
}

const char* displayWordOf(uint32_t kind) {
  switch (typeClassOf(kind)) {
    case TypeClass::intrinsic: return "intrinsic";
    case TypeClass::classOperation: return "class operation";
    default: return "operation";
  }
}

// A null package gets the empty name, which matches neither word, so it counts as not being a
// system package.
bool isSystemPackage(const PackageDescriptor* package) {
  const char* name = package ? package->displayName() : "";
  return std::strcmp(name, "System") == 0 || std::strcmp(name, "Wildcard") == 0;
}

// A null type stands for no result, so it must be spelled out here before a name is compared or
// printed.
const char* typeName(const TypeDescriptor* type) { return type ? type->displayName() : "void"; }

// Types are compared by name when the pointers differ, because two descriptors may describe the
// same type. A null type equals another null type and also one whose display name is "void".
bool sameType(const TypeDescriptor* a, const TypeDescriptor* b) {
  return a == b || std::strcmp(typeName(a), typeName(b)) == 0;
}

// The name with its first letter made upper case, after the prefix.
char* accessorName(const char* prefix, const char* fieldName) {
  // The joined string belongs to the caller, which frees it with delete[]. With the prefix "Set"
  // and the field "color", `at` is 3 and the result is "SetColor"; with an empty prefix it is
  // "Color".
  char* name = concatenateStrings(prefix, fieldName);
  size_t at = std::strlen(prefix);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char may hold. An empty field name only rewrites the terminating zero.
  name[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[at])));
  return name;
}

// The range test relies on the numeric order of the type kinds: a kind inserted between the two
// bounds is taken to have a layout. Function pointers lie outside the range and are named
// separately.
bool hasFieldLayout(uint32_t kind) {
  return (kind >= kReferenceType && kind <= kIntrinsicNumberType) || kind == kFunctionPointerType;
}

// A class is concrete when it is neither abstract nor a mixin; checkMethodsImplemented uses this
// to pass over the operations of complete ancestors.
bool concrete(DefinedClassDescriptor* item) { return !(item->flagsA & kAbstract) && !item->isMixin(); }

}  // namespace

// Fields

FieldBuilder* ClassBuilder::addField(const char* name, const char* typeName) {
  // A name counts as taken only once placeField has recorded it. A duplicate is reported, yet a
  // builder is still returned, so the caller has an object to go on with.
  if (fieldNames.find(HashedName(name)))
    reportError("can't have two fields named %s in class %s", name, classItem->displayName());
  return new FieldBuilder(this, name, typeName);
}

// Enters a finished field in the class and gives it its position. The three flags only queue the
// field; its accessors are made in the end-of-class pass, when the attributes' own accessors are
// known. Fields are laid out in the order of these calls, since each one starts from the offset
// the last one left.
void ClassBuilder::placeField(FieldDescriptor* field, bool getter, bool setter, bool sharedSetter) {
  classItem->fields.append(field);
  fieldNames.add(HashedName(field->displayName()), 1);
  if (getter) getterFields.append(field);
  if (setter) setterFields.append(field);
  if (sharedSetter) sharedSetterFields.append(field);
  // A field of a type without a layout (reported when it was declared)
  // takes no room.
  if (!hasFieldLayout(field->typeKind())) return;
  // The offset runs in bits across the fields. place settles this field's position from it, and
  // endOffset then gives the point from which the next field starts.
  field->place(fieldBitOffset);
  fieldBitOffset = field->endOffset(fieldBitOffset);
  // Rounds the bits used up to whole 32-bit words and gives the result in bytes: 1 to 32 bits make
  // 4 bytes, and 33 bits make (33 + 31) / 32 * 4 = 8.
  uint32_t length = (fieldBitOffset + 31) / 32 * 4;
  if (length > kMaximumClassFieldWords * 4) {
    reportError("the size of class %s excceded the maximum field size limit %d on addition of field %s",
                classItem->displayName(), static_cast<int>(kMaximumClassFieldWords), field->displayName());
    // The class keeps the last length that was within the limit, although the field is already in
    // its list and the running offset has moved on.
    return;
  }
  classItem->ownFixedLength = length;
}

// Operations

OperationBuilder* ClassBuilder::beginOperation(const char* name) { return new OperationBuilder(this, name, kOperation); }
OperationBuilder* ClassBuilder::beginClassOperation(const char* name) {
  return new OperationBuilder(this, name, kClassOperation);
}
OperationBuilder* ClassBuilder::beginIntrinsic(const char* name) {
  return new OperationBuilder(this, name, kIntrinsicMember);
}
OperationBuilder* ClassBuilder::beginLibraryFunction(const char* name) {
  return new OperationBuilder(this, name, kLibraryFunction);
}
AttributeBuilder* ClassBuilder::beginAttribute(const char* name, const char* typeName) {
  return new AttributeBuilder(this, name, typeName);
}

// Finds the number an operation of this name already has, so that the same name keeps one number
// across the packages. The answer 0 means that none of them has given it one.
uint32_t ClassBuilder::operationNumberFor(const char* name) {
  HashedName key(name);
  OperationDescriptor* own = compiler->ownPackage->operationDictionary.lookup(key);
  // Only a definition in the package being compiled makes a repeat, and shared names may be
  // repeated. The search below goes on after the report.
  if (own && own->asDefinedOperationDescriptor() && !isSharedOperationName(name))
    reportError("Attempting to define operation %s twice", name);
  // The order is the precedence: the first package with a nonzero number for the name decides.
  // Entries may be null and are skipped, and an entry numbered 0 does not end the search.
  PackageDescriptor* places[] = {compiler->ownPackage, compiler->referencePackage, compiler->readPackage,
                                 compiler->fallbackPackage(compiler->readSegment)};
  for (PackageDescriptor* package : places) {
    if (!package) continue;
    OperationDescriptor* found = package->operationDictionary.lookup(key);
    if (found && found->getNumber() != 0) return found->getNumber();
  }
  return 0;
}

// An earlier declaration that the new operation must agree with: one of
// the class's ancestors (when it may be redeclared and they were not
// searched already), a method record, or an operation of that name anywhere
// in the compilation.
OperationDescriptor* ClassBuilder::findExistingDeclaration(DefinedOperationDescriptor* operation,
                                                           bool ancestorsSearched, bool* refused) {
  // A null answer has two meanings, which the caller tells apart by `refused`: left alone, there
  // is nothing to agree with and the operation is new; set to true, a conflict was reported and
  // the operation must not be added.
  const char* name = operation->displayName();
  const char* className = classItem->displayName();
  DefinedClassDescriptor* owner = nullptr;
  if (!ancestorsSearched)
    if (OperationDescriptor* inherited = classItem->findMethod(name, true, false, &owner)) return inherited;
  // This search asks for method records instead of declarations. It runs even when the ancestors'
  // declarations were already searched, as that search did not cover the records.
  if (OperationDescriptor* recorded = classItem->findMethod(name, false, true, &owner)) return recorded;
  Segment* segment = nullptr;
  PackageDescriptor* package = nullptr;
  OperationDescriptor* other = compiler->findOperation(name, false, false, kLookupOperation, &segment, &package);
  if (!other) return nullptr;
  // The coarse classes must match before anything else is compared, so an intrinsic cannot share
  // its name with an operation or a class operation.
  if (typeClassOf(operation->operationKind) != typeClassOf(other->operationKind)) {
    reportError("Operation '%s' has type '%s' which does not match the type '%s' of a previous declaration of the "
                "same operation",
                name, displayWordOf(operation->operationKind), displayWordOf(other->operationKind));
    *refused = true;
    return nullptr;
  }
  DefinedOperationDescriptor* definition = other->asDefinedOperationDescriptor();
  bool system = isSystemPackage(package);
  // A second definition is accepted only for a shared name, and never when the earlier one is an
  // intrinsic. The wording of the report depends on who holds the name and on whether a builtin
  // package is being compiled.
  if (definition && (typeClassOf(other->operationKind) == TypeClass::intrinsic || !isSharedOperationName(name))) {
    if (!system)
      reportError("trying to define %s for class %s, but that name is already used by another class in your package",
                  name, className);
    else if (!compiler->builtin)
      reportError("trying to define %s for class %s, but that operation is used by a system class", name, className);
    else
      reportError("trying to define %s for class %s, but that name is already used by another class in the system",
                  name, className);
    *refused = true;
    return nullptr;
  }
  if (system && !compiler->builtin)
    reportError("trying to define %s for class %s, but that operation is defined as a system operation", name,
                className);
  // The earlier declaration is no definition, so it has no signature to compare here, and the
  // caller adds the new operation as its own.
  if (!definition) return nullptr;
  // What gets this far is a shared, non-intrinsic definition. If another segment holds it, it
  // moves to the compiler's own one: it leaves the old segment first, then enters both the list
  // and the index of the new one, as a new operation does in addOperation.
  if (segment != compiler->ownSegment) {
    segment->removeOperation(definition);
    compiler->ownSegment->operations.append(definition);
    compiler->ownSegment->addOperation(definition);
  }
  return definition;
}

// The existing declaration when the signatures agree, else null.
OperationDescriptor* ClassBuilder::compareSignatures(DefinedOperationDescriptor* existing,
                                                     DefinedOperationDescriptor* operation) {
  const char* name = operation->displayName();
  const char* className = classItem->displayName();
  if (!sameType(operation->resultType, existing->resultType)) {
    reportError("operation %s in class %s has the return type %s which differs from another existing operation with "
                "return type %s",
                name, className, typeName(operation->resultType), typeName(existing->resultType));
    return nullptr;
  }
  // The counts must be equal before the loop below, which uses one index for both lists.
  if (operation->parameters.count() != existing->parameters.count()) {
    reportError("operation %s in class %s has parameter list which differs from the other existing operation", name,
                className);
    return nullptr;
  }
  // The list counts from 1, so the last valid index is count() itself. Parameters are matched by
  // position and type; their names are not compared.
  for (uint32_t i = 1; i <= operation->parameters.count(); ++i) {
    TypeDescriptor* theirs = existing->parameters.at(i)->type;
    TypeDescriptor* ours = operation->parameters.at(i)->type;
    if (sameType(theirs, ours)) continue;
    reportError("operation %s in class %s has parameter list has type %s which differs from the type %s as given in "
                "another existing operation",
                name, className, typeName(theirs), typeName(ours));
    return nullptr;
  }
  // The exclusive or leaves just the bits in which the two declarations differ, and the mask picks
  // the one of interest. The flag test below works the same way.
  if ((operation->definitionFlags ^ existing->definitionFlags) & kMayFail) {
    reportError("operation %s in class %s has differing noFail flag from another existing operation", name, className);
    return nullptr;
  }
  if ((operation->definitionFlags ^ existing->definitionFlags) & kOptionalParameters) {
    reportError("operation %s in class %s has differing OptionalParameters from the one given in another existing "
                "operation",
                name, className);
    return nullptr;
  }
  // kNoMethod need not agree: the newer declaration decides. The bit is cleared in the existing
  // flags and then copied from the new ones, so it can be turned off as well as on; the other bits
  // stay.
  existing->definitionFlags = static_cast<uint8_t>((existing->definitionFlags & ~kNoMethod) |
                                                   (operation->definitionFlags & kNoMethod));
  return existing;
}

// Takes over the operation on every path: it is kept by the compiler when refused, deleted when an
// existing definition stands in for it, or handed to the compiler's own segment. Callers must go
// on with the returned descriptor, which may not be the one passed in, and expect null after a
// refusal.
OperationDescriptor* ClassBuilder::addOperation(DefinedOperationDescriptor* operation, bool mayRedeclare) {
  const char* name = operation->displayName();
  DefinedClassDescriptor* owner = nullptr;
  if (!mayRedeclare && classItem->findMethod(name, true, false, &owner)) {
    reportError("%s is redeclared here, but is already inherited from class %s: remove declaration and use "
                "\"overrides\" instead",
                name, owner->displayName());
    compiler->keepRefusedOperation(operation);
    return nullptr;
  }
  bool refused = false;
  // When the declared search above found nothing, the same search there
  // would find nothing either.
  OperationDescriptor* existing = findExistingDeclaration(operation, !mayRedeclare, &refused);
  if (refused) {
    compiler->keepRefusedOperation(operation);
    return nullptr;
  }
  OperationDescriptor* used = operation;
  // Only a definition can be compared. An existing declaration of another sort leads to the same
  // branch as none at all, and the new operation is entered.
  if (DefinedOperationDescriptor* definition = existing ? existing->asDefinedOperationDescriptor() : nullptr) {
    used = compareSignatures(definition, operation);
    if (!used) {
      compiler->keepRefusedOperation(operation);
      return nullptr;
    }
    delete operation;
  } else {
    compiler->ownSegment->operations.append(operation);
    compiler->ownSegment->addOperation(operation);
  }
  // The class lists the descriptor that was kept, so classes declaring the same shared operation
  // refer to a single one.
  classItem->operations.append(used);
  return used;
}

void ClassBuilder::addOverride(const char* name) {
  DefinedClassDescriptor* owner = nullptr;
  // Both flags are set, so declarations and method records are searched together, and `owner`
  // receives the class where the name was found.
  OperationDescriptor* operation = classItem->findMethod(name, true, true, &owner);
  if (!operation) {
    reportError("can't find %s to override", name);
    return;
  }
  // Finding the name in this very class means that it was declared or overridden here already; an
  // override must refer to something inherited.
  if (owner == classItem) {
    reportError("found both the operation and its override for %s in the class %s", name, classItem->displayName());
    return;
  }
  classItem->methods.append(new MethodDescriptor(operation));
}

// Files an attribute's methods under the name its field would have, so that makeAccessorsFor can
// find them: "Color" is kept as "color". "RGB" is a case of its own, as lowering one letter would
// give "rGB"; the replacement has the same length and fits the copy.
void ClassBuilder::recordAttributeAccessors(const char* attributeName, MethodDescriptor* getterMethod,
                                            MethodDescriptor* setterMethod) {
  char* key = copyString(attributeName);
  if (std::strcmp(key, "RGB") == 0)
    std::strcpy(key, "rgb");
  else
    key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  // The list owns the key and the dictionaries are handed the same pointer, so it is freed only at
  // the end of the destructor. Either method may be null, and is then not entered.
  attributeKeys.append(key);
  if (getterMethod) attributeGetters.set(key, getterMethod);
  if (setterMethod) attributeSetters.set(key, setterMethod);
}

// The end-of-class pass

ClassBuilder::~ClassBuilder() {
  // Destroying the builder completes the class; an abandoned one skips this and only frees its
  // keys. Accessors are made first, so that their method records are in the class before the
  // layout and before the checks that look for methods.
  if (!abandoned) {
    makeAutomaticAccessors();
    if (sharesMembersGiven) {
      if (sharesMembersValue)
        classItem->flagsB |= kSharesMembers;
      else
        classItem->flagsB &= static_cast<uint8_t>(~kSharesMembers);
    }
    classItem->computeLayout();
    checkSharedNamesInheritedTwice();
    // An operation missing from both checks is reported once.
    NameDictionary<OperationDescriptor*> checked;
    // Abstract classes and mixins may leave operations without a method, so only a concrete class
    // is checked. The names gathered here stay in `checked` for the second check.
    if (isConcrete()) checkMethodsImplemented(checked);
    classItem->collectNoMethodNames();
    if (isConcrete()) {
      NameDictionary<OperationDescriptor*> names;
      ListIterator<ClassDescriptor*> ancestors(classItem->implementationAncestors);
      while (ClassDescriptor* ancestor = ancestors.next()) {
        CompilerClassDescriptor* definition = compilerClassOf(ancestor);
        if (!definition) continue;
        // Gathers the operations that ancestors declared as having no method, leaving out names
        // already checked above.
        for (NameDictionaryNode* node = definition->noMethodNames.firstNode(); node; node = node->next())
          if (!checked.lookup(node->key)) names.add(node->key, NameDictionary<OperationDescriptor*>::valueOf(node));
      }
      checkNames(names);
    }
  }
  ListIterator<char*> keys(attributeKeys);
  while (char* key = keys.next()) delete[] key;
}

void ClassBuilder::makeAutomaticAccessors() {
  makeAccessorsFor(getterFields, 0);
  makeAccessorsFor(setterFields, 1);
  makeAccessorsFor(sharedSetterFields, 2);
}

// `list` selects the kind of accessor: 0 for getters, 1 for setters, 2 for shared setters. It
// indexes the two tables and must match the field list passed in. Both sorts of setter draw on the
// same dictionary of recorded attribute setters.
void ClassBuilder::makeAccessorsFor(List<FieldDescriptor*>& fields, int list) {
  static const uint32_t kPlainKinds[] = {kFieldGetter, kFieldSetter, kSharedSetter};
  static const uint32_t kTextKinds[] = {kTextFieldGetter, kTextFieldSetter, kSharedSetter};
  NameDictionary<MethodDescriptor*>& recorded = list == 0 ? attributeGetters : attributeSetters;
  const char* className = classItem->displayName();
  ListIterator<FieldDescriptor*> each(fields);
  while (FieldDescriptor* field = each.next()) {
    const char* fieldName = field->displayName();
    MethodDescriptor* method = recorded.lookup(fieldName);
    if (method) {
      // A recorded method is used up by the first field that claims it; it is already in hand, so
      // no new method record is made.
      recorded.remove(fieldName);
    } else {
      char* name = accessorName(list == 0 ? "" : "Set", fieldName);
      DefinedClassDescriptor* owner = nullptr;
      // Without a recorded method, the field needs an inherited operation to implement: for
      // "color", "Color" as a getter or "SetColor" as a setter. The branches below accept it only
      // if it was declared in another class and is not overridden in this one.
      OperationDescriptor* operation = classItem->findMethod(name, true, false, &owner);
      bool skip = true;
      if (!operation) {
        reportError("can't find %s to override with an auto-accessor for the %s field", name, fieldName);
      } else if (owner == classItem) {
        reportError("%s is defined twice in class %s", name, className);
      } else if (classItem->findMethod(name, false, true, &owner) && owner == classItem) {
        reportError("illegal to give override and field \"%s\" with %s flag in the same class %s", fieldName,
                    std::strncmp(name, "Set", 3) == 0 ? "setter" : "getter", className);
        delete[] name;
        return;
      } else {
        method = new MethodDescriptor(operation);
        classItem->methods.append(method);
        skip = false;
      }
      delete[] name;
      if (skip) continue;
    }
    // Text fields have getter and setter kinds of their own; a shared setter has the same kind in
    // both tables. A field without a type counts as plain.
    bool text = field->type && std::strcmp(field->type->displayName(), "Text") == 0;
    method->accessorKind = text ? kTextKinds[list] : kPlainKinds[list];
    method->field = field;
  }
}

// Walks the ancestors first, then the pending requirements and the class itself last, and
// remembers the first class that declares each shared name. A later class with the same name is
// reported against that first one, unless the name is exempt.
void ClassBuilder::checkSharedNamesInheritedTwice() {
  NameDictionary<ClassDescriptor*> seen;
  List<ClassDescriptor*> order;
  List<ClassDescriptor*>& chain =
      classItem->isMixin() ? classItem->requirementChain : classItem->implementationAncestors;
  List<ClassDescriptor*>* lists[] = {&chain, &classItem->pendingRequirements};
  for (List<ClassDescriptor*>* list : lists) {
    ListIterator<ClassDescriptor*> each(*list);
    while (ClassDescriptor* item = each.next()) order.append(item);
  }
  order.append(classItem);
  ListIterator<ClassDescriptor*> classes(order);
  while (ClassDescriptor* item = classes.next()) {
    DefinedClassDescriptor* definition = definitionOf(item);
    if (!definition) continue;
    auto check = [&](OperationDescriptor* operation) {
      const char* name = operation->displayName();
      if (ClassDescriptor* earlier = seen.lookup(name)) {
        if (!isExemptSharedName(name))
          reportError("operation %s in class %s is inherited from class %s and class %s", name,
                      classItem->displayName(), definition->displayName(), earlier->displayName());
      } else {
        seen.add(name, definition);
      }
    };
    // A class with a compiler descriptor supplies its shared-named operations directly; for the
    // others each operation's name has to be tested.
    if (CompilerClassDescriptor* compiled = compilerClassOf(definition)) {
      ListIterator<OperationDescriptor*> operations(compiled->sharedNamedOperations());
      while (OperationDescriptor* operation = operations.next()) check(operation);
      continue;
    }
    ListIterator<OperationDescriptor*> operations(definition->operations);
    while (OperationDescriptor* operation = operations.next())
      if (isSharedOperationName(operation->displayName())) check(operation);
  }
}

// Fills `names` with the operations this class must have methods for, then checks them; the caller
// reads the same dictionary afterwards. Pending requirements contribute all their operations,
// ancestors only if they are abstract or mixins. Intrinsics are left out in both cases.
void ClassBuilder::checkMethodsImplemented(NameDictionary<OperationDescriptor*>& names) {
  auto gather = [&](ClassDescriptor* item, bool onlyIncomplete) {
    DefinedClassDescriptor* definition = definitionOf(item);
    if (!definition || (onlyIncomplete && concrete(definition))) return;
    ListIterator<OperationDescriptor*> operations(definition->operations);
    while (OperationDescriptor* operation = operations.next())
      if (typeClassOf(operation->operationKind) != TypeClass::intrinsic) names.add(operation->displayName(), operation);
  };
  ListIterator<ClassDescriptor*> pending(classItem->pendingRequirements);
  while (ClassDescriptor* item = pending.next()) gather(item, false);
  ListIterator<ClassDescriptor*> ancestors(classItem->implementationAncestors);
  while (ClassDescriptor* item = ancestors.next()) gather(item, true);
  checkNames(names);
}

// Only the keys matter here. Each name without a method is reported by itself, so one pass shows
// all that are absent.
void ClassBuilder::checkNames(NameDictionary<OperationDescriptor*>& names) {
  for (NameDictionaryNode* node = names.firstNode(); node; node = node->next())
    if (!classItem->findMethod(node->key, false, false, nullptr))
      reportError("could not find the method for operation %s in class %s", node->key, classItem->displayName());
}
