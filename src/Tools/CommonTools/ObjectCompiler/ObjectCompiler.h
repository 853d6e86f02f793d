// The compilation of one object definition file: the compiler context of
// the kit's compilers (read, output and reference segments with their name
// lookups and "read") with the object compiler's own operations: starting
// instances, referring to instances by tag and initialising indexicals.
#pragma once

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"

class DefinedClassDescriptor;
class ObjectConstruction;
class ObjectDescriptor;
class ValueConstruction;

class ObjectCompiler : public CompilerContext {
 public:
  ObjectCompiler(const char* packageName, bool builtin);

  // An instance of the class with the qualified tag and the display name
  // (a literal, "" for none); null, reported, when it cannot be built.
  ObjectConstruction* beginObject(const char* className, const char* tag, const char* name, bool scripted);
  // The object an "(Class tag)" value designates: one defined or referred
  // to before under the tag, or a new reference, resolved by the linker.
  ObjectDescriptor* referenceObject(const char* tag, const char* className);
  // The receiver of an indexical's value; it drops the value of an unknown
  // indexical or of one initialised before.
  ValueConstruction* beginIndexicalValue(const char* name);

  // The object defined or referred to under the tag, null when none.
  ObjectDescriptor* objectTagged(const char* tag) const;
};
