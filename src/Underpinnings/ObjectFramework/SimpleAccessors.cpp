#include "Underpinnings/ObjectFramework/SimpleAccessors.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

bool SimpleAccessDetail::CheckOrdinaryObject(RAMReference object, bool needsClassTable) {
  // A value that is no reference at all is reported as nil is: its locator
  // cannot be read.
  bool ordinary = IsUsableReference(object) && !Locator::Of(object).ReadHitch();
  TAVEL_CHECK_TEXT(ordinary, "object != 0 && !AsLocator(object)->ReadHitch()");
  if (!ordinary || !needsClassTable) return ordinary;
  bool classTable = !abbreviatedClassList.IsNil();
  TAVEL_CHECK_TEXT(classTable, "abbreviatedClassList != nil");
  return classTable;
}
