#include "desktop/Dockhand/Window/DrawnDialogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "desktop/Dockhand/DockhandMenu.h"

namespace dockhand {
namespace {

using Host::Message;
using Host::MessageKind;

using Host::kMenuInset;

// The dialogs' layout.
constexpr int kDialogWidth = 360;
constexpr int kDialogHeight = 120;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 24;

// One window of the menu: its rows laid out, the entries' ids beside them,
// and the row under the cursor.
struct Pane {
  std::unique_ptr<Host::Window> window;
  std::vector<Host::MenuRow> rows;
  std::vector<int> ids;
  int hover = -1;

  int RowAt(int x, int y) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].box.Contains(x, y)) return int(i);
    return -1;
  }
  bool Chooseable(int at) const {
    const Host::MenuRow& row = rows[size_t(at)];
    return ids[size_t(at)] != 0 && row.enabled && !row.submenu;
  }
  void Add(const MenuItem& item, bool submenu) {
    Host::MenuRow row;
    row.text = item.text;
    row.enabled = item.enabled;
    row.checked = item.marked;
    row.submenu = submenu;
    row.separator = item.id == 0 && !submenu;
    rows.push_back(std::move(row));
    ids.push_back(item.id);
  }
  // Lays the rows out; answers the pane's size.
  std::pair<int, int> LayOut(ShellFont& font) {
    const int width = Host::MenuPaneWidth(font, rows);
    return {width, Host::LayOutMenuPane(rows, 0, 0, width)};
  }
};

void PaintPane(Pane& pane, ShellFont& font) {
  Host::Window& window = *pane.window;
  const uint32_t width = window.ClientWidth();
  Host::PaintMenuPane(window.Pixels(), width, {0, 0, int(width), int(window.ClientHeight())}, pane.rows, pane.hover,
                      font);
  window.Present();
}

void AddMainRows(Pane& pane, const DockhandMenu& menu) {
  pane.Add({-1, menu.portMenuTitle, false, true}, true);
  for (const MenuItem& item : menu.entries) pane.Add(item, false);
}

void AddPortRows(Pane& pane, const DockhandMenu& menu) {
  for (const MenuItem& item : menu.ports) pane.Add(item, false);
}

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

}  // namespace

struct DrawnDialogs::PathDialog {
  std::string title;
  std::string label;
  std::string initial;
  size_t limit = 260;
  // Whether OK may answer the text.
  std::function<bool(const std::string&)> acceptable;
};

DrawnDialogs::DrawnDialogs(Host::EventLoop& loop, WindowMaker makeWindow, ScreenMetrics screen)
    : loop_(loop), makeWindow_(std::move(makeWindow)), screen_(screen) {}

bool DrawnDialogs::IsInput(const Message& message) {
  switch (message.kind) {
    case MessageKind::kButtonDown:
    case MessageKind::kButtonUp:
    case MessageKind::kMouseMove:
    case MessageKind::kRightButtonDown:
    case MessageKind::kKeyDown:
    case MessageKind::kCharacter:
    case MessageKind::kClose: return true;
    default: return false;
  }
}

bool DrawnDialogs::NextInput(Message& message) {
  for (;;) {
    message = loop_.Get();
    if (message.kind == MessageKind::kQuit) {
      loop_.Post(message);  // for the shell's own loop
      return false;
    }
    if (IsInput(message)) return true;
    if (others_) others_(message);
  }
}

std::unique_ptr<Host::Window> DrawnDialogs::Open(const std::string& title, int x, int y, int width, int height) {
  Host::WindowPlacement placement;
  placement.title = title;
  // Kept on the screen whole.
  placement.x = std::max(0, std::min(x, screen_.width - width));
  placement.y = std::max(0, std::min(y, screen_.height - height));
  placement.clientWidth = uint32_t(width);
  placement.clientHeight = uint32_t(height);
  placement.borderless = true;
  std::unique_ptr<Host::Window> window = makeWindow_(placement);
  if (window) window->Show();
  return window;
}

void DrawnDialogs::Shown(Host::Window& window) {
  if (shown_) shown_(window);
}

