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

struct WindowPlacement {
  std::string title;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual void Show() = 0;
  virtual bool Visible() const = 0;
  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual uint32_t ClientWidth() const = 0;
  virtual uint32_t ClientHeight() const = 0;
  virtual int32_t X() const = 0;
  virtual int32_t Y() const = 0;

  // The client area's pixels, 0x00RRGGBB, rows from the top; Present shows
  // what was drawn into them.
  virtual std::span<uint32_t> Pixels() = 0;
  virtual void Present() = 0;

  // Turns the window's waiting input into messages of the loop.
  virtual void PumpEvents(EventLoop& loop) = 0;
  // Whether the back end shows message boxes itself.
  virtual bool ShowsMessageBoxes() const = 0;

  // Marks the whole client area for repainting; the paint takes the mark.
  // Showing a window marks it.
  void Invalidate() { invalid_ = true; }
  bool TakeInvalidation() { return std::exchange(invalid_, false); }

 private:
  bool invalid_ = false;
};

class HeadlessWindow final : public Window {
 public:
  explicit HeadlessWindow(const WindowPlacement& placement);

  void Show() override {
    visible_ = true;
    Invalidate();
  }
  bool Visible() const override { return visible_; }
  std::string Title() const override { return placement_.title; }
  void SetTitle(const std::string& title) override { placement_.title = title; }
  uint32_t ClientWidth() const override { return placement_.clientWidth; }
  uint32_t ClientHeight() const override { return placement_.clientHeight; }
  int32_t X() const override { return placement_.x; }
  int32_t Y() const override { return placement_.y; }
  std::span<uint32_t> Pixels() override { return pixels_; }
  void Present() override {}
  void PumpEvents(EventLoop&) override {}
  bool ShowsMessageBoxes() const override { return false; }

 private:
  WindowPlacement placement_;
  bool visible_ = false;
  std::vector<uint32_t> pixels_;
};

}  // namespace Host
