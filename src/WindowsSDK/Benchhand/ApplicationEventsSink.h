// The add-in's sink of the IDE's application events, subscribed by the
// command object; only the workspace and build events concern the add-in.
#pragma once

#include <cstdint>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"

namespace Benchhand {

class Commands;

// The ModuleObject base counts the sink among the module's living objects, so the module does not
// report itself unloadable while the IDE still holds a sink.
class ApplicationEventsSink final : public Ide::CountedObject<Ide::ApplicationEvents>, private ModuleObject {
 public:
  static ApplicationEventsSink* Create(Commands* commands);

  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override;

  // Events of no concern answer kOk at once and leave the objects passed to them untouched, so no
  // reference is taken or owed.
  Ide::HResult BeforeBuildStart() override { return Ide::kOk; }
  Ide::HResult BuildFinish(int32_t errors, int32_t warnings) override;
  Ide::HResult BeforeApplicationShutDown() override { return Ide::kOk; }
  Ide::HResult DocumentOpen(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult BeforeDocumentClose(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult DocumentSave(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult NewDocument(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult WindowActivate(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult WindowDeactivate(Ide::Unknown*) override { return Ide::kOk; }
  Ide::HResult WorkspaceOpen() override;
  Ide::HResult WorkspaceClose() override;
  Ide::HResult NewWorkspace() override { return Ide::kOk; }

  // Public because the sink neither sets nor reads it; it starts at zero.
  uint32_t cookie = 0;

 private:
  explicit ApplicationEventsSink(Commands* commands) : commands_(commands) {}
  // Private, so a sink cannot stand on the stack or be deleted directly; it goes through the
  // counted base's virtual destructor.
  ~ApplicationEventsSink() override = default;

  Commands* commands_;  // the back reference, not counted
};

}  // namespace Benchhand
