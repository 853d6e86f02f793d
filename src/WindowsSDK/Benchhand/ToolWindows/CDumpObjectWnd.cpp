#include "WindowsSDK/Benchhand/ToolWindows/CDumpObjectWnd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"

namespace Benchhand::ToolWindows {
namespace {

std::vector<std::unique_ptr<CDumpObjectWnd>>& OpenWindows() {
  static std::vector<std::unique_ptr<CDumpObjectWnd>> windows;
  return windows;
}

bool IsOpen(const CDumpObjectWnd* window) {
  for (const auto& open : OpenWindows())
    if (open.get() == window && !open->closed) return true;
  return false;
}

// A rectangle moved back inside the screen: left by what lies beyond the
// right edge, then right to 0 when its left edge is negative; the same
// vertically.
Rect InsideScreen(Rect r, const Rect& screen) {
  if (r.right > screen.right) r = RectOfSize(r.left - (r.right - screen.right), r.top, r.Width(), r.Height());
  if (r.left < screen.left) r = RectOfSize(screen.left, r.top, r.Width(), r.Height());
  if (r.bottom > screen.bottom) r = RectOfSize(r.left, r.top - (r.bottom - screen.bottom), r.Width(), r.Height());
  if (r.top < screen.top) r = RectOfSize(r.left, screen.top, r.Width(), r.Height());
  return r;
}

bool KeptInWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '<' || c == '>';
}

// The extra data's length from the dump's heading "[fixed+extra bytes]".
std::optional<uint32_t> ExtraLength(const std::string& heading) {
  const size_t open = heading.find('[');
  if (open == std::string::npos) return std::nullopt;
  const size_t plus = heading.find('+', open);
  const size_t close = heading.find(' ', open);
  if (plus == std::string::npos || close == std::string::npos || plus > close) return std::nullopt;
  char* end = nullptr;
  const unsigned long length = std::strtoul(heading.c_str() + plus + 1, &end, 10);
  if (end == heading.c_str() + plus + 1) return std::nullopt;
  return uint32_t(length);
}

}  // namespace

CDumpObjectWnd::CDumpObjectWnd(int x, int y, CDumpObjectWnd* ownerWindow) : owner(ownerWindow) {
  text = "Dump Object";
  rect = InsideScreen(RectOfSize(x, y, kWidth, kHeight), ThePlatform().Screen());
  controls = {
      {kPin, "", {2, 2, 22, 22}, {}},
      {0, "&Object", {26, 6, 66, 20}, kSansSerif9},
      {kExpression, "", {26, 22, 226, 40}, kSansSerif9},
      {kOutput, "", {28, 50, 328, 430}, kCourier9},
      {kRecalculate, "&Recalculate", {352, 6, 422, 30}, {}},
      {kClose, "&Close", {352, 38, 422, 62}, {}},
  };
  visible = created = true;
}

const DumpControl& CDumpObjectWnd::ControlById(int id) const {
  for (const DumpControl& control : controls)
    if (control.id == id) return control;
  return controls.front();
}

DumpControl& CDumpObjectWnd::Mutable(int id) { return const_cast<DumpControl&>(ControlById(id)); }

void CDumpObjectWnd::FocusControl(int id) {
  for (size_t i = 0; i < tabOrder.size(); ++i)
    if (tabOrder[i] == id) focus = int(i);
}

void CDumpObjectWnd::SetExpression(const std::string& expression) { box.Type(expression.substr(0, 255)); }

bool CDumpObjectWnd::Exists() { return !closed; }

void CDumpObjectWnd::DataReady(const char* piece) {
  output += piece;
  FocusControl(kExpression);
}

void CDumpObjectWnd::Recalculate() {
  std::string expression = box.text;
  if (expression.empty()) expression = ThePlatform().CurrentSelection();
  if (expression.empty()) return;
  box.Add(expression, &TheDumpHistory());
  output.clear();
  if (!DumpExpressionToWindow(expression, this)) output = "Error: Symbol " + expression + " not found";
  FocusControl(kExpression);
}

