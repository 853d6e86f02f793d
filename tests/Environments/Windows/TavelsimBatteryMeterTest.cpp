// The battery meter on the booted image in a headless Tavelsim: a meter of
// the main battery and one of the backup battery on the screen, their
// levels drawn as bars, and each change of the main battery's type or of
// the adapter dirtying the main battery's meter through its own idle so
// that the next redraw shows the new state, pixel for pixel; the adapter's
// image is the main battery's meter's only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Hardware/PowerManagement/BackupBatteryServer.h"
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
// The meters' pixel boxes on the screen, the main battery's and the backup
// battery's; each bar at half the level's range.
constexpr Box kMeterBox{300, 40, 380, 56};
constexpr Box kBackupMeterBox{300, 80, 380, 96};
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
// The backup battery's meter shows its bar throughout: the adapter's image
// is only for the meter of the main battery.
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

RAMReference NewMeter(Box pixels, RAMReference server) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference meter = Object_NewTransient(kBatteryMeterClass, HostWord(&parameters));
  const Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
  ObjectMethod(meter.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
  ObjectMethod(meter.Value(), operation_SetPartColor, Arguments(kWhite, uint32_t(kBodyPart)));
  ObjectMethod(meter.Value(), operation_SetPartColor, Arguments(kBlack, kBarPart));
  WriteWordField(meter, _Control_min_fixedOffset_, 0);
  WriteWordField(meter, _Control_max_fixedOffset_, uint32_t(100 * F));
  WriteWordField(meter, _Control_level_fixedOffset_, uint32_t(50 * F));
  WriteReferenceField(meter, _Control_target_fixedOffset_, server);
  return meter;
}

void DrawTheMeter() {
  gBooted = WindowPixels(MainWindow());
  RAMReference meter, backupMeter;
  {
    SimulatorEntry entry(true);
    gMeterMade = Object_HasObject(iMainBatteryServer.Value()) && Object_HasObject(iBackupBatteryServer.Value());
    if (!gMeterMade) return QuitSimulator();
    meter = NewMeter(kMeterBox, iMainBatteryServer);
    backupMeter = NewMeter(kBackupMeterBox, iBackupBatteryServer);
    WriteWordField(iBackupBatteryServer, battery_server_fields::kBatteryType, 0);
  }
  for (const Step& step : gSteps) {
    Seen& seen = gSeen.emplace_back();
    {
      SimulatorEntry entry(true);
      WriteWordField(iMainBatteryServer, battery_server_fields::kBatteryType, uint32_t(step.batteryType));
      SetAdapter(step.adapter);
      seen.idleAnswer = uint32_t(ObjectMethod(meter.Value(), operation_Idle));
      ObjectMethod(backupMeter.Value(), operation_Idle);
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

// The window as booted, with a meter's box white and its bar black where
// its bar is drawn (screen row r shows in window row r + 1): the backup
// battery's always, the main battery's when the step draws it.
void PaintBar(Pixels& pixels, Box meter) {
  for (int32_t v = meter.top; v < meter.bottom; ++v)
    for (int32_t h = meter.left; h < meter.right; ++h)
      pixels[size_t(v + 1) * kWindowWidth + size_t(h)] = WindowColour(h < kBarRight ? kBlack : kWhite);
}
Pixels Oracle(bool bar) {
  Pixels pixels = gBooted;
  PaintBar(pixels, kBackupMeterBox);
  if (bar) PaintBar(pixels, kMeterBox);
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
  ASSERT_TRUE(gMeterMade) << "the booted image has both batteries' servers";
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
