#include "WindowsSDK/Benchhand/ToolWindows/ToolWindowCommands.h"

#include <functional>
#include <sstream>
#include <string>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeWindowHost.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/ToolWindowHooks.h"
#include "WindowsSDK/Benchhand/ToolWindows/CDumpObjectWnd.h"
#include "WindowsSDK/Benchhand/ToolWindows/CInformationDialogs.h"
#include "WindowsSDK/Benchhand/ToolWindows/CLoggingPropertySheet.h"
#include "WindowsSDK/Benchhand/ToolWindows/CMemoryFrame.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTestingPropertySheet.h"
#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"

namespace Benchhand::ToolWindows {
namespace {

// The IDE's window host with a reference of the caller's, or null when the
// add-in has no application or the IDE offers no host.
Ide::WindowHost* AcquireHost() {
  Ide::Application* application = TheAddInState().Application();
  if (!application) return nullptr;
  void* host = nullptr;
  if (Ide::Failed(application->QueryInterface(Ide::kIidWindowHost, &host))) host = nullptr;
  application->Release();
  return static_cast<Ide::WindowHost*>(host);
}

// The user's next step in a modal window, split into its verb and the rest;
// false when there is none (the window is cancelled).
struct Step {
  std::string verb;
  std::string rest;
  int Number(size_t index) const {
    std::istringstream words(rest);
    int value = -1;
    for (size_t i = 0; i <= index; ++i)
      if (!(words >> value)) return -1;
    return value;
  }
};

bool NextStep(const std::string& title, const std::string& rendering, Step& step) {
  Ide::WindowHost* host = AcquireHost();
  if (!host) return false;
  std::string action;
  const bool given = Ide::Succeeded(host->NextUserAction(title, rendering, &action));
  host->Release();
  if (!given) return false;
  const size_t blank = action.find(' ');
  step.verb = action.substr(0, blank);
  step.rest = blank == std::string::npos ? "" : action.substr(blank + 1);
  return true;
}

template <size_t N>
std::string RenderSheet(const std::string& title, const std::array<PropertyPage, N>& pages) {
  std::string out = title + "\n";
  for (const PropertyPage& page : pages) out += page.Render();
  return out;
}

// A sheet's steps: "click PAGE CONTROL", "ok", "cancel" (a step it does not
// know leaves it up).
SheetEnd RunLoggingSheet(CLoggingPropertySheet& sheet) {
  for (Step step; NextStep(sheet.title, RenderSheet(sheet.title, sheet.pages), step);) {
    if (step.verb == "ok") return SheetEnd::kOk;
    if (step.verb == "cancel") return SheetEnd::kCancel;
    if (step.verb == "click") sheet.Click(step.Number(0), step.Number(1));
  }
  return SheetEnd::kCancel;
}

void RunTestingSheet(CTestingPropertySheet& sheet) {
  for (Step step; NextStep(sheet.title, RenderSheet(sheet.title, sheet.pages), step);) {
    if (step.verb == "ok" || step.verb == "cancel") return;
    if (step.verb == "click") sheet.Click(step.Number(0), step.Number(1));
  }
}

// A dialog's steps: "type TEXT", "recalculate", "ok" or "cancel".
void RunDialog(CInformationDialog& dialog) {
  for (Step step; NextStep(dialog.title, dialog.Render(), step);) {
    if (step.verb == "ok" || step.verb == "cancel") return;
    if (step.verb == "type") dialog.box.Type(step.rest);
    if (step.verb == "recalculate") dialog.Recalculate();
  }
}

std::string CurrentSelection() {
  Ide::WindowHost* host = AcquireHost();
  std::string selection;
  if (host) {
    if (Ide::Failed(host->GetCurrentSelection(&selection))) selection.clear();
    host->Release();
  }
  return selection;
}

// The windows' platform inside the IDE: the headless one, with the IDE's
// editor selection.
class IdePlatform final : public Platform {
 public:
  void Beep() override { TheHeadlessPlatform().Beep(); }
  void SetWaitCursor(bool shown) override { TheHeadlessPlatform().SetWaitCursor(shown); }
  void SetTopmost(Window& window, bool topmost) override { TheHeadlessPlatform().SetTopmost(window, topmost); }
  Rect Screen() override { return TheHeadlessPlatform().Screen(); }
  std::string CurrentSelection() override { return ToolWindows::CurrentSelection(); }
};

// A modeless window as the host keeps it: rendered when the host asks, for
// as long as the window is there.
class HostedWindow final : public Ide::CountedObject<Ide::WindowModel> {
 public:
  using Renderer = std::function<bool(std::string*)>;
  explicit HostedWindow(Renderer render) : render_(std::move(render)) {}
  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override {
    return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidWindowModel});
  }
  Ide::HResult Render(std::string* text) override {
    if (!text) return Ide::kPointer;
    return render_(text) ? Ide::kOk : Ide::kFail;
  }

 private:
  ~HostedWindow() override = default;
  Renderer render_;
};

void ShowThroughHost(const std::string& title, HostedWindow::Renderer render) {
  Ide::WindowHost* host = AcquireHost();
  if (!host) return;
  HostedWindow* model = new HostedWindow(std::move(render));
  host->WindowShown(title, model);
  model->Release();
  host->Release();
}

// The memory window: its title, the cluster tree and the details list's
// count (its rows come on demand, so they are not read here).
bool RenderMemoryWindow(std::string* text) {
  CMemoryFrame* frame = TheMemoryWindow();
  if (!frame) return false;
  ClusterViewPage& clusters = frame->Viewer().Clusters();
  *text = frame->text + (frame->visible ? "" : " (hidden)") + "\n" + clusters.Tree().Render() +
          "rows: " + std::to_string(clusters.List().ItemCount()) + "\n";
  return true;
}

bool RenderDumpWindows(std::string* text) {
  const std::vector<CDumpObjectWnd*> open = DumpWindows();
  if (open.empty()) return false;
  text->clear();
  for (size_t i = 0; i < open.size(); ++i) *text += "window " + std::to_string(i + 1) + "\n" + open[i]->Render();
  return true;
}

void ShowDumpWindows() { ShowThroughHost("Dump Object", RenderDumpWindows); }

}  // namespace

void RunToolWindowCommand(int32_t dispid) {
  switch (dispid) {
    case 2: ShowLoggingSheet(RunLoggingSheet); break;
    case 3: RequestDumpWindow(""); break;
    case 4:
      if (ShowMemoryWindow()) ShowThroughHost(LoadString(CMemoryFrame::kTitleString), RenderMemoryWindow);
      break;
    case 5: case 6: ShowTestingSheet(RunTestingSheet); break;
    case 29: ShowClassInformation(CurrentSelection(), RunDialog); break;
    case 30: ShowOperationInformation(CurrentSelection(), RunDialog); break;
    default: break;
  }
}

void CloseToolWindows() {
  CloseAllDumpWindows();
  DestroyMemoryWindow();
}

void InstallToolWindowCommands() {
  static IdePlatform platform;
  SetPlatform(&platform);
  SetDumpWindowReceiver([](const std::string& expression) {
    // The first window's place: (30, 75), moved back inside the screen.
    CDumpObjectWnd* window = CreateDumpWindow(30, 75, nullptr);
    if (!expression.empty()) {
      window->SetExpression(expression);
      window->Recalculate();
    }
    ShowDumpWindows();
  });
  ToolWindowHooks hooks;
  hooks.runCommand = RunToolWindowCommand;
  hooks.shutdown = CloseToolWindows;
  SetToolWindowHooks(hooks);
}

}  // namespace Benchhand::ToolWindows
