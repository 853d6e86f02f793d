/*
 * Builds class records from facts that the target's symbol files keep for each class number, so
 * that later records need not work them out again. The constructor takes the kept facts or has
 * WorkOutFacts make them, then copies them into the record. Implements stores its answers with the
 * same facts, as long as the generation count shows that they are still there.
 */
#include "Tools/CommonTools/Debugger/PeerglassClass.h"

#include <string_view>

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

PeerglassClass::PeerglassClass(PeerglassTarget* target, PeerglassUint32 classNumber)
    : target(target), classNumber(classNumber) {
  // A record without a target has its number only: no descriptor, no name and a length of -1.
  if (!target) return;
  PeerglassSymbolFiles& files = target->symbolFiles();
  facts = files.KnownFacts(classNumber);
  // Facts of a descriptor whose flags changed since are worked out again.
  if (!facts || (facts->source && facts->source->flagsB != facts->sourceFlags))
    facts = &files.KeepFacts(classNumber, WorkOutFacts(files));
  factsGeneration = files.FactsGeneration();
  classDescriptor = facts->descriptor;
  scriptedDescriptor = facts->scriptedDescriptor;
  scriptedName = facts->scriptedName;
  fixedLength = facts->fixedLength;
}

PeerglassClassFacts PeerglassClass::WorkOutFacts(PeerglassSymbolFiles& files) {
  DefinedClassDescriptor* source = files.ClassOfNumber(classNumber);
  classDescriptor = source;
  if (!source) return {};
  PeerglassToolScope scope;
  PeerglassUint32 length = 0;
  // RedirectScriptedMethod replaces classDescriptor, so the length is that of the class finally
  // shown, and the second test catches a redirection that ended in null. Such a failure is kept
  // with its source and flags, so it is not tried again until the flags change.
  if (!scope.run([&] { length = RedirectScriptedMethod() ? classDescriptor->fixedFieldsLength() : 0; }) ||
      !classDescriptor)
    return {source, source->flagsB, nullptr, nullptr, nullptr, -1, {}};
  return {source, source->flagsB, classDescriptor, scriptedDescriptor, scriptedName,
          static_cast<PeerglassInt32>(length), {}};
}

// A scripted method's class, made by the linker, describes its instances
// by the class it inherits from first. False when that class has no
// definition in the symbol files: the record then has no descriptor.
bool PeerglassClass::RedirectScriptedMethod() {
  if (!(classDescriptor->flagsB & kMadeByLinker) || classDescriptor->inheritsFromList.count() == 0) return true;
  ClassDescriptor* inherited = classDescriptor->inheritsFromList.at(1);
  DefinedClassDescriptor* shown = inherited ? inherited->asDefinedClassDescriptor() : nullptr;
  // Set even when the inherited class has no definition, but WorkOutFacts then leaves it out of
  // the facts, and the constructor resets it from those.
  scriptedDescriptor = classDescriptor;
  if (scriptedDescriptor->methods.count() != 0) {
    MethodDescriptor* first = scriptedDescriptor->methods.at(1);
    if (first && first->operation) scriptedName = first->operation->getName();
  }
  classDescriptor = shown;
  return shown != nullptr;
}

const char* PeerglassClass::name() const { return classDescriptor ? classDescriptor->getName() : nullptr; }

PeerglassClassFacts* PeerglassClass::KeptFacts() const {
  // The generations are compared without touching the facts, since the pointer may dangle once the
  // symbol files have changed.
  return facts && target->symbolFiles().FactsGeneration() == factsGeneration ? facts : nullptr;
}

bool PeerglassClass::Implements(const char* className) const {
  if (!classDescriptor || !className) return false;
  PeerglassClassFacts* kept = KeptFacts();
  if (kept) {
    auto known = kept->implements.find(std::string_view(className));
    if (known != kept->implements.end()) return known->second;
  }
  bool implements = false;
  PeerglassToolScope scope;
  // A question the foundation could not answer is asked again next time.
  if (!scope.run([&] { implements = classDescriptor->inheritsFrom(className, false); })) return false;
  if (kept) kept->implements.emplace(className, implements);
  return implements;
}
