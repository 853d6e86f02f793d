// The Dump Object window: an expression box, "&Recalculate" and "&Close",
// and a read-only output holding the dump of the object the expression
// names in the running simulator. A click on a field's value opens an
// in-place editor that sets the field in the simulator; a click on a byte
// of the extra data's hex dump edits that byte; a double click on a word
// opens a further window for it. The windows live in one set, on the
// add-in's dump-window thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/ToolWindows/HistoryBox.h"
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

// The output's text metrics ("Courier New" 9 point) and inset.
inline constexpr int kOutputCharWidth = 7;
inline constexpr int kOutputLineHeight = 14;
inline constexpr int kOutputInset = 2;

struct DumpControl {
  int id;
  std::string text;
  Rect rect;
  Font font;
};

// The editor opened over a value or a byte.
struct InPlaceEditor {
  Rect rect;
  std::string text;
  size_t caret = 0;
  size_t maxLength = 0;  // 0: no limit
  bool changed = false;
  bool byteMode = false;
};

class CDumpObjectWnd final : public Window, public DumpWindow {
 public:
  static constexpr int kWidth = 434;
  static constexpr int kHeight = 460;
  static constexpr int kMinWidth = 328;
  static constexpr int kMinHeight = 160;
  static constexpr int kMinBoxWidth = 200;
  static constexpr uint32_t kEditTimer = 1010101;
  enum ControlId { kPin = 108, kExpression = 106, kOutput = 107, kRecalculate = 102, kClose = 2 };

  // Made through CreateDumpWindow.
  CDumpObjectWnd(int x, int y, CDumpObjectWnd* owner);

  void SetExpression(const std::string& expression);
  void Recalculate();

  // The dump's pieces.
  bool Exists() override;
  void DataReady(const char* text) override;

  // The output: a press, the timer's firing, a double click, at a line and
  // column of the output's text.
  void OutputPress(int line, int column);
  void TimerFired();
  void OutputDoubleClick(int line, int column, bool shift, bool ctrl);
  // The editor's keys: a character typed, Enter, Esc, losing the focus.
  void EditorChar(char typed);
  void EditorEnter();
  void EditorEscape();
  void EditorFocusLost();

  // Keys in the window: Tab and Shift+Tab, Enter, Esc, and Alt+letter.
  void Tab(bool shift);
  void Enter();
  void Accelerator(char letter);
  // Esc: the window closes (an open editor takes it first).
  void Escape();
  void Close();
  // The pin: the left button pressed on it, then released over it
  // (inside) or elsewhere.
  void PinPressed() { pinHeld = true; }
  void PinReleased(bool inside);
  // How the pin is painted: its 3-D frame and the bitmap drawn 2 pixels in.
  struct PinFace {
    bool sunken;
    int bitmap;
    bool operator==(const PinFace&) const = default;
  };
  PinFace Face() const;
  static constexpr int kPinUpBitmap = 146;
  static constexpr int kPinDownBitmap = 143;
  // The user drags the border: never below 328 x 160.
  void ResizeTo(int width, int height);

  CDumpObjectWnd* owner = nullptr;
  std::vector<CDumpObjectWnd*> children;
  HistoryBox box;
  std::string output;
  std::vector<DumpControl> controls;
  std::vector<int> tabOrder{kExpression, kRecalculate, kClose};
  int focus = -1;  // index in the tab order
  bool pinned = false;
  bool pinHeld = false;
  bool firstLayoutDone = false;
  bool timerRunning = false;
  Point pressAt;  // line, column
  std::optional<InPlaceEditor> editor;
  // The edit's target.
  std::string fieldName, oldValue;
  bool editingByte = false, byteAsHex = true;
  uint32_t byteAddress = 0;
  size_t outputCaret = 0;
  bool closed = false;

  const DumpControl& ControlById(int id) const;
  // The output's lines without their "\r\n".
  std::vector<std::string> OutputLines() const;
  // The window as text: its controls, the box's entries, the output with
  // the caret as "^" under its line, and an open editor.
  std::string Render() const;

 private:
  DumpControl& Mutable(int id);
  void FocusControl(int id);
  void Commit();
  void ForgetEdit();
  Rect client_{0, 0, kWidth, kHeight};
};

// Makes a window at (x, y), 434 x 460, moved back inside the screen, with
// the IDE's selection as its expression when it has one.
CDumpObjectWnd* CreateDumpWindow(int x, int y, CDumpObjectWnd* owner);
// The windows open now.
std::vector<CDumpObjectWnd*> DumpWindows();
void CloseAllDumpWindows();
// Dump Object window requests of the other windows go here.
void ReceiveDumpWindowRequests();

}  // namespace Benchhand::ToolWindows
