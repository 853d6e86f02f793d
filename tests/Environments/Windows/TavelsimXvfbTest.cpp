// The built Tavelsim in a real X display (a virtual frame buffer server):
// a screenshot of the whole screen shows the menu bar's strip above the
// simulated screen as the bar paints it. The screenshot's format is read
// here, and the reader is checked against bytes written out by hand.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Environments/Windows/SimulatorMenus.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostClock.h"
#include "Platform/Host/Menus/HostMenuBar.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A screenshot: 0x00RRGGBB pixels, rows from the top.
struct Screenshot {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
};

uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The 8 bits of a colour under its mask.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t top = mask >> shift;
  return top == 255 ? value : value * 255 / top;
}

// An X window dump: a header of big-endian 32-bit fields (its size, the
// version 7, the format 2 for whole pixels, depth, width, height, ...,
// the pixels' byte order at 28, bits a pixel at 44, bytes a row at 48, the
// colour masks at 56), the window's name to the header's end, the colour
// map's entries of 12 bytes, then the rows. Only true-colour dumps of 24
// or 32 bits a pixel are read; anything else or too short is nothing.
std::optional<Screenshot> ReadWindowDump(std::span<const uint8_t> bytes) {
  if (bytes.size() < 100) return std::nullopt;
  const uint32_t headerSize = BigEndian32(bytes, 0);
  if (BigEndian32(bytes, 4) != 7 || BigEndian32(bytes, 8) != 2 || headerSize < 100) return std::nullopt;
  Screenshot shot;
  shot.width = BigEndian32(bytes, 16);
  shot.height = BigEndian32(bytes, 20);
  const bool mostFirst = BigEndian32(bytes, 28) == 1;
  const uint32_t bitsPerPixel = BigEndian32(bytes, 44);
  const uint32_t bytesPerLine = BigEndian32(bytes, 48);
  const uint32_t masks[3] = {BigEndian32(bytes, 56), BigEndian32(bytes, 60), BigEndian32(bytes, 64)};
  const uint32_t colours = BigEndian32(bytes, 76);
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return std::nullopt;
  const uint32_t pixelBytes = bitsPerPixel / 8;
  if (shot.width == 0 || shot.height == 0 || shot.width > 1u << 14 || shot.height > 1u << 14 ||
      bytesPerLine < shot.width * pixelBytes)
    return std::nullopt;
  const uint64_t start = uint64_t(headerSize) + uint64_t(colours) * 12;
  if (start + uint64_t(bytesPerLine) * shot.height > bytes.size()) return std::nullopt;
  for (uint32_t y = 0; y < shot.height; ++y)
    for (uint32_t x = 0; x < shot.width; ++x) {
      const size_t at = size_t(start) + size_t(y) * bytesPerLine + size_t(x) * pixelBytes;
      uint32_t pixel = 0;
      for (uint32_t i = 0; i < pixelBytes; ++i)
        pixel |= uint32_t(bytes[at + i]) << (8 * (mostFirst ? pixelBytes - 1 - i : i));
      shot.pixels.push_back(Channel(pixel, masks[0]) << 16 | Channel(pixel, masks[1]) << 8 | Channel(pixel, masks[2]));
    }
  return shot;
}

// A dump's header written out field by field.
std::vector<uint8_t> DumpHeader(uint32_t width, uint32_t height, uint32_t byteOrder, uint32_t bits, uint32_t perLine,
                                uint32_t colours, const std::string& name) {
  const uint32_t fields[25] = {uint32_t(100 + name.size()), 7, 2, 24, width, height, 0, byteOrder, 32, byteOrder,
                               32, bits, perLine, 4, 0xFF0000, 0x00FF00, 0x0000FF, 8, 256, colours,
                               width, height, 0, 0, 0};
  std::vector<uint8_t> bytes;
  for (uint32_t field : fields)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(field >> shift));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return bytes;
}

TEST(WindowDumpTest, ReadsTrueColourDumpsWrittenByHand) {
  // Two pixels a row, two rows; the least significant byte first, a row
  // padded to 12 bytes, one colour map entry to step over.
  std::vector<uint8_t> dump = DumpHeader(2, 2, 0, 32, 12, 1, "root");
  dump.insert(dump.end(), 12, 0xEE);  // the colour map's entry
  for (uint8_t byte : {0x56, 0x34, 0x12, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA,   //
                       0x00, 0x00, 0xFF, 0x00, 0x80, 0x80, 0x80, 0x00, 0xAA, 0xAA, 0xAA, 0xAA})
    dump.push_back(byte);
  const std::optional<Screenshot> shot = ReadWindowDump(dump);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, 2u);
  EXPECT_EQ(shot->height, 2u);
  EXPECT_EQ(shot->pixels, (std::vector<uint32_t>{0x123456, 0x0000FF, 0xFF0000, 0x808080}));

  // 24 bits a pixel, the most significant byte first.
  std::vector<uint8_t> packed = DumpHeader(1, 1, 1, 24, 4, 0, "");
  for (uint8_t byte : {0xC0, 0xC0, 0xC1, 0x00}) packed.push_back(byte);
  ASSERT_TRUE(ReadWindowDump(packed).has_value());
  EXPECT_EQ(ReadWindowDump(packed)->pixels, std::vector<uint32_t>{0xC0C0C1});

  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  } damages[] = {
      {"cut short", std::vector<uint8_t>(dump.begin(), dump.end() - 1)},
      {"a header only", std::vector<uint8_t>(dump.begin(), dump.begin() + 60)},
      {"another version", [&] {
         std::vector<uint8_t> v = dump;
         v[7] = 6;
         return v;
       }()},
      {"8 bits a pixel", DumpHeader(1, 1, 0, 8, 4, 0, "")},
      {"rows shorter than their pixels", DumpHeader(4, 1, 0, 32, 8, 0, "")},
  };
  for (const Damage& damage : damages) EXPECT_FALSE(ReadWindowDump(damage.bytes).has_value()) << damage.what;
}

