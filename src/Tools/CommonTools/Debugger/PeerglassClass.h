// A class record: one class number of the target with what the loaded
// symbol files say of it (its descriptor, name and fixed-part length), or
// nothing for a number no file describes. A record (and the instances and
// fields made over it) reads the descriptors of the symbol files loaded
// when it was made: it must go before those files are reloaded or dropped
// (loading another package's file leaves it usable).
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassSymbolFiles.h"

class DefinedClassDescriptor;

class PeerglassClass {
 public:
  PeerglassClass(PeerglassTarget* target, PeerglassUint32 classNumber);
  virtual ~PeerglassClass() = default;

  PeerglassTarget* getTarget() const { return target; }
  PeerglassUint32 number() const { return classNumber; }
  DefinedClassDescriptor* descriptor() const { return classDescriptor; }
  // Null without a descriptor.
  const char* name() const;
  // Inherited and own fixed fields in bytes; -1 without a descriptor.
  PeerglassInt32 fixedFieldsLength() const { return fixedLength; }
  // The operation of a scripted method's class, null for other classes.
  const char* scriptedMethodName() const { return scriptedName; }
  DefinedClassDescriptor* scriptedMethodDescriptor() const { return scriptedDescriptor; }
  // Whether the class is, inherits from or mixes in the class of that name.
  bool Implements(const char* className) const;

 private:
  bool RedirectScriptedMethod();
  PeerglassClassFacts WorkOutFacts(PeerglassSymbolFiles& files);

  PeerglassTarget* target;
  PeerglassUint32 classNumber;
  DefinedClassDescriptor* classDescriptor = nullptr;
  DefinedClassDescriptor* scriptedDescriptor = nullptr;
  const char* scriptedName = nullptr;
  PeerglassInt32 fixedLength = -1;
  // Kept by the target's symbol files for the number, until they change:
  // loading another package's file forgets them, while the descriptors of
  // the files already loaded stay.
  PeerglassClassFacts* facts = nullptr;
  uint32_t factsGeneration = 0;
  // The kept facts, null once the symbol files forgot them.
  PeerglassClassFacts* KeptFacts() const;
};
