#include "Underpinnings/ObjectFramework/ExceptionClassTest.h"

#include "Underpinnings/ObjectFramework/ObjectClass.h"

// Until the class objects and their precedence lists are installed, an
// exception implements exactly the class it is an instance of.
bool ExceptionImplements(RAMReference exception, ClassNumber classNumber) {
  if (classNumber.IsZero()) return false;
  return Object_ClassNumberOfObject(exception) == classNumber;
}
