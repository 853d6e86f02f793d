// The class factory of the add-in object, and the module's entry that
// hands it out.
#pragma once

#include <cstdint>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"

namespace Benchhand {

class ClassFactory final : public Ide::CountedObject<Ide::ClassFactory> {
 public:
  static ClassFactory* Create();

  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // A new add-in object as `iid`; an outer object is refused (no
  // aggregation).
  Ide::HResult CreateInstance(Ide::Unknown* outer, const Ide::Guid& iid, void** object) override;
  Ide::HResult LockServer(bool lock) override;

 private:
  ClassFactory() = default;
  ~ClassFactory() override = default;
};

// The factory of `classId` as `iid`; kClassNotAvailable for another class.
Ide::HResult GetClassObject(const Ide::Guid& classId, const Ide::Guid& iid, void** object);
// kOk when no object lives and the factory holds no lock, else kFalse.
Ide::HResult CanUnloadNow();

}  // namespace Benchhand
