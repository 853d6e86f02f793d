// The stand-in's window host: the user's steps given out in order and
// recorded with what the window showed, a modal window with no step left
// cancelled, the application handing the host out, and the modeless
// windows rendered on request, a gone one dropped, a replaced one released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "Platform/Host/Ide/IdeStandInWindowHost.h"

namespace {

// A window whose text the test chooses. It starts with one reference, held by the test, and raises
// the caller's flag when the last reference goes, so the flag must outlive it.
class Model final : public Ide::CountedObject<Ide::WindowModel> {
 public:
  static Model* Create(std::string text, bool* released) { return new Model(std::move(text), released); }
  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override {
    return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidWindowModel});
  }
  Ide::HResult Render(std::string* text) override {
    // A failing Render is how the host learns that the window is gone; the caller's text is left
    // as it was.
    if (gone) return Ide::kFail;
    *text = text_;
    return Ide::kOk;
  }
  bool gone = false;

 private:
  Model(std::string text, bool* released) : text_(std::move(text)), released_(released) {}
  // Being private, the destructor keeps tests from deleting a model or placing one on the stack;
  // it ends through Release.
  ~Model() override { *released_ = true; }
  std::string text_;
  bool* released_;
};

TEST(IdeStandInWindowHostTest, StepsComeInOrderAndTheApplicationHandsTheHostOut) {
  Ide::StandInApplication* application = Ide::StandInApplication::Create({});
  void* object = nullptr;
  // The query hands out a counted reference, which the Release near the end of the test gives
  // back.
  ASSERT_EQ(application->QueryInterface(Ide::kIidWindowHost, &object), Ide::kOk);
  auto* host = static_cast<Ide::WindowHost*>(object);
  EXPECT_EQ(host, application->WindowHostObject());
  application->WindowHostObject()->AddUserActions({"click 2 1011", "ok"});
  application->WindowHostObject()->SetSelection("gRoot");

  struct Case {
    Ide::HResult result;
    std::string action;
  };
  // Two steps were queued, so the third request fails, and it also empties the string that held
  // "untouched".
  const Case cases[] = {{Ide::kOk, "click 2 1011"}, {Ide::kOk, "ok"}, {Ide::kFail, ""}};
  for (const Case& c : cases) {
    std::string action = "untouched";
    EXPECT_EQ(host->NextUserAction("Logging", "Logging\n[ ] &Idles", &action), c.result);
    EXPECT_EQ(action, c.action);
  }
  // Each request is recorded with the window's title, the text it showed and the step given, or
  // "none" when the queue was empty.
  EXPECT_EQ(application->Calls(), (std::vector<std::string>{
                                      "NextUserAction Logging showing Logging\n[ ] &Idles -> click 2 1011",
                                      "NextUserAction Logging showing Logging\n[ ] &Idles -> ok",
                                      "NextUserAction Logging showing Logging\n[ ] &Idles -> none"}));
  std::string selection;
  EXPECT_EQ(host->GetCurrentSelection(&selection), Ide::kOk);
  EXPECT_EQ(selection, "gRoot");
  // A null place for the action is answered with an error code, not written through.
  EXPECT_EQ(host->NextUserAction("Logging", "", nullptr), Ide::kPointer);
  host->Release();
  application->Release();
}

TEST(IdeStandInWindowHostTest, ShownWindowsRenderOnRequestUntilTheyAreGone) {
  Ide::StandInApplication* application = Ide::StandInApplication::Create({});
  Ide::StandInWindowHost* host = application->WindowHostObject();
  bool firstReleased = false, secondReleased = false, memoryReleased = false;
  Model* first = Model::Create("window 1", &firstReleased);
  Model* memory = Model::Create("Memory\nclusters", &memoryReleased);
  // The host takes a reference of its own for each window shown, so the test still has to release
  // the ones it got from Create.
  EXPECT_EQ(host->WindowShown("Dump Object", first), Ide::kOk);
  EXPECT_EQ(host->WindowShown("Memory", memory), Ide::kOk);
  EXPECT_EQ(host->Windows(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Dump Object", "window 1"}, {"Memory", "Memory\nclusters"}}));

  // A second window of the same title replaces the first, which the host
  // lets go of.
  Model* second = Model::Create("window 1\nwindow 2", &secondReleased);
  host->WindowShown("Dump Object", second);
  // The host dropped its reference when the title was taken over, so this one is the last and the
  // model is destroyed here.
  first->Release();
  EXPECT_TRUE(firstReleased);
  EXPECT_EQ(host->Windows().front().second, "window 1\nwindow 2");

  // A window gone is dropped and released.
  memory->gone = true;
  // Now only the host's reference keeps the model alive. It goes when Windows() next renders, gets
  // the failure and drops the entry, which is why the flag is still false just below.
  memory->Release();
  EXPECT_FALSE(memoryReleased);
  EXPECT_EQ(host->Windows(), (std::vector<std::pair<std::string, std::string>>{{"Dump Object", "window 1\nwindow 2"}}));
  EXPECT_TRUE(memoryReleased);
  EXPECT_EQ(host->WindowShown("Memory", nullptr), Ide::kPointer);
  second->Release();
  // The host still shows this window, so giving up the test's reference does not destroy it;
  // releasing the application does.
  EXPECT_FALSE(secondReleased);
  application->Release();
  EXPECT_TRUE(secondReleased) << "the host's references go with it";
}

}  // namespace
