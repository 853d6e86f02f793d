// The linked image beside Tavelsim with bits flipped in its read-only data,
// as a damaged file would have them: every such image either boots and
// quits cleanly or ends the run with status 1 and a message naming the file
// (before its window opens, or at a host fault the damage led the system
// into). Seeds in quarters of 50.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostMessageBox.h"
#include "TestSupport/ImageDamage.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuiltImage = std::string(TAVEL_BIN_DIR) + "/Tavelsim.image";
const std::string kBuiltObject = std::string(TAVEL_BIN_DIR) + "/System.o";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool gBooted = false;

class DamagedSystemImageTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  DamagedSystemImageTest() {
    fs::copy_file(kBuiltImage, dir / "Tavelsim.image");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
  }
  ~DamagedSystemImageTest() override { unsetenv("TAVEL_REGISTRY"); }

  // One headless run over the damaged image; a boot quits at once.
  int Run(std::string& err) {
    TavelsimStart start;
    start.arguments = {"-no-visible-window"};
    start.programPath = dir / "Tavelsim";
    start.headless = true;
    start.poweredOn = [] {
      gBooted = true;
      QuitSimulator();
    };
    gBooted = false;
    Host::ClearMessageBoxesShown();
    testsupport::OutputCapture capture;
    const int code = RunTavelsim(start);
    err = capture.text();
    return code;
  }

  testsupport::TempDir dir;
};

constexpr uint32_t kSeedsPerQuarter = 50;

TEST_P(DamagedSystemImageTest, EachDamagedImageBootsOrEndsTheRunNamingTheFile) {
  const std::vector<uint8_t> built = ReadBytes(kBuiltObject);
  ASSERT_FALSE(built.empty());
  const fs::path object = dir / "System.o";
  uint32_t booted = 0, refused = 0;
  for (uint32_t seed = GetParam() * kSeedsPerQuarter; seed < (GetParam() + 1) * kSeedsPerQuarter; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<uint8_t> damaged = testsupport::FlipReadOnlyDataBits(built, seed);
    ASSERT_EQ(damaged.size(), built.size());
    ASSERT_NE(damaged, built);
    {
      std::ofstream out(object, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    }
    std::string err;
    const int code = Run(err);
    if (gBooted && code == 0) {
      ++booted;
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_NE(err.find("Tavelsim: " + object.string() + ": "), std::string::npos) << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
      ++refused;
      std::printf("seed %u: %s\n", seed, err.substr(err.rfind("Tavelsim: ")).c_str());
    }
  }
  EXPECT_EQ(booted + refused, kSeedsPerQuarter);
  std::printf("seeds %u to %u: %u booted, %u refused\n", GetParam() * kSeedsPerQuarter,
              (GetParam() + 1) * kSeedsPerQuarter - 1, booted, refused);
}

INSTANTIATE_TEST_SUITE_P(Quarters, DamagedSystemImageTest, ::testing::Values(0u, 1u, 2u, 3u));

}  // namespace
