// The add-in object the IDE makes through the class factory and connects:
// on connection it hands the IDE the command object, registers the command
// table and the step key, and subscribes to the IDE's events; on
// disconnection it takes all of that back.
#pragma once

#include <cstdint>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"

namespace Benchhand {

class Commands;

class DSAddIn final : public Ide::CountedObject<Ide::AddIn>, private ModuleObject {
 public:
  static DSAddIn* Create();

  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override;
  // Always succeeds; `connected` tells whether the add-in is connected.
  Ide::HResult OnConnection(Ide::Unknown* application, bool firstTime, int32_t cookie, bool* connected) override;
  Ide::HResult OnDisconnection(bool lastTime) override;

 private:
  DSAddIn() = default;
  ~DSAddIn() override;
  bool RegisterCommands(Ide::Application* application, bool firstTime);

  Commands* commands_ = nullptr;
  int32_t cookie_ = 0;
};

}  // namespace Benchhand
