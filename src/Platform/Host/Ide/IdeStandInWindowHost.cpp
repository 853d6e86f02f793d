/*
 * Plays the window host from two stores: a queue of scripted user actions and a map from title to
 * modeless window, in which each entry owns one reference. mutex_ guards both and the selection,
 * but it is released before record_ or a model's Render is called, since either may call back into
 * the host and the mutex is not recursive.
 */
#include "Platform/Host/Ide/IdeStandInWindowHost.h"

namespace Ide {

StandInWindowHost* StandInWindowHost::Create(std::function<void(std::string)> record) {
  return new StandInWindowHost(std::move(record));
}

StandInWindowHost::~StandInWindowHost() {
  for (auto& [title, model] : windows_) model->Release();
}

HResult StandInWindowHost::QueryInterface(const Guid& iid, void** object) {
  return Answer(iid, object, {kIidUnknown, kIidWindowHost});
}

HResult StandInWindowHost::NextUserAction(const std::string& title, const std::string& rendering,
                                          std::string* action) {
  if (!action) return kPointer;
  std::string next;
  bool given = false;
  {
    std::lock_guard guard(mutex_);
    if (!actions_.empty()) {
      next = actions_.front();
      actions_.pop_front();
      given = true;
    }
  }
  // Recorded even when the script has run out, so the window's last rendering is kept too.
  record_("NextUserAction " + title + " showing " + rendering + (given ? " -> " + next : " -> none"));
  *action = next;
  return given ? kOk : kFail;
}

HResult StandInWindowHost::WindowShown(const std::string& title, WindowModel* model) {
  if (!model) return kPointer;
  // Taken before the old reference is dropped: when the same model is shown again, its count goes
  // up and back down without touching zero.
  model->AddRef();
  WindowModel* replaced = nullptr;
  {
    std::lock_guard guard(mutex_);
    WindowModel*& slot = windows_[title];
    replaced = slot;
    slot = model;
  }
  // Released outside the lock, because this may be the model's last reference and its destruction
  // runs foreign code.
  if (replaced) replaced->Release();
  record_("WindowShown " + title);
  return kOk;
}

HResult StandInWindowHost::GetCurrentSelection(std::string* selection) {
  if (!selection) return kPointer;
  std::lock_guard guard(mutex_);
  *selection = selection_;
  return kOk;
}

void StandInWindowHost::AddUserActions(const std::vector<std::string>& actions) {
  std::lock_guard guard(mutex_);
  actions_.insert(actions_.end(), actions.begin(), actions.end());
}

void StandInWindowHost::SetSelection(std::string selection) {
  std::lock_guard guard(mutex_);
  selection_ = std::move(selection);
}

std::vector<std::pair<std::string, std::string>> StandInWindowHost::Windows() {
  std::map<std::string, WindowModel*> kept;
  {
    std::lock_guard guard(mutex_);
    kept = windows_;
    // These extra references keep the models alive while they render unlocked, even if WindowShown
    // replaces one meanwhile.
    for (auto& [title, model] : kept) model->AddRef();
  }
  std::vector<std::pair<std::string, std::string>> shown;
  std::vector<std::pair<std::string, WindowModel*>> gone;
  for (auto& [title, model] : kept) {
    std::string text;
    // Any failure of Render counts as gone.
    if (Succeeded(model->Render(&text))) shown.emplace_back(title, text);
    else gone.emplace_back(title, model);
  }
  std::unique_lock guard(mutex_);
  // Only the gone window itself: one shown meanwhile under its title stays.
  for (const auto& [title, model] : gone) {
    auto it = windows_.find(title);
    if (it == windows_.end() || it->second != model) continue;
    // Drops the map's own reference; the one in kept still holds the model, so nothing is
    // destroyed under the lock.
    it->second->Release();
    windows_.erase(it);
  }
  guard.unlock();
  // The references taken above go last, so that no address is reused
  // while the gone ones are compared.
  for (auto& [title, model] : kept) model->Release();
  return shown;
}

}  // namespace Ide
