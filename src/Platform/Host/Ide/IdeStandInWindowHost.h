// The window host as the headless IDE plays it: the user's steps in modal
// windows come from a script, taken in order; what each modal window showed
// and the step taken are recorded as one call; the modeless windows are kept
// by title so that they can be printed on request.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeWindowHost.h"

namespace Ide {

class StandInWindowHost final : public CountedObject<WindowHost> {
 public:
  // `record` keeps each call the add-in makes of the host.
  static StandInWindowHost* Create(std::function<void(std::string)> record);

  HResult QueryInterface(const Guid& iid, void** object) override;
  HResult NextUserAction(const std::string& title, const std::string& rendering, std::string* action) override;
  HResult WindowShown(const std::string& title, WindowModel* model) override;
  HResult GetCurrentSelection(std::string* selection) override;

  // The user's next steps in modal windows, after those already given.
  void AddUserActions(const std::vector<std::string>& actions);
  void SetSelection(std::string selection);
  // The modeless windows' titles and texts now; a gone window is dropped.
  std::vector<std::pair<std::string, std::string>> Windows();

 private:
  explicit StandInWindowHost(std::function<void(std::string)> record) : record_(std::move(record)) {}
  ~StandInWindowHost() override;

  std::function<void(std::string)> record_;
  std::mutex mutex_;
  std::deque<std::string> actions_;
  std::string selection_;
  std::map<std::string, WindowModel*> windows_;
};

}  // namespace Ide
