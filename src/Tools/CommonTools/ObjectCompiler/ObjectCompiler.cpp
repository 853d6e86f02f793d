/*
 * Opens the receivers that take the values of an object definition file, and finds or makes the
 * descriptors those values refer to. Tags are looked up in the package being compiled first and
 * then in the reference package, which holds objects that have so far only been mentioned. An
 * object may therefore be referenced before it is defined, provided both uses give the same class
 * name. Refusals are reported here or by the helpers called; beginObject and referenceObject then
 * return null, while beginIndexicalValue returns a receiver that drops the value.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/ObjectCompiler/IgnoredValueConstruction.h"
#include "Tools/CommonTools/ObjectCompiler/IndexicalValueConstruction.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseRequirements.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseTable.h"
#include "Tools/CommonTools/ObjectCompiler/ScriptConstruction.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The instance's display name after its "name" phrase; false when that
// phrase is ambiguous, not a string or does not match (reported): the
// instance is not built.
bool applyNamePhrase(const char* tag, std::string* name) {
  // A missing phrase is reported only for a named instance when phrases are required, and does not
  // stop the instance from being built.
  bool hadPhrase = false;
  if (!replaceTextByPhrase(tag, "name", name, &hadPhrase)) return false;
  if (!hadPhrase && !name->empty() && phraseIsRequired()) reportMissingNamePhrase(tag, name->c_str());
  return true;
}

}  // namespace

ObjectCompiler::ObjectCompiler(const char* packageName, bool builtin)
    : CompilerContext(packageName, builtin, nullptr, nullptr, nullptr) {}

ObjectDescriptor* ObjectCompiler::objectTagged(const char* tag) const {
  // The own package comes first, so an object found there hides a mere reference with the same
  // tag.
  if (ObjectDescriptor* found = ownPackage->objectDictionary.lookup(tag)) return found;
  return referencePackage->objectDictionary.lookup(tag);
}

// The class is checked first, then the tag, then the name phrase, and a receiver is made only when
// all three pass. The caller must be ready for null.
ObjectConstruction* ObjectCompiler::beginObject(const char* className, const char* tag, const char* name, bool scripted) {
  ClassDescriptor* found = findClass(className, true);
  if (!found) return nullptr;
  DefinedClassDescriptor* definition = found->asDefinedClassDescriptor();
  if (!definition) {
    reportError("need to read class definition of %s to construct %s", className, tag);
    return nullptr;
  }
  if (definition->flagsA & kAbstract) {
    reportError("can not construct an instance of abstract class %s", className);
    return nullptr;
  }
  // An earlier descriptor that is not a definition is a forward reference. It does not block the
  // definition, but its class name must match.
  if (ObjectDescriptor* earlier = objectTagged(tag)) {
    if (earlier->asDefinedObjectDescriptor()) {
      reportError("another object with tag %s has already been defined", tag);
      return nullptr;
    }
    if (std::strcmp(earlier->className(), className) != 0) {
      reportError("the object %s %s has already been declared with class name as %s", className, tag,
                  earlier->className());
      return nullptr;
    }
  }
  std::string phrasedName = name;
  // Works on a copy of the name, which the phrase may replace. A scripted object goes through the
  // same check, although its receiver is not given the name.
  if (!applyNamePhrase(tag, &phrasedName)) return nullptr;
  if (scripted) return new ScriptConstruction(this, definition, tag);
  return new ObjectConstruction(this, definition, tag, phrasedName.c_str());
}

ObjectDescriptor* ObjectCompiler::referenceObject(const char* tag, const char* className) {
  if (ObjectDescriptor* found = objectTagged(tag)) {
    // The same tag and class give back the existing descriptor, defined or not, so repeated
    // references share one. The class names must be equal; a superclass name is refused.
    if (std::strcmp(found->className(), className) == 0) return found;
    if (found->asDefinedObjectDescriptor())
      reportError("%s has already been defined with class %s, but referenced again with %s class", tag,
                  found->className(), className);
    else
      reportError("%s was referenced as class %s, but referenced again as class %s", tag, found->className(),
                  className);
    return nullptr;
  }
  ClassDescriptor* objectClass = findClass(className, true);
  if (!objectClass) return nullptr;
  auto* reference = new ObjectDescriptor(referencePackage, objectClass, tag);
  // The new descriptor goes to the reference segment, because a mention alone defines nothing in
  // the output.
  referenceSegment->objects.append(reference);
  referenceSegment->addObject(reference);
  return reference;
}

ValueConstruction* ObjectCompiler::beginIndexicalValue(const char* name) {
  IndexicalDescriptor* found = findIndexical(name, true);
  // Returning a receiver instead of null lets the caller pass on the value as usual after the
  // failure.
  if (!found) return new IgnoredValueConstruction(this);
  IndexicalDescriptor* own = ownPackage->indexicalDictionary.lookup(name);
  // Being known is not enough to refuse: only a defined descriptor in the own package counts as
  // initialised.
  if (own && own->asDefinedIndexicalDescriptor()) {
    reportError("indexical %s has already been initialized", name);
    return new IgnoredValueConstruction(this);
  }
  return new IndexicalValueConstruction(this, found);
}