// A program on the PATH, or "".
std::string Found(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path path = fs::path(folder) / name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& env, const std::string& stderrPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> w = words, e = env;
  std::vector<char*> argv, envp;
  for (auto& s : w) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, w[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(TavelsimXvfbTest, TheWindowShowsTheMenuBarAboveTheScreen) {
  const std::string server = Found("Xvfb");
  const std::string dumper = Found("xwd");
  if (server.empty() || dumper.empty())
    GTEST_SKIP() << "no " << (server.empty() ? "Xvfb" : "xwd") << " on this machine: the run in an X display is left out";
  testsupport::TempDir dir;
  int display = 90 + int(getpid() % 400);
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string name = ":" + std::to_string(display);
  const pid_t xvfb = Spawn({server, name, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, dir / "xvfb.err");
  ASSERT_GT(xvfb, 0);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  for (uint32_t start = Host::TickCount(); !fs::exists(socket) && Host::TickCount() - start < 10000;)
    Host::SleepMilliseconds(20);
  if (!fs::exists(socket)) {
    End(xvfb);
    FAIL() << "the frame buffer server did not start: " << testsupport::ReadFile(dir / "xvfb.err");
  }

  const std::string errors = dir / "tavelsim.err";
  const pid_t tavelsim = Spawn({std::string(TAVEL_BIN_DIR) + "/Tavelsim"},
                               {"DISPLAY=" + name, "TAVEL_REGISTRY=" + dir / "registry", "PATH=/usr/bin:/bin",
                                "HOME=" + dir.path().string()},
                               errors);
  ASSERT_GT(tavelsim, 0);
  bool booted = false;
  for (uint32_t start = Host::TickCount(); !booted && Host::TickCount() - start < 60000; Host::SleepMilliseconds(50))
    booted = testsupport::ReadFile(errors).find("the system has booted") != std::string::npos;

  // The strip as the bar paints the plain menu's titles, 480 pixels wide.
  Host::MenuBar oracle;
  std::vector<Host::MenuBarMenu> menus;
  for (const Popup& popup : LoadMenuBar(kPlainMenu).popups) menus.push_back({popup.title, {}});
  oracle.SetMenus(menus);
  std::vector<uint32_t> strip(size_t(kSimulatorScreenWidth) * Host::kMenuBarHeight);
  oracle.Paint(strip, kSimulatorScreenWidth);

  // Without a window manager the window lies where it was placed, (10, 10).
  std::string mismatch = "no screenshot";
  for (uint32_t start = Host::TickCount(); booted && !mismatch.empty() && Host::TickCount() - start < 10000;
       Host::SleepMilliseconds(100)) {
    const fs::path shotPath = dir / "screen.xwd";
    const testsupport::RunResult run =
        testsupport::RunProgram(dumper, {"-root", "-silent", "-display", name, "-out", shotPath.string()});
    if (run.status != 0) continue;
    const std::string file = testsupport::ReadFile(shotPath);
    const std::optional<Screenshot> shot =
        ReadWindowDump(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    if (!shot || shot->width < 10 + kSimulatorScreenWidth || shot->height < 10 + Host::kMenuBarHeight) {
      mismatch = "an unreadable screenshot";
      continue;
    }
    mismatch.clear();
    for (int y = 0; y < Host::kMenuBarHeight && mismatch.empty(); ++y)
      for (uint32_t x = 0; x < kSimulatorScreenWidth && mismatch.empty(); ++x)
        if (shot->pixels[size_t(10 + y) * shot->width + 10 + x] != strip[size_t(y) * kSimulatorScreenWidth + x])
          mismatch = "(" + std::to_string(x) + ", " + std::to_string(y) + ") of the strip differs";
  }
  End(tavelsim);
  End(xvfb);
  EXPECT_TRUE(booted) << testsupport::ReadFile(errors);
  EXPECT_EQ(mismatch, "");
}

}  // namespace