int DrawnDialogs::TrackMenu(const DockhandMenu& menu, int32_t x, int32_t y) {
  Pane main;
  AddMainRows(main, menu);
  const auto [mainWidth, mainHeight] = main.LayOut(font_);
  main.window = Open("", x, y, mainWidth, mainHeight);
  if (!main.window) return 0;
  PaintPane(main, font_);
  Shown(*main.window);
  std::optional<Pane> sub;

  auto openSubmenu = [&](const Host::MenuRow& row) {
    if (sub || menu.ports.empty()) return;
    sub.emplace();
    AddPortRows(*sub, menu);
    const auto [width, height] = sub->LayOut(font_);
    sub->window = Open("", main.window->X() + mainWidth - kMenuInset, main.window->Y() + row.box.top - kMenuInset,
                       width, height);
    if (!sub->window) {
      sub.reset();
      return;
    }
    PaintPane(*sub, font_);
    Shown(*sub->window);
  };

  for (Message message; NextInput(message);) {
    if (message.kind == MessageKind::kKeyDown && message.code == Host::kEscapeKey) {
      if (!sub) return 0;
      sub.reset();
      continue;
    }
    // Which pane the input is for: the one it names, else the front one.
    Pane* pane = nullptr;
    if (message.window == 0) pane = sub ? &*sub : &main;
    else if (sub && message.window == sub->window->Id()) pane = &*sub;
    else if (message.window == main.window->Id()) pane = &main;
    const bool press = message.kind == MessageKind::kButtonDown || message.kind == MessageKind::kRightButtonDown;
    if (!pane) {
      if (press) return 0;  // a press anywhere else leaves the menu
      continue;
    }
    const int at = pane->RowAt(message.x, message.y);
    switch (message.kind) {
      case MessageKind::kMouseMove:
        if (at == pane->hover) break;
        pane->hover = at;
        if (pane == &main) {
          if (at >= 0 && main.rows[size_t(at)].submenu) openSubmenu(main.rows[size_t(at)]);
          else if (at >= 0) sub.reset();
        }
        PaintPane(*pane, font_);
        break;
      case MessageKind::kButtonDown:
      case MessageKind::kRightButtonDown:
        if (message.x < 0 || message.y < 0 || message.x >= int(pane->window->ClientWidth()) ||
            message.y >= int(pane->window->ClientHeight()))
          return 0;
        break;
      case MessageKind::kButtonUp:
        if (at >= 0 && pane->Chooseable(at)) return pane->ids[size_t(at)];
        break;
      case MessageKind::kCharacter:
        if (message.code == 13 && pane->hover >= 0 && pane->Chooseable(pane->hover))
          return pane->ids[size_t(pane->hover)];
        break;
      case MessageKind::kClose: return 0;
      default: break;
    }
  }
  return 0;
}

std::optional<std::string> DrawnDialogs::ShowOpenDialog(const OpenRequest& request) {
  lastOpen_ = request;
  PathDialog dialog{request.title, request.filterLabel, request.initialName, request.nameLimit, {}};
  dialog.acceptable = [request](const std::string& path) {
    std::error_code error;
    if (request.fileMustExist) return std::filesystem::is_regular_file(path, error);
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return !request.pathMustExist || parent.empty() || std::filesystem::is_directory(parent, error);
  };
  return RunPathDialog(dialog);
}

std::optional<std::string> DrawnDialogs::ShowSaveDialog(const SaveRequest& request) {
  lastSave_ = request;
  PathDialog dialog{request.title, request.filterLabel, request.initialName, request.nameLimit, {}};
  dialog.acceptable = [request](const std::string& path) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return !std::filesystem::is_directory(path, error) &&
           (!request.pathMustExist || parent.empty() || std::filesystem::is_directory(parent, error));
  };
  return RunPathDialog(dialog);
}

std::optional<std::string> DrawnDialogs::BrowseForFolder(const std::string& title) {
  PathDialog dialog{title, "", "", 260, [](const std::string& path) {
                      std::error_code error;
                      return std::filesystem::is_directory(path, error);
                    }};
  return RunPathDialog(dialog);
}

std::optional<std::string> DrawnDialogs::RunPathDialog(const PathDialog& dialog) {
  std::unique_ptr<Host::Window> window = Open(dialog.title, (screen_.width - kDialogWidth) / 2,
                                              (screen_.height - kDialogHeight) / 2, kDialogWidth, kDialogHeight);
  if (!window) return std::nullopt;
  std::string text = dialog.initial.substr(0, dialog.limit);
  const PixelBox field{kMargin, 48, kDialogWidth - kMargin, 68};
  const PixelBox cancel{kDialogWidth - kMargin - kButtonWidth, kDialogHeight - kMargin - kButtonHeight,
                        kDialogWidth - kMargin, kDialogHeight - kMargin};
  const PixelBox ok{cancel.left - kMargin - kButtonWidth, cancel.top, cancel.left - kMargin, cancel.bottom};

  auto paint = [&] {
    const std::span<uint32_t> pixels = window->Pixels();
    const uint32_t width = window->ClientWidth();
    const PixelBox whole{0, 0, kDialogWidth, kDialogHeight};
    FillBox(pixels, width, whole, kMenuColour);
    FrameBox(pixels, width, whole, kTextColour);
    font_.Draw(pixels, width, kMargin, kMargin + font_.Baseline(), dialog.title, kTextColour);
    font_.Draw(pixels, width, kMargin, 26 + font_.Baseline(), dialog.label, kTextColour);
    FillBox(pixels, width, field, kFieldColour);
    FrameBox(pixels, width, field, kTextColour);
    // The end of a long path stays in sight, with the caret after it.
    size_t first = 0;
    const int room = field.right - field.left - 8;
    while (first < text.size() && font_.Width(text.substr(first)) > room) ++first;
    const std::string shown = text.substr(first);
    font_.Draw(pixels, width, field.left + 3, field.top + 2 + font_.Baseline(), shown, kTextColour);
    const int caret = field.left + 3 + font_.Width(shown);
    FillBox(pixels, width, {caret, field.top + 3, caret + 1, field.bottom - 3}, kTextColour);
    for (const auto& [box, name] : {std::pair{ok, "OK"}, std::pair{cancel, "Cancel"}}) {
      FrameBox(pixels, width, box, kTextColour);
      const int left = box.left + (box.right - box.left - font_.Width(name)) / 2;
      font_.Draw(pixels, width, left, box.top + (kButtonHeight - font_.LineHeight()) / 2 + font_.Baseline(), name,
                 kTextColour);
    }
    window->Present();
  };
  // OK answers the text only when it names what the dialog asks for; a
  // pattern such as "*.package" names nothing yet.
  auto accept = [&]() -> bool { return !text.empty() && !HasWildcard(text) && dialog.acceptable(text); };

  paint();
  Shown(*window);
  for (Message message; NextInput(message);) {
    if (message.window != 0 && message.window != window->Id()) continue;  // modal: other windows wait
    switch (message.kind) {
      case MessageKind::kCharacter:
        if (message.code == 13) {
          if (accept()) return text;
        } else if (message.code == 8) {
          if (!text.empty()) text.pop_back();
        } else if (message.code >= 32 && text.size() < dialog.limit) {
          text.push_back(char(message.code));
        }
        paint();
        break;
      case MessageKind::kKeyDown:
        if (message.code == Host::kEscapeKey) return std::nullopt;
        break;
      case MessageKind::kButtonUp:
        if (ok.Contains(message.x, message.y) && accept()) return text;
        if (cancel.Contains(message.x, message.y)) return std::nullopt;
        break;
      case MessageKind::kClose: return std::nullopt;
      default: break;
    }
  }
  return std::nullopt;
}

