#include "Tools/CommonTools/Debugger/PeerglassClass.h"

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

PeerglassClass::PeerglassClass(PeerglassTarget* target, PeerglassUint32 classNumber)
    : target(target), classNumber(classNumber) {
  classDescriptor = target ? target->symbolFiles().ClassOfNumber(classNumber) : nullptr;
  if (!classDescriptor) return;
  PeerglassToolScope scope;
  PeerglassUint32 length = 0;
  if (scope.run([&] { length = RedirectScriptedMethod() ? classDescriptor->fixedFieldsLength() : 0; }) &&
      classDescriptor)
    fixedLength = static_cast<PeerglassInt32>(length);
  else
    classDescriptor = nullptr;
}

// A scripted method's class, made by the linker, describes its instances
// by the class it inherits from first. False when that class has no
// definition in the symbol files: the record then has no descriptor.
bool PeerglassClass::RedirectScriptedMethod() {
  if (!(classDescriptor->flagsB & kMadeByLinker) || classDescriptor->inheritsFromList.count() == 0) return true;
  ClassDescriptor* inherited = classDescriptor->inheritsFromList.at(1);
  DefinedClassDescriptor* shown = inherited ? inherited->asDefinedClassDescriptor() : nullptr;
  scriptedDescriptor = classDescriptor;
  if (scriptedDescriptor->methods.count() != 0) {
    MethodDescriptor* first = scriptedDescriptor->methods.at(1);
    if (first && first->operation) scriptedName = first->operation->getName();
  }
  classDescriptor = shown;
  return shown != nullptr;
}

const char* PeerglassClass::name() const { return classDescriptor ? classDescriptor->getName() : nullptr; }

bool PeerglassClass::Implements(const char* className) const {
  if (!classDescriptor || !className) return false;
  bool implements = false;
  PeerglassToolScope scope;
  return scope.run([&] { implements = classDescriptor->inheritsFrom(className, false); }) && implements;
}
