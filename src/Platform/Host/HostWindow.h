// The simulator's main window as the host shows it. Two back ends: a real
// window (the SDL back end, Platform/Host/Sdl) and a headless one, which
// keeps everything but the screen. Both keep the client pixels readable;
// the window's input arrives as messages of the event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Host/HostEventLoop.h"

namespace Host {

class MenuBar;

struct WindowPlacement {
  std::string title;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
  bool borderless = false;  // no frame or title bar of the desktop's
};

class Window {
 public:
  virtual ~Window() = default;

  // Names the window in the messages of its input (never 0).
  virtual uint32_t Id() const = 0;
  virtual void Show() = 0;
  // Hides the window where it is.
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual uint32_t ClientWidth() const = 0;
  virtual uint32_t ClientHeight() const = 0;
  virtual int32_t X() const = 0;
  virtual int32_t Y() const = 0;
  // Moves the window's top left corner, keeping its size.
  virtual void Move(int32_t x, int32_t y) = 0;

  // The client area's pixels, 0x00RRGGBB, rows from the top; Present shows
  // what was drawn into them.
  virtual std::span<uint32_t> Pixels() = 0;
  virtual void Present() = 0;

  // Turns the window's waiting input into messages of the loop.
  virtual void PumpEvents(EventLoop& loop) = 0;
  // Whether the back end shows message boxes itself.
  virtual bool ShowsMessageBoxes() const = 0;

  // Whether the back end draws a menu bar above the client area. One that
  // does is as much taller as the bar; the client area, its pixels and the
  // pointer's coordinates stay where they were, below the bar.
  virtual bool DrawsMenuBar() const { return false; }
  // The bar shown above the client area, or null for none (the start); the
  // bar outlives its time on the window. A back end that draws no bar keeps
  // it undrawn.
  virtual void SetMenuBar(MenuBar* bar) { menuBar_ = bar; }
  MenuBar* ShownMenuBar() const { return menuBar_; }

  // Whether files may be dropped on the window (at first they may not).
  virtual void AcceptDroppedFiles(bool accept) = 0;
  // The paths of the files dropped since the last call, whole and in order.
  std::vector<std::string> TakeDroppedFiles() { return std::exchange(dropped_, {}); }

  // Marks the whole client area for repainting; the paint takes the mark.
  // Showing a window marks it.
  void Invalidate() { invalid_ = true; }
  bool TakeInvalidation() { return std::exchange(invalid_, false); }

 protected:
  void AddDroppedFile(std::string path) { dropped_.push_back(std::move(path)); }

 private:
  bool invalid_ = false;
  MenuBar* menuBar_ = nullptr;
  std::vector<std::string> dropped_;
};

class HeadlessWindow final : public Window {
 public:
  explicit HeadlessWindow(const WindowPlacement& placement);

  uint32_t Id() const override { return id_; }
  void Show() override {
    visible_ = true;
    Invalidate();
  }
  void Hide() override { visible_ = false; }
  bool Visible() const override { return visible_; }
  std::string Title() const override { return placement_.title; }
  void SetTitle(const std::string& title) override { placement_.title = title; }
  uint32_t ClientWidth() const override { return placement_.clientWidth; }
  uint32_t ClientHeight() const override { return placement_.clientHeight; }
  int32_t X() const override { return placement_.x; }
  int32_t Y() const override { return placement_.y; }
  void Move(int32_t x, int32_t y) override {
    placement_.x = x;
    placement_.y = y;
  }
  std::span<uint32_t> Pixels() override { return pixels_; }
  void Present() override {}
  void PumpEvents(EventLoop& loop) override;
  bool ShowsMessageBoxes() const override { return false; }
  void AcceptDroppedFiles(bool accept) override { acceptsDrops_ = accept; }

  // Drops `paths` on the window as the desktop does (nothing when the
  // window refuses drops); the next pump reports it.
  void DropFiles(const std::vector<std::string>& paths);

 private:
  uint32_t id_;
  WindowPlacement placement_;
  bool visible_ = false;
  bool acceptsDrops_ = false;
  bool dropWaiting_ = false;
  std::vector<uint32_t> pixels_;
};

}  // namespace Host