MessageAnswer DrawnDialogs::ShowMessage(const MessageRequest& request) {
  struct Button {
    const char* name;
    MessageAnswer answer;
  };
  std::vector<Button> buttons;
  switch (request.buttons) {
    case MessageButtons::Ok: buttons = {{"OK", MessageAnswer::Ok}}; break;
    case MessageButtons::RetryCancel: buttons = {{"Retry", MessageAnswer::Retry}, {"Cancel", MessageAnswer::Cancel}}; break;
    case MessageButtons::YesNo: buttons = {{"Yes", MessageAnswer::Yes}, {"No", MessageAnswer::No}}; break;
  }
  // Return takes the first button; Escape, a close and a quit the last.
  const MessageAnswer dismissed = buttons.back().answer;
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = request.text.find('\n', start);
    lines.push_back(request.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int textWidth = font_.Width(request.caption);
  for (const std::string& line : lines) textWidth = std::max(textWidth, font_.Width(line));
  const int buttonsWidth = int(buttons.size()) * (kButtonWidth + kMargin) - kMargin;
  const int width = std::max(textWidth, buttonsWidth) + 2 * kMargin + 8;
  const int textTop = kMargin + font_.LineHeight() + kMargin;
  const int height = textTop + int(lines.size()) * font_.LineHeight() + kMargin + kButtonHeight + kMargin;
  std::unique_ptr<Host::Window> window =
      Open(request.caption, (screen_.width - width) / 2, (screen_.height - height) / 2, width, height);
  if (!window) return dismissed;
  std::vector<PixelBox> boxes;
  int left = (width - buttonsWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i, left += kButtonWidth + kMargin)
    boxes.push_back({left, height - kMargin - kButtonHeight, left + kButtonWidth, height - kMargin});

  const std::span<uint32_t> pixels = window->Pixels();
  const uint32_t stride = window->ClientWidth();
  FillBox(pixels, stride, {0, 0, width, height}, kMenuColour);
  FrameBox(pixels, stride, {0, 0, width, height}, kTextColour);
  font_.Draw(pixels, stride, kMargin, kMargin + font_.Baseline(), request.caption, kTextColour);
  for (size_t i = 0; i < lines.size(); ++i)
    font_.Draw(pixels, stride, kMargin, textTop + int(i) * font_.LineHeight() + font_.Baseline(), lines[i],
               kTextColour);
  for (size_t i = 0; i < buttons.size(); ++i) {
    FrameBox(pixels, stride, boxes[i], kTextColour);
    const int at = boxes[i].left + (kButtonWidth - font_.Width(buttons[i].name)) / 2;
    font_.Draw(pixels, stride, at, boxes[i].top + (kButtonHeight - font_.LineHeight()) / 2 + font_.Baseline(),
               buttons[i].name, kTextColour);
  }
  window->Present();
  Shown(*window);
  for (Message message; NextInput(message);) {
    if (message.window != 0 && message.window != window->Id()) continue;
    if (message.kind == MessageKind::kCharacter && message.code == 13) return buttons.front().answer;
    if (message.kind == MessageKind::kKeyDown && message.code == Host::kEscapeKey) return dismissed;
    if (message.kind == MessageKind::kClose) return dismissed;
    if (message.kind != MessageKind::kButtonUp) continue;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (boxes[i].Contains(message.x, message.y)) return buttons[i].answer;
  }
  return dismissed;
}

}  // namespace dockhand