std::vector<std::string> CDumpObjectWnd::OutputLines() const {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

void CDumpObjectWnd::OutputPress(int line, int column) {
  timerRunning = true;  // a running one is replaced
  pressAt = {column, line};
}

void CDumpObjectWnd::OutputDoubleClick(int line, int column, bool shift, bool ctrl) {
  timerRunning = false;
  if (shift || ctrl) return;
  const std::vector<std::string> lines = OutputLines();
  if (line < 0 || size_t(line) >= lines.size()) return;
  const std::string& clicked = lines[size_t(line)];
  if (column < 0 || size_t(column) >= clicked.size() || clicked[size_t(column)] == ' ') return;
  // The word the double click selects, then only its kept characters.
  size_t start = size_t(column), end = size_t(column);
  while (start > 0 && clicked[start - 1] != ' ') --start;
  while (end < clicked.size() && clicked[end] != ' ') ++end;
  std::string kept;
  for (size_t i = start; i < end; ++i)
    if (KeptInWord(clicked[i])) kept += clicked[i];
  const Rect output = ControlById(kOutput).rect;
  const Point screen{rect.left + output.left + kOutputInset + column * kOutputCharWidth + 10,
                     rect.top + output.top + kOutputInset + line * kOutputLineHeight + 10};
  CDumpObjectWnd* child = CreateDumpWindow(screen.x, screen.y, this);
  children.push_back(child);
  child->SetExpression(kept);
  child->Recalculate();
}

void CDumpObjectWnd::TimerFired() {
  if (!timerRunning) return;
  timerRunning = false;
  const int lineIndex = pressAt.y;
  const size_t caret = size_t(pressAt.x);
  const std::vector<std::string> lines = OutputLines();
  if (lineIndex < 3 || size_t(lineIndex) >= lines.size()) return;
  const std::string line = lines[size_t(lineIndex)].substr(0, 256);
  if (line.size() <= 9 || line[1] == '-') return;
  size_t at = 9;
  while (at < line.size() && line[at] == ' ') ++at;
  const size_t nameStart = at;
  while (at < line.size() && line[at] != ':' && line[at] != '|') ++at;
  const Rect output = ControlById(kOutput).rect;
  auto cellLeft = [&](size_t column) { return output.left + kOutputInset + int(column) * kOutputCharWidth; };
  const int top = output.top + kOutputInset + lineIndex * kOutputLineHeight;

  if (at >= line.size() || line[at] == '|') {
    // A hex-dump line: only under an extra-data or format section.
    bool editable = false;
    for (int up = lineIndex - 1; up >= 0; --up) {
      const std::string& above = lines[size_t(up)];
      if (above.size() > 2 && above[1] == '-' && above[2] == '-') {
        editable = above.find("Extra") != std::string::npos || above.find("Format") != std::string::npos;
        break;
      }
    }
    if (!editable) return;
    const PeerglassAddress object = ObjectAddressOfExpression(box.text);
    if (object == 0) return;
    const uint32_t lineAddress = uint32_t(std::strtoul(line.substr(0, 9).c_str(), nullptr, 16));
    const size_t bar = line.find('|');
    if (lineAddress < object || caret < 9 || bar == std::string::npos || caret >= bar) return;
    const uint32_t column = uint32_t((caret - 9) / 3 + 1);
    const uint32_t address = lineAddress + column - 1;
    // Only bytes of the object's own extra data are read or written.
    const std::optional<uint32_t> extra = ExtraLength(lines.front());
    if (!extra || address - object >= *extra) {
      ThePlatform().Beep();
      return;
    }
    uint8_t byte = 0;
    if (ReadSimulatorMemory(address, &byte, 1) != 0) {
      ThePlatform().Beep();
      return;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    editingByte = true;
    byteAsHex = true;
    byteAddress = address;
    const size_t byteColumn = 9 + 3 * (column - 1) + 1;
    editor = InPlaceEditor{RectOfSize(cellLeft(byteColumn), top, 24, 14), hex, 0, 2, false, true};
    outputCaret = byteColumn;
  } else {
    // A field line: name, colon, value.
    fieldName = line.substr(nameStart, at - nameStart);
    size_t value = at + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    oldValue = line.substr(value, 79);
    editingByte = false;
    const int width = int(oldValue.size() + 1) * kOutputCharWidth + 16;
    editor = InPlaceEditor{RectOfSize(cellLeft(value), top, width, 14), oldValue, 0, 0, false, false};
    outputCaret = value;
  }
}

void CDumpObjectWnd::EditorChar(char typed) {
  if (!editor) return;
  InPlaceEditor& e = *editor;
  if (e.byteMode && typed >= 33 && typed <= 126) {
    if (e.caret >= e.maxLength) {
      ThePlatform().Beep();
      return;
    }
    e.text[e.caret++] = typed;
    e.changed = true;
    return;
  }
  const std::string before = e.text;
  e.text.insert(e.caret++, 1, typed);
  if (e.maxLength && e.text.size() > e.maxLength) {
    e.text = before;
    --e.caret;
    ThePlatform().Beep();
    return;
  }
  e.changed = true;
}

void CDumpObjectWnd::Commit() {
  const std::string typed = editor->text.substr(0, 40);
  if (editingByte) {
    char* end = nullptr;
    const unsigned long value = byteAsHex ? std::strtoul(typed.c_str(), &end, 16) : (unsigned char)typed[0];
    const uint8_t byte = uint8_t(value);
    if ((byteAsHex && end == typed.c_str()) || WriteSimulatorMemory(byteAddress, &byte, 1) != 0)
      ThePlatform().Beep();
  } else if (!SetFieldFromText(box.text, fieldName, typed)) {
    ThePlatform().Beep();
  }
  ForgetEdit();
  Recalculate();
  FocusControl(kExpression);
}

void CDumpObjectWnd::ForgetEdit() {
  editor.reset();
  fieldName.clear();
  oldValue.clear();
  editingByte = false;
}

void CDumpObjectWnd::EditorEnter() {
  if (!editor) return;
  if (editor->changed) Commit();
  else ForgetEdit();
}

void CDumpObjectWnd::EditorEscape() { ForgetEdit(); }

void CDumpObjectWnd::EditorFocusLost() { EditorEnter(); }

void CDumpObjectWnd::Tab(bool shift) {
  const int count = int(tabOrder.size());
  focus = focus < 0 ? (shift ? count - 1 : 0) : (focus + (shift ? count - 1 : 1)) % count;
}

void CDumpObjectWnd::Enter() {
  if (focus >= 0 && tabOrder[size_t(focus)] == kClose) Close();
  else Recalculate();
}

void CDumpObjectWnd::Accelerator(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': Close(); break;
    case 'O': FocusControl(kExpression); break;
    case 'R': Recalculate(); break;
    default: break;  // F and H do nothing
  }
}

void CDumpObjectWnd::Close() {
  if (closed) return;
  if (owner && IsOpen(owner)) std::erase(owner->children, this);
  closed = true;
  visible = false;
}

void CDumpObjectWnd::Escape() {
  if (editor) EditorEscape();
  else Close();
}

CDumpObjectWnd::PinFace CDumpObjectWnd::Face() const {
  if (pinned) return {true, kPinDownBitmap};
  return {pinHeld, kPinUpBitmap};
}

void CDumpObjectWnd::PinReleased(bool inside) {
  pinHeld = false;
  if (!inside) return;
  pinned = !pinned;
  ThePlatform().SetTopmost(*this, pinned);
}

void CDumpObjectWnd::ResizeTo(int width, int height) {
  width = std::max(width, kMinWidth);
  height = std::max(height, kMinHeight);
  const int dx = width - client_.Width(), dy = height - client_.Height();
  if (firstLayoutDone) {
    for (int id : {int(kRecalculate), int(kClose)}) {
      Rect& r = Mutable(id).rect;
      r = RectOfSize(r.left + dx, r.top, r.Width(), r.Height());
    }
    Rect& boxRect = Mutable(kExpression).rect;
    boxRect.right = boxRect.left + std::max(boxRect.Width() + dx, kMinBoxWidth);
    Rect& out = Mutable(kOutput).rect;
    out.right += dx;
    out.bottom += dy;
  }
  client_ = {0, 0, width, height};
  rect = RectOfSize(rect.left, rect.top, width, height);
}

std::string CDumpObjectWnd::Render() const {
  std::string out = text + " " + RectText(rect) + (pinned ? " pinned" : "") + "\n";
  for (const DumpControl& c : controls) {
    out += std::to_string(c.id) + " " + RectText(c.rect);
    if (!c.text.empty()) out += " \"" + c.text + "\"";
    if (c.id == kExpression) out += " \"" + box.text + "\" height " + std::to_string(box.height);
    if (focus >= 0 && c.id == tabOrder[size_t(focus)]) out += " focus";
    out += "\n";
  }
  for (const std::string& entry : box.entries) out += "  entry " + entry + "\n";
  for (const std::string& line : OutputLines()) out += "| " + line + "\n";
  // A changed editor's text is painted red on white.
  if (editor)
    out += "editor " + RectText(editor->rect) + " \"" + editor->text + "\"" + (editor->changed ? " red" : "") + "\n";
  return out;
}

CDumpObjectWnd* CreateDumpWindow(int x, int y, CDumpObjectWnd* owner) {
  auto window = std::make_unique<CDumpObjectWnd>(x, y, owner);
  for (const std::string& entry : TheDumpHistory().Entries()) window->box.Add(entry, nullptr);
  window->focus = 0;
  window->firstLayoutDone = true;
  const std::string selection = ThePlatform().CurrentSelection();
  if (!selection.empty() && window->box.text.empty()) window->SetExpression(selection);
  OpenWindows().push_back(std::move(window));
  return OpenWindows().back().get();
}

std::vector<CDumpObjectWnd*> DumpWindows() {
  std::vector<CDumpObjectWnd*> open;
  for (const auto& window : OpenWindows())
    if (!window->closed) open.push_back(window.get());
  return open;
}

void CloseAllDumpWindows() {
  for (const auto& window : OpenWindows()) window->Close();
  OpenWindows().clear();
}

void ReceiveDumpWindowRequests() {
  SetDumpWindowReceiver([](const std::string& expression) {
    // The first window's place: (30, 75), moved back inside the screen.
    CDumpObjectWnd* window = CreateDumpWindow(30, 75, nullptr);
    if (!expression.empty()) {
      window->SetExpression(expression);
      window->Recalculate();
    }
  });
}

}  // namespace Benchhand::ToolWindows
