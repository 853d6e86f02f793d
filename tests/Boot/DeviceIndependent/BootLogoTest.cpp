/*
 * Draws the boot logo into the simulated frame buffer and checks pixels, beeps and display state
 * for various shutdown reasons. The fixture binds two tiny pictures, installs a reader that hands
 * them out, and paints the screen with a value that neither picture contains. Each test then
 * writes the vault, calls a drawing function and looks at what changed. The hooks, picture records
 * and mode switches are globals, so tests depend on the fixture or on their own last lines to put
 * them back.
 */
#include "Boot/DeviceIndependent/BootLogo.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootDecisions.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Hardware/Sound/Speaker.h"
#include "Input/Fingerprint.h"
#include "Input/InputLayerSetUp.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

namespace {

using namespace shutdown_reason;

// Two pictures at depth 2: the logo (8 x 4, every pixel 1) and the
// cleaning-up message (4 x 2, every pixel 2), their pixels in native blocks.
struct Picture {
  int32_t width, height;
  uint8_t fill;
  Address bits;
};
// At two bits a pixel, 0x55 is 01 01 01 01, four pixels of 1, and 0xAA is 10 10 10 10, four pixels
// of 2. The bits stay nil until the fixture allocates them.
Picture gLogo{8, 4, 0x55, Address()};
Picture gMessage{4, 2, 0xAA, Address()};

// Fills the record only for the two references that the fixture binds. For any other image it
// returns false and leaves the record untouched.
bool ReadTestImage(RAMReference image, BootImage record) {
  const Picture* p = image == RAMReference(0x104) ? &gLogo : image == RAMReference(0x10c) ? &gMessage : nullptr;
  if (p == nullptr) return false;
  record.Set(p->width, p->height, p->bits, 2);
  return true;
}

class BootLogoTest : public ::testing::Test {
 protected:
  BootLogoTest() {
    for (Picture* p : {&gLogo, &gMessage}) {
      // Four pixels share a byte: the logo's 32 pixels take 8 bytes and the message's 8 take 2.
      // Both widths are multiples of 4, so no row ends inside a byte.
      const uint32_t bytes = uint32_t(p->width * p->height) / 4;
      p->bits = Native::New(bytes);
      for (uint32_t i = 0; i < bytes; ++i) Board::Store8(p->bits + i, p->fill);
    }
    gReadBootImage = &ReadTestImage;
    iBootLogo = RAMReference(0x104);
    iBootCleanupImage = RAMReference(0x10c);
    DisplayServer::Reset();
    Speaker::Reset();
    ResetFingerprint();
    // The boot shows the fingerprint through the input layer's hook.
    InstallInputLayer();
    ClearScreen();
  }
  ~BootLogoTest() override {
    gReadBootImage = nullptr;
    DisplayServer::Reset();
    ResetFingerprint();
  }

  // A cleared pixel is 0, the logo's is 1 and the message's is 2, so a pixel that still reads 3
  // was never drawn on.
  static void ClearScreen() {
    for (uint32_t offset = 0; offset < Board::kFrameBufferSize; offset += 4)
      Board::Store32(DisplayServer::FrameBuffer() + offset, 0xFFFFFFFF);  // an old picture, all 3s
  }
  static void SetVault(uint32_t reason, bool reEnteredBoot, bool upsideDown = false) {
    // The current fields are read first so that those not set below keep their values when the
    // copy is written back.
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(reason);
    copy.SetFlag1(VaultRecord::reEnteredBoot, reEnteredBoot);
    copy.SetFlag2(VaultRecord::upsideDownScreen, upsideDown);
    WriteVaultFields(copy);
  }

