// What the tests that run a headless Tavelsim on the built image share: a
// folder holding copies of the image and the system object file, with its
// own registry, and the window's pixels (screen row r is window row r + 1),
// written out as a picture when pictures are wanted.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/HostLocalClock.h"
#include "TestSupport/PicturePng.h"
#include "TestSupport/TempDir.h"

namespace headless_tavelsim {

using Pixels = std::vector<uint32_t>;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr int32_t kWindowWidth = 480, kWindowHeight = 320;

inline Pixels WindowPixels(Host::Window* window) {
  const std::span<uint32_t> pixels = window->Pixels();
  return {pixels.begin(), pixels.end()};
}

inline void Picture(const std::string& name, const Pixels& pixels) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t p : pixels) ink.push_back(uint8_t(255 - (p & 0xFF)));
  testsupport::WritePicturePng(name.c_str(), kWindowWidth, kWindowHeight, ink);
}

// A run of the program in `dir` without a window, driven from poweredOn.
inline TavelsimStart HeadlessStart(const testsupport::TempDir& dir, void (*poweredOn)()) {
  TavelsimStart start;
  start.arguments = {"-no-visible-window"};
  start.programPath = dir / "Tavelsim";
  start.headless = true;
  start.poweredOn = poweredOn;
  return start;
}

// The host's local time every run starts from: Monday 4 January 2027,
// noon, so that no picture depends on the day the tests run.
inline int64_t FixedHostClock() { return (int64_t(20822) * 86400 + 12 * 3600) * 1000; }

// The run's folder: the image and the object file beside the program, a
// registry of its own and the fixed host clock while the test lasts.
class Folder {
 public:
  Folder() {
    namespace fs = std::filesystem;
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
    Host::SetLocalClockSource(&FixedHostClock);
  }
  ~Folder() {
    Host::SetLocalClockSource(nullptr);
    unsetenv("TAVEL_REGISTRY");
  }

  testsupport::TempDir dir;
};

}  // namespace headless_tavelsim
