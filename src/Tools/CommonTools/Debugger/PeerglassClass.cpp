#include "Tools/CommonTools/Debugger/PeerglassClass.h"

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"

PeerglassClass::PeerglassClass(PeerglassTarget* target, PeerglassUint32 classNumber)
    : target(target), classNumber(classNumber) {
  classDescriptor = target ? target->symbolFiles().ClassOfNumber(classNumber) : nullptr;
  if (!classDescriptor) return;
  PeerglassToolScope scope;
  PeerglassUint32 length = 0;
  if (scope.run([&] { length = classDescriptor->fixedFieldsLength(); }))
    fixedLength = static_cast<PeerglassInt32>(length);
  else
    classDescriptor = nullptr;
}

const char* PeerglassClass::name() const { return classDescriptor ? classDescriptor->getName() : nullptr; }

bool PeerglassClass::Implements(const char* className) const {
  if (!classDescriptor || !className) return false;
  bool implements = false;
  PeerglassToolScope scope;
  return scope.run([&] { implements = classDescriptor->inheritsFrom(className, false); }) && implements;
}
