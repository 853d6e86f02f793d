/*
 * Collects the type and flags of one field while its declaration is parsed, and does the real work
 * in the destructor. Faults are reported as they are met but do not stop the building. Unless the
 * builder is marked abandoned, its destruction creates the field and hands it to the owning class
 * together with the accessor flags.
 */
#include "Tools/CommonTools/ClassCompiler/FieldBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

FieldBuilder::FieldBuilder(ClassBuilder* owner, const char* fieldName, const char* typeName)
    : MemberBuilder(owner), type(owner->compiler->findOrCreateType(typeName)), name(copyString(fieldName)) {
  uint32_t kind = type->kind();
  // The range test relies on the order of the kind constants: every kind numbered between the two
  // ends is allowed as well.
  bool allowed = (kind >= kReferenceType && kind <= kIntrinsicNumberType) || kind == kFunctionPointerType;
  if (!allowed) reportError("field of type %s not allowed", type->displayName());
}

void FieldBuilder::setFlag(const char* flag) {
  if (std::strcmp(flag, "getter") == 0) {
    // A repeated flag is reported and stays set.
    if (getter) reportError("specified \"getter\" twice");
    getter = true;
  } else if (std::strcmp(flag, "setter") == 0) {
    if (setter) reportError("specified \"setter\" twice");
    if (sharedSetter) reportError("specified both \"setter\" and \"sharedSetter\"");
    setter = true;
  } else if (std::strcmp(flag, "sharedSetter") == 0) {
    if (sharedSetter) reportError("specified \"sharedSetter\" twice");
    if (setter) reportError("specified both \"setter\" and \"sharedSetter\"");
    sharedSetter = true;
  } else if (std::strcmp(flag, "weak") == 0) {
    if (weak) reportError("specified \"weak\" twice");
    // This needs the type, which the constructor has already resolved.
    if (type->kind() == kReferenceType)
      weak = true;
    else
      reportError("specified \"weak\" for field %s, which is %s, not an object", name, type->displayName());
  } else {
    reportError("unknown field flag \"%s\"", flag);
  }
}

FieldBuilder::~FieldBuilder() {
  if (!abandoned) {
    // Checked only now because flags may come in any order, so the combination is not known
    // earlier.
    if ((getter || setter) && weak && std::strcmp(type->displayName(), "Text") == 0)
      reportError("illegal to specify auto getter or setter for field %s, which has the weak attribute set", name);
    auto* field = new FieldDescriptor(owner->classItem, name, type, weak);
    owner->placeField(field, getter, setter, sharedSetter);
  }
  // Released last, since the message and the new field above both use it; an abandoned builder
  // frees it too.
  delete[] name;
}
