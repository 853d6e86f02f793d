// The battery meter on the booted image in a headless Tavelsim: a meter of
// the main battery on the screen, its level drawn as a bar, and each change
// of the battery's type or of the adapter dirtying it through its own idle
// so that the next redraw shows the new state, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/BatteryMeter/BatteryMeter.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "HeadlessTavelsim.h"

namespace {

using namespace headless_tavelsim;

constexpr int32_t P = 256;
constexpr int32_t F = 0x10000;
constexpr uint32_t kWhite = 0xFF000000, kBlack = 0xFFFFFFFF;  // the system's colour words
constexpr uint32_t kBarPart = 3;
// The meter's pixel box on the screen; its bar at half the level's range.
constexpr Box kMeterBox{300, 40, 380, 56};
constexpr int32_t kBarRight = 340;

// What a colour shows as in the window: its ink on the host's 16 greys.
uint32_t WindowColour(uint32_t colour) { return kScreenGrayTable[(colour & 0xFF) * 15 / 255] * 0x010101u; }

// One state of the meter: what is changed before its idle, what the idle
// answered, and the window after the redraw that follows.
struct Step {
  const char* what;
  int32_t batteryType;
  bool adapter;
  bool bar;  // the bar drawn, else nothing (no image to draw)
};
struct Seen {
  uint32_t idleAnswer = 0;
  Pixels window;
};
std::vector<Seen> gSeen;
std::vector<Step> gSteps;
Pixels gBooted;
bool gMeterMade = false;

Address PowerControl() { return Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister; }

void SetAdapter(bool attached) {
  const uint32_t value = Board::LoadRegister(PowerControl());
  Board::StoreRegister(PowerControl(), attached ? value | Board::kAdapterAttachedBit : value & ~Board::kAdapterAttachedBit);
}

void DrawTheMeter() {
  gBooted = WindowPixels(MainWindow());
  RAMReference meter;
  {
    SimulatorEntry entry(true);
    gMeterMade = Object_HasObject(iMainBatteryServer.Value());
    if (!gMeterMade) return QuitSimulator();
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    meter = Object_NewTransient(kBatteryMeterClass, HostWord(&parameters));
    const Box box{kMeterBox.left * P, kMeterBox.top * P, kMeterBox.right * P, kMeterBox.bottom * P};
    ObjectMethod(meter.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    ObjectMethod(meter.Value(), operation_SetPartColor, Arguments(kWhite, uint32_t(kBodyPart)));
    ObjectMethod(meter.Value(), operation_SetPartColor, Arguments(kBlack, kBarPart));
    WriteWordField(meter, _Control_min_fixedOffset_, 0);
    WriteWordField(meter, _Control_max_fixedOffset_, uint32_t(100 * F));
    WriteWordField(meter, _Control_level_fixedOffset_, uint32_t(50 * F));
    WriteReferenceField(meter, _Control_target_fixedOffset_, iMainBatteryServer);
  }
  for (const Step& step : gSteps) {
    Seen& seen = gSeen.emplace_back();
    {
      SimulatorEntry entry(true);
      WriteWordField(iMainBatteryServer, battery_server_fields::kBatteryType, uint32_t(step.batteryType));
      SetAdapter(step.adapter);
      seen.idleAnswer = uint32_t(ObjectMethod(meter.Value(), operation_Idle));
      Intrinsic(intrinsic_RedrawNow);
    }
    seen.window = WindowPixels(MainWindow());
  }
  {
    SimulatorEntry entry(true);
    SetAdapter(false);
  }
  QuitSimulator();
}

// The window as booted, with the meter's box white and its bar black when
// the bar is drawn (screen row r shows in window row r + 1).
Pixels Oracle(bool bar) {
  Pixels pixels = gBooted;
  if (!bar) return pixels;
  for (int32_t v = kMeterBox.top; v < kMeterBox.bottom; ++v)
    for (int32_t h = kMeterBox.left; h < kMeterBox.right; ++h)
      pixels[size_t(v + 1) * kWindowWidth + size_t(h)] = WindowColour(h < kBarRight ? kBlack : kWhite);
  return pixels;
}

size_t Differences(const Pixels& window, const Pixels& oracle) {
  size_t differ = 0;
  for (size_t i = 0; i < window.size() && i < oracle.size(); ++i)
    if (window[i] != oracle[i] && differ++ < 5)
      ADD_FAILURE() << i % kWindowWidth << ", " << i / kWindowWidth << ": " << std::hex << window[i] << " for "
                    << oracle[i];
  return differ + (window.size() != oracle.size() ? 1 : 0);
}

TEST(TavelsimBatteryMeterTest, AChangeOfBatteryTypeOrAdapterDirtiesTheMeterThroughItsIdleAndTheRedrawShowsIt) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gSteps = {
      {"a battery: its level as a bar", 0, false, true},
      {"no battery: nothing to draw without an image", -1, false, false},
      {"a battery again", 0, false, true},
      {"the main battery charged from the adapter: its image, not a level", kChargedFromTheAdapterBatteryType, true,
       false},
      {"the adapter gone: the level again", kChargedFromTheAdapterBatteryType, false, true},
      {"the adapter on a battery it does not charge: the level", 0, true, true},
  };
  gSeen.clear();
  Folder folder;
  ASSERT_EQ(RunTavelsim(HeadlessStart(folder.dir, &DrawTheMeter)), 0);
  ASSERT_TRUE(gMeterMade) << "the booted image has its main battery's server";
  ASSERT_EQ(gSeen.size(), gSteps.size());
  for (size_t i = 0; i < gSteps.size(); ++i) {
    SCOPED_TRACE(gSteps[i].what);
    EXPECT_EQ(Differences(gSeen[i].window, Oracle(gSteps[i].bar)), 0u);
    EXPECT_NE(gSeen[i].idleAnswer, 0u);
    EXPECT_LE(gSeen[i].idleAnswer, kBatteryMeterIdleMilliseconds) << "idled again within two seconds";
  }
  Picture("battery-meter-bar", gSeen[0].window);
  Picture("battery-meter-none", gSeen[1].window);
  EXPECT_NE(Oracle(true), Oracle(false)) << "the bar shows against the booted screen";
}

}  // namespace
