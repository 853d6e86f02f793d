/*
 * Reads a script class's first implementation superclass from its class object.
 */
#include "Underpinnings/ObjectFramework/ScriptClass.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

ClassNumber ScriptClass_SingleSuperclassNumber(RAMReference classObject) {
  ClassObject view = ClassObject::Of(classObject);
  uint32_t offset = view.ImplementationSuperOffset();
  TAVEL_CHECK_TEXT(offset != 0, "offset != 0");
  // The check above only reports, so a missing list still has to be answered here.
  if (offset == 0) return ClassNumber(0);
  ClassNumber first = view.SuperclassCount(offset) != 0 ? view.SuperclassAt(offset, 0) : ClassNumber(0);
  TAVEL_CHECK_TEXT(!first.IsZero(), "*classNumbers != 0");
  return first;
}
