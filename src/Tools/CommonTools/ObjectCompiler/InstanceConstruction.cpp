/*
 * Sorts flag words into calls on overridable setters, whose base versions only note that a status
 * was given and drop the status itself.
 */
#include "Tools/CommonTools/ObjectCompiler/InstanceConstruction.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

void InstanceConstruction::setObjectFlag(const char* flag) {
  if (std::strcmp(flag, "shared") == 0)
    setShared(true);
  else if (std::strcmp(flag, "notShared") == 0)
    setShared(false);
  else if (std::strcmp(flag, "weak") == 0)
    setWeak();
  else
    reportError("unknown object flag: %s", flag);
}

// An override is accepted and ignored unless a subclass handles it.
void InstanceConstruction::overrideMethod(const char*, ObjectDescriptor*) {}

void InstanceConstruction::setShared(bool) { noteSharedGiven(); }

void InstanceConstruction::setWeak() { noteWeakGiven(); }

// "shared" and "notShared" use the same note, so giving one after the other is also reported as
// twice.
bool InstanceConstruction::noteSharedGiven() {
  if (sharedGiven) {
    reportError("can't specify shared/not-shared status twice for the same object");
    return false;
  }
  sharedGiven = true;
  return true;
}

bool InstanceConstruction::noteWeakGiven() {
  if (weakGiven) {
    reportError("can't specify that an object has weak list elements twice for the same object");
    return false;
  }
  weakGiven = true;
  return true;
}
