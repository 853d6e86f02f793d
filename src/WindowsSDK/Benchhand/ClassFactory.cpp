/*
 * Hands the IDE a class factory, which in turn makes add-in objects. Every reference to a factory
 * is matched by a module lock, and CanUnloadNow refuses until those locks and the living objects
 * are gone.
 */
#include "WindowsSDK/Benchhand/ClassFactory.h"

#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/DSAddIn.h"

namespace Benchhand {

ClassFactory* ClassFactory::Create() { return new ClassFactory(); }

Ide::HResult ClassFactory::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidClassFactory});
}

// A factory handed out keeps the module loaded like a lock does.
uint32_t ClassFactory::AddRef() {
  TheModule().Lock();
  return CountedObject::AddRef();
}

uint32_t ClassFactory::Release() {
  TheModule().Unlock();
  return CountedObject::Release();
}

Ide::HResult ClassFactory::CreateInstance(Ide::Unknown* outer, const Ide::Guid& iid, void** object) {
  if (!object) return Ide::kPointer;
  *object = nullptr;
  if (outer) return Ide::kNoAggregation;
  DSAddIn* addIn = DSAddIn::Create();
  const Ide::HResult result = addIn->QueryInterface(iid, object);
  // Drops the reference from Create. After a successful query the caller's reference keeps the
  // add-in alive; after a failed one nothing does.
  addIn->Release();
  return result;
}

Ide::HResult ClassFactory::LockServer(bool lock) {
  if (lock)
    TheModule().Lock();
  else
    TheModule().Unlock();
  return Ide::kOk;
}

Ide::HResult GetClassObject(const Ide::Guid& classId, const Ide::Guid& iid, void** object) {
  if (!object) return Ide::kPointer;
  *object = nullptr;
  if (!(classId == kClassAddIn)) return Ide::kClassNotAvailable;
  ClassFactory* factory = ClassFactory::Create();
  // Create bypasses AddRef, so its lock is taken by hand; the Release below gives it back. Without
  // it the lock count would end one too low.
  TheModule().Lock();  // the reference Create made
  const Ide::HResult result = factory->QueryInterface(iid, object);
  factory->Release();
  return result;
}

Ide::HResult CanUnloadNow() { return TheModule().CanUnload() ? Ide::kOk : Ide::kFalse; }

}  // namespace Benchhand
