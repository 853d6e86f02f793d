/*
 * Connects the add-in to the IDE and takes it down again. OnConnection gets the application
 * interface, makes the command object, hands it to the IDE and then registers the command table
 * and the step key; OnDisconnection shuts the add-in's services down before it drops the command
 * object. The cookie kept from the connection marks what the add-in registers.
 */
#include "WindowsSDK/Benchhand/DSAddIn.h"

#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/CommandTable.h"
#include "WindowsSDK/Benchhand/Commands.h"

namespace Benchhand {

namespace {
constexpr int32_t kMediumGlyphs = 128;
constexpr int32_t kLargeGlyphs = 129;
constexpr int32_t kGlyphButton = 1;
}  // namespace

DSAddIn* DSAddIn::Create() { return new DSAddIn(); }

// Covers an object released without a disconnection: the sinks are unsubscribed before the command
// object goes.
DSAddIn::~DSAddIn() {
  if (commands_) {
    commands_->UnadviseFromEvents();
    commands_->Release();
  }
}

Ide::HResult DSAddIn::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidAddIn});
}

// Registers the table in order; the first refused command ends it, and the
// commands registered before it stay.
bool DSAddIn::RegisterCommands(Ide::Application* application, bool firstTime) {
  for (const CommandEntry& entry : kCommandTable) {
    bool added = false;
    // Glyph 0 is a real glyph, so the test is for 0 or more.
    const bool toolbar = entry.glyph >= 0;
    if (Ide::Failed(application->AddCommand(CommandText(entry), entry.method, toolbar ? entry.glyph : -1, cookie_,
                                            &added)) ||
        !added)
      return false;
    if (toolbar && firstTime) application->AddCommandBarButton(kGlyphButton, entry.name, cookie_);
  }
  return true;
}

Ide::HResult DSAddIn::OnConnection(Ide::Unknown* passed, bool firstTime, int32_t cookie, bool* connected) {
  if (!connected) return Ide::kPointer;
  // A caller that already has the add-in marked as connected is left as it is.
  if (*connected) return Ide::kOk;
  TheAddInState().CreateWorkspaceLock();
  Ide::Application* application = nullptr;
  if (!passed || Ide::Failed(passed->QueryInterface(Ide::kIidApplication, reinterpret_cast<void**>(&application))) ||
      !application) {
    *connected = false;
    // Failure is told through `connected` alone; the call itself succeeds.
    return Ide::kOk;
  }
  // Has to be stored before RegisterCommands, which reads it for each command and button.
  cookie_ = cookie;
  if (commands_) {  // a connection again without a disconnection between
    commands_->UnadviseFromEvents();
    commands_->Release();
  }
  commands_ = Commands::Create();
  commands_->SetApplicationObject(application);
  application->SetAddInInfo(TheModule().Instance(), commands_, kMediumGlyphs, kLargeGlyphs, cookie);
  *connected = InitializeAddIn() && RegisterCommands(application, firstTime);
  if (*connected) application->AddKeyBinding(kStepIntoKey, kStepIntoCommand, kStepIntoEditor);
  // Gives back the reference from QueryInterface, whether or not the registration succeeded.
  application->Release();
  return Ide::kOk;
}

Ide::HResult DSAddIn::OnDisconnection(bool) {
  ShutdownAddIn();
  if (commands_) {
    commands_->UnadviseFromEvents();
    commands_->Release();
    // Null tells the destructor and a later connection that there is nothing left to unsubscribe.
    commands_ = nullptr;
  }
  TheAddInState().DestroyWorkspaceLock();
  return Ide::kOk;
}

}  // namespace Benchhand
