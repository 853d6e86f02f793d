/*
 * Turns one attribute declaration into getter and setter operations with their method records. The
 * flags are gathered first through setFlag, and the work is done when the builder is destroyed, so
 * they must all be set before then. makeAccessors looks for accessors that are already declared,
 * reports clashes, reuses a getter it finds, and gives the setter a number derived from the
 * getter's.
 */
#include "Tools/CommonTools/ClassCompiler/AttributeBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/ClassCompiler/OperationBuilder.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

AttributeBuilder::AttributeBuilder(ClassBuilder* owner, const char* attributeName, const char* typeName)
    : MemberBuilder(owner), name(copyString(attributeName)), type(owner->compiler->findOrCreateType(typeName)) {}

// The flags \"safe\" and \"common\" are accepted but change nothing. A flag given twice is
// reported and stays set.
void AttributeBuilder::setFlag(const char* flag) {
  bool* target = nullptr;
  if (std::strcmp(flag, "readOnly") == 0)
    target = &readOnly;
  else if (std::strcmp(flag, "noGetter") == 0)
    target = &noGetter;
  else if (std::strcmp(flag, "noSetter") == 0)
    target = &noSetter;
  else if (std::strcmp(flag, "safe") == 0 || std::strcmp(flag, "common") == 0)
    return;
  if (!target) {
    reportError("unknown attribute flag \"%s\"", flag);
    return;
  }
  if (*target) reportError("specified \"%s\" twice", flag);
  *target = true;
}

void AttributeBuilder::makeAccessors() {
  CompilerClassDescriptor* item = owner->classItem;
  char* setterName = concatenateStrings("Set", name);
  DefinedClassDescriptor* getterOwner = nullptr;
  DefinedClassDescriptor* setterOwner = nullptr;
  OperationDescriptor* foundGetter = item->findMethod(name, true, true, &getterOwner);
  OperationDescriptor* foundSetter = item->findMethod(setterName, true, true, &setterOwner);
  // A getter found in another class without a setter is no clash for a writable attribute: it is
  // reused, and this class adds the setter. A read-only attribute has nothing to add to a getter
  // that exists, so there it is an error.
  if (foundGetter) {
    if (readOnly)
      reportError("attribute %s is alredy declared in class %s", name, getterOwner->displayName());
    else if (foundSetter)
      reportError("setter for attribute %s is already declared in class %s", setterName, setterOwner->displayName());
    else if (getterOwner == item)
      reportError("found getter only and setter only format in the same class %s", item->displayName());
  }

  OperationDescriptor* getter = foundGetter;
  if (!getter) {
    DefinedOperationDescriptor* made = newClassOperation(owner, name, kAttributeGetter);
    // A structured value comes back through a parameter; other types are the operation's result.
    if (type->isStructured())
      made->parameters.append(new ParameterDescriptor("attribute", type, true));
    else
      made->resultType = type;
    DefinedClassDescriptor* declaredOwner = nullptr;
    bool setterDeclared = item->findMethod(setterName, true, false, &declaredOwner) != nullptr;
    // The second argument is true only when a setter is to be made and none was found under its
    // name.
    getter = owner->addOperation(made, !readOnly && !setterDeclared);
  }
  uint32_t getterNumber = getter ? getter->getNumber() : 0;

  OperationDescriptor* setter = nullptr;
  if (!readOnly) {
    DefinedOperationDescriptor* made = newClassOperation(owner, setterName, kAttributeSetter);
    made->parameters.append(new ParameterDescriptor("attribute", type, false));
    made->definitionFlags |= kMayFail;
    // The setter's number follows the getter's, so getter 40 gives setter 41. Without a getter
    // number the setter gets 0 as well, not 1.
    made->setNumber(getterNumber ? getterNumber + 1 : 0);
    setter = owner->addOperation(made, false);
  }

  MethodDescriptor* getterMethod = nullptr;
  MethodDescriptor* setterMethod = nullptr;
  // noGetter and noSetter leave out only the method record; the operation is still declared. The
  // record passed on below is then null.
  if (!noGetter && getter) {
    getterMethod = new MethodDescriptor(getter);
    item->methods.append(getterMethod);
  }
  if (!noSetter && setter) {
    setterMethod = new MethodDescriptor(setter);
    item->methods.append(setterMethod);
  }
  owner->recordAttributeAccessors(name, getterMethod, setterMethod);
  delete[] setterName;
}

AttributeBuilder::~AttributeBuilder() {
  // An abandoned attribute adds nothing to the class, but its copied name is still released.
  if (!abandoned) makeAccessors();
  delete[] name;
}