  ObjectWorldFixture world_;
};

TEST_F(BootLogoTest, TheReasonDecidesLogoBeepAndDisplayAndAReEnteredBootAlwaysDrawsTheLogo) {
  struct Case {
    const char* what;
    uint32_t reason;
    bool reEntered;
    bool logo, beep, display;
  };
  const Case cases[] = {
      {"a silent restart keeps the old screen", kSLNT, false, false, false, true},
      {"a re-entered silent restart", kSLNT, true, true, false, false},
      {"a restore's second stage that went well", kRS2, false, false, false, true},
      {"a re-entered restore", kRS2, true, true, false, true},
      {"a restart", kRSET, false, true, true, true},
      {"a re-entered restart", kRSET, true, true, true, true},
      {"a power-off without a wake-up source", kPOFF, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayServer::Reset();
    Speaker::Reset();
    ResetFingerprint();
    ClearScreen();
    SetVault(c.reason, c.reEntered);
    Object_DrawBootLogo(c.reason);
    // These are opposite corners of the 8 x 4 logo, and (8, 0) is the first pixel to its right.
    EXPECT_EQ(DisplayServer::PixelAt(0, 0), c.logo ? 1u : 3u);
    EXPECT_EQ(DisplayServer::PixelAt(7, 3), c.logo ? 1u : 3u);
    EXPECT_EQ(DisplayServer::PixelAt(8, 0), 3u);  // the logo alone, the rest not cleared
    EXPECT_EQ(BusyCursorLevel(), c.logo ? 0 : 1);   // a kept screen shows the fingerprint
    EXPECT_EQ(Speaker::BootBeepCount(), c.beep ? 1u : 0u);
    if (c.beep) {
      EXPECT_EQ(Speaker::LastBootBeep(), 60u);
    }
    EXPECT_EQ(DisplayServer::DisplayEnabled(), c.display);
    // Any reason but 0 adds the cleaning-up message under the logo.
    EXPECT_EQ(DisplayServer::PixelAt(0, 4), c.logo ? 2u : 3u);
    // The message is two rows high and starts under the logo's four, so it covers rows 4 and 5 and
    // leaves row 6 alone.
    EXPECT_EQ(DisplayServer::PixelAt(0, 6), 3u);
  }
}

TEST_F(BootLogoTest, AFirstBootClearsTheScreenAndShowsNoMessageAndAnUpsideDownScreenPutsItAbove) {
  SetVault(0, false);
  Object_DrawBootLogo(0);
  // One blit means the logo alone, because a message would have been a second one.
  EXPECT_EQ(DisplayServer::BootBlitCount(), 1u);
  EXPECT_TRUE(DisplayServer::LastBootBlit().clearScreenFirst);
  EXPECT_EQ(DisplayServer::PixelAt(0, 0), 1u);
  EXPECT_EQ(DisplayServer::PixelAt(100, 100), 0u);

  ClearScreen();
  SetVault(kRSET, false, true);
  Object_DrawBootLogo(kRSET);
  EXPECT_EQ(upsideDownScreen, 1);
  EXPECT_EQ(DisplayServer::LastBootBlit().originV, -4);  // the message at minus the logo's height
  // The message is the last blit. Clearing the screen for it would wipe out the logo drawn just
  // before.
  EXPECT_FALSE(DisplayServer::LastBootBlit().clearScreenFirst);
}

TEST_F(BootLogoTest, TheFilledScreenTestModeDrawsNoBootScreen) {
  SetVault(kRSET, false);
  gFilledScreenTestMode = 1;
  Object_DrawBootLogo(kRSET);
  // The mode is a global that the fixture does not reset, so it goes back to 0 here before the
  // checks.
  gFilledScreenTestMode = 0;
  EXPECT_EQ(DisplayServer::BootBlitCount(), 0u);
  EXPECT_EQ(DisplayServer::PixelAt(0, 0), 3u);
  EXPECT_TRUE(DisplayServer::DisplayEnabled());  // the display still comes on
}

TEST_F(BootLogoTest, TheEarlyLogoOfAWarmBootDrawsThePreviousBootsLogoWhenTheScreenIsToBeCleared) {
  SetVault(kRSET, false);
  // This has to come before the reader is removed, since the early logo can draw only from records
  // that are already filled in.
  SetUpBootImages();              // the previous boot's records
  gReadBootImage = nullptr;       // the runtime is not up: nothing reads images now
  // Starts at 1 so that the 0 checked at the end shows that the early logo reset it.
  upsideDownScreen = 1;
  DrawEarlyBootLogo(kSLNT);       // keeps the old picture
  EXPECT_EQ(DisplayServer::BootBlitCount(), 0u);
  EXPECT_EQ(DisplayServer::PixelAt(0, 0), 3u);
  DrawEarlyBootLogo(kRSET);
  EXPECT_EQ(DisplayServer::BootBlitCount(), 1u);
  EXPECT_EQ(DisplayServer::PixelAt(0, 0), 1u);
  EXPECT_EQ(DisplayServer::PixelAt(100, 100), 0u);  // cleared first
  EXPECT_EQ(upsideDownScreen, 0);
}

TEST_F(BootLogoTest, TheHardwaresInitialisationDrawsTheLogoOnlyOnceInstalled) {
  EXPECT_EQ(gDrawBootLogo, nullptr);
  InstallBootLogo();
  EXPECT_EQ(gDrawBootLogo, &Object_DrawBootLogo);
  EXPECT_EQ(gDrawEarlyBootLogo, &DrawEarlyBootLogo);
  // The fixture's destructor leaves these two hooks alone, and the first check above needs them to
  // be nil at the start.
  gDrawBootLogo = nullptr;
  gDrawEarlyBootLogo = nullptr;
}

}  // namespace
