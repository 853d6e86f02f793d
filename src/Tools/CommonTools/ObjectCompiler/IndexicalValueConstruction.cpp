/*
 * Records what an indexical is initialised with and checks that the value's class is a kind of the
 * class the indexical is declared with. Making the receiver puts the definition into the output
 * segment; a setter then fills in its value. Both setters store first and check afterwards, so a
 * reported mismatch does not undo the stored value. The checks need the definition of the value's
 * class and the declared class of the indexical, and each absence has its own message.
 */
#include "Tools/CommonTools/ObjectCompiler/IndexicalValueConstruction.h"

#include "Tools/CommonTools/ObjectCompiler/ClassMatching.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

// The definition joins the segment before any value arrives, so it remains there even if the value
// is later reported as wrong.
IndexicalValueConstruction::IndexicalValueConstruction(ObjectCompiler* compilation, IndexicalDescriptor* declared)
    : ValueConstruction(compilation), indexical(new DefinedIndexicalDescriptor(compilation->ownPackage, declared)) {
  compilation->ownSegment->indexicals.append(indexical);
  compilation->ownSegment->addIndexical(indexical);
}

void IndexicalValueConstruction::reportTypeMismatch(const char* kindText) {
  reportError("%s not allowed for the value of indexical %s", kindText, indexical->displayName());
}

void IndexicalValueConstruction::setObjectRef(ObjectDescriptor* object) {
  if (!object) {
    // A null object clears the value without a message, whereas setIndexicalRef leaves the value
    // as it was when given null.
    indexical->value = {};
    return;
  }
  indexical->value.kind = kObjectTarget;
  indexical->value.item = object;
  // The kinship test starts from a class definition, so without one the check ends here with the
  // reference already stored.
  DefinedClassDescriptor* objectClass = definitionOf(object->objectClass);
  if (!objectClass) {
    reportError("need to read class definition of %s to do type checking for %s %s", object->className(),
                object->className(), object->displayName());
    return;
  }
  ClassDescriptor* wanted = declaredClassOf(indexical);
  if (!wanted) {
    reportError("need to read indexical definition of %s to do type checking for it", indexical->displayName());
    return;
  }
  if (isKindOf(objectClass, wanted)) return;
  // When both classes have the same name, the packages are named as well; otherwise the message
  // would say that a Circle must be a Circle.
  if (isSameClassName(objectClass, wanted))
    reportError("value of indexical %s must be a %s (package %s), but %s (package %s) %s is not",
                indexical->displayName(), wanted->displayName(), packageNameOf(wanted), objectClass->displayName(),
                packageNameOf(objectClass), object->displayName());
  else
    reportError("value of indexical %s must be a %s, but %s %s is not", indexical->displayName(),
                wanted->displayName(), objectClass->displayName(), object->displayName());
}

void IndexicalValueConstruction::setIndexicalRef(IndexicalDescriptor* value) {
  if (!value) return;
  indexical->value.kind = kIndexicalTarget;
  indexical->value.item = value;
  // This test has to come before the next one, whose message reads the name of value->type.
  if (!value->type) {
    reportError("need to read type definition of indexical %s to type check it as value of indexical %s",
                value->displayName(), indexical->displayName());
    return;
  }
  ClassDescriptor* valueClass = declaredClassOf(value);
  DefinedClassDescriptor* valueDefinition = definitionOf(valueClass);
  if (!valueDefinition) {
    reportError("need to read class definition of %s to type check indexical %s as value of indexical %s",
                value->type->displayName(), value->displayName(), indexical->displayName());
    return;
  }
  // What counts is the declared class of the other indexical, not the class of whatever that
  // indexical holds.
  ClassDescriptor* wanted = declaredClassOf(indexical);
  if (!wanted) {
    reportError("need to read indexical definition of %s to do type checking for it", indexical->displayName());
    return;
  }
  if (isKindOf(valueDefinition, wanted)) return;
  if (isSameClassName(valueDefinition, wanted))
    reportError("value of indexical %s must be a %s (package %s), but %s is not -- it is a %s (package %s)",
                indexical->displayName(), wanted->displayName(), packageNameOf(wanted), value->displayName(),
                valueDefinition->displayName(), packageNameOf(valueDefinition));
  else
    reportError("value of indexical %s must be a %s, but %s is not -- it is a %s", indexical->displayName(),
                wanted->displayName(), value->displayName(), valueDefinition->displayName());
}
