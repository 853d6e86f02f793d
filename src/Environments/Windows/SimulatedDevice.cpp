#include "Environments/Windows/SimulatedDevice.h"

#include <memory>
#include <string>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootLogo.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/TouchIndicatorCanvas.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Boot/DeviceIndependent/SystemCode.h"
#include "Boot/SystemRoutines/SystemRoutines.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Applications/Datebook/DatebookRoutines.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Environments/Windows/WindowsTCPStream.h"
#include "Environments/Windows/HardwareModem.h"
#include "Environments/Windows/SimulatorModem.h"
#include "Communications/PPP/PPPServer.h"
#include "Communications/Modems/ExternalModem.h"
#include "Communications/Ethernet/EtherServer.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/PCCardModem.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/Terminal/TTYTerminal.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/SerialServers/SerialServers.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Environments/Windows/CardSlotSimulated.h"
#include "Environments/Windows/ClockInterruptTimer.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/HostBootScreen.h"
#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostMemory.h"
#include "Environments/Windows/SimulatedBoot.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/WindowsHost.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDLL.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Environments/Windows/WindowsScreenWindow.h"
#include "Communications/Printing/StreamPrinter.h"
#include "Environments/Windows/HostPrintStream.h"
#include "Environments/Windows/WindowsStream.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Input/InputLayerSetUp.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/TestTools.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "ViewSystem/Drawing/DrawingRoutines.h"
#include "ViewSystem/ListViews/ListViewsRoutines.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Keyboards/KeyboardsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Desk/DeskScene.h"
#include "ViewSystem/Corridors/Shelf.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr uint32_t kRSET = FourCharacterCode("RSET");
constexpr uint32_t kPOFF = FourCharacterCode("POFF");
// RunNext comes back when every actor waits and no alarm falls due soon; a
// boot that never ends is a fault.
constexpr uint32_t kMostBootPasses = 64;

// Host state of the one simulated device.
std::unique_ptr<Board::RebootHarness> gHarness;
uint32_t gPreviousReason = 0;
uint32_t gPowerOns = 0;
bool gRestarting = false;
bool gPowerOffPending = false;
uint32_t gRestartDepth = 0;
PowerOffRecord gLastPowerOff;
uint32_t gSleepRequests = 0;
SaveInsertedCardsRoutine gSaveInsertedCards = nullptr;

bool SystemBooting() {
  return !iSystem.IsNil() && (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kBootingBit) != 0;
}

void SetSystemFlag(uint8_t bit, bool on) {
  if (iSystem.IsNil()) return;
  const uint32_t flags = System_Word(iSystem, SystemFields::flagsOffset);
  const uint32_t mask = uint32_t(bit) << 24;
  System_SetWord(iSystem, SystemFields::flagsOffset, on ? flags | mask : flags & ~mask);
}

void SetShuttingDown(bool on) {
  if (!iSystem.IsNil()) ObjectMethod(iSystem.Value(), kSetShuttingDownOperation, Arguments(on ? 1u : 0u));
}

// The power manager's PowerDown: the stand-in's until the power subsystem
// binds iPower.
// A client that fails while told (a damaged image) resets the board from
// the host's own context: the device goes off all the same.
void SendPowerDown() {
  Board::RunUntilStopped([] { PowerStandIn::PowerDown(); });
  ++gLastPowerOff.powerDowns;
}

// A vault whose checksum fails is started afresh; its old reason becomes
// the current one, and "RSET" marks a boot the host switched on.
void MarkVaultForPowerOn() {
  if (!VaultIsValid())
    for (uint32_t offset = 0; offset < VaultRecord::size; offset += 4) Board::Store32(Board::kVaultAddress + offset, 0);
  gPreviousReason = TheVault().ShutdownReason();
  ReplaceVaultWord(VaultRecord::shutdownReasonOffset, kRSET);
}

void MarkVaultPoweredOff() {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetShutdownReason(kPOFF);
  WriteVaultFields(copy);
}

// The user-visible shutdown a restart skips: the scene, the commit, the
// scheduled shutdown. A failure of the system there is reported; the power
// goes off all the same.
void ShutDownTheSystem() {
  const RAMReference failure = Try([] {
    if (!iCurrentScene.IsNil() && Object_HasObject(iCurrentScene.Value())) {
      ObjectMethod(iCurrentScene.Value(), boot_services::kShutdownSceneOperation);
      gLastPowerOff.sceneShutDown = true;
    }
    SetSystemFlag(SystemFields::kEverCalibratedBit, true);
    SendPowerDown();
    ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
    ClassMethod(kSystemClass, kScheduledShutdownClassOperation);
    gLastPowerOff.committed = true;
  });
  if (!failure.IsNil()) DebugWarning("power-off: exception %d while shutting down", int(failure.Value()));
  MarkVaultPoweredOff();
}

}  // namespace

void PrepareSimulatedDevice() {
  EnterSystemRoutines();
  // The simulated device's power-off is the host's own: the system's
  // requests for sleep are handed to it.
  SetHostSleep([](bool) { ++gSleepRequests; });
  EnterHostRoutines();
  EnterWindowsHostRoutines();
  EnterCardSlotSimulatedRoutines();
  InstallScreenWindowRoutines();
  // The boot's hardware step draws the boot logo, which sets up the screens.
  InstallBootLogo();
  // The touch indicator draws on the screen canvas, and touch points
  // scale to its extent.
  EnterTouchIndicatorCanvas();
  InstallWindowsMouseInputRoutines();
  InstallWindowsDLLHandlers();
  InstallHostBootScreen();
  InstallWindowsStreamRoutines();
  InstallWindowsTCPStreamRoutines();
  InstallHardwareModemRoutines();
  InstallSimulatorModemRoutines();
  InstallHostPrintStreamRoutines();
  UseHiBoot();
  Board::PowerOnBoard();
  ResetHostTickState();
  ResetCardSlotStandIn();
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  gHarness = std::make_unique<Board::RebootHarness>(&BootSimulatedDevice);
  ReleaseHostMemory(SimulatedRAMBlock());
  ForgetSimulatedRAMBlock(SimulatedRAMSize());
  gPowerOns = 0;
  gRestarting = gPowerOffPending = false;
  gRestartDepth = 0;
  gLastPowerOff = {};
}

void RetireSimulatedDevice() {
  if (SimulatorPowerOn()) ReportFailedCheck(__FILE__, __LINE__, "!gPowerIsOn");
  ReleaseHostMemory(SimulatedRAMBlock());
  ForgetSimulatedRAMBlock(SimulatedRAMSize());
  // Without a system the log formats into its own buffer, as before the run.
  SetDebugMessageBufferAvailable(true);
  ResetActorSwitch();
  ResetStackArena();
  // The rosters of the system's volumes, its heaps and objects are named by
  // system globals: they go with the block.
  Board::RestartBoard();
}

void SetSimulatedRAMSize(uint32_t bytes) {
  if (SimulatedRAMBlock().IsNil()) ForgetSimulatedRAMBlock(bytes);
}

bool RestoreSavedDeviceState() {
  SetSimulatedRAMSize(SimulatedRAMSize());
  return false;
}

void FinishRestoringDeviceState() {}

namespace {

std::string gFailedBootReason;

// A boot that met a state it cannot bring up (a damaged system image, most
// often) leaves the device off and ends the run with status 1; the shell
// names the image and the reason.
void StopAfterFailedBoot(const char* reason) {
  gFailedBootReason = reason;
  SetSimulatorPowerOn(false);
  if (Host::EventLoop* loop = MainLoop()) loop->PostQuit(1);
}

// Runs a step of the power-on's boot; false, with the run told to end,
// when the boot failed in it.
template <class Step>
bool RunBootStep(Step step) {
  try {
    step();
    return true;
  } catch (const BootFailure& failure) {
    StopAfterFailedBoot(failure.what());
  } catch (const Board::BootKeepsResetting& failure) {
    StopAfterFailedBoot(failure.what());
  }
  return false;
}

}  // namespace

const std::string& FailedBootReason() { return gFailedBootReason; }

void PowerOnSimulatedDevice() {
  gFailedBootReason.clear();
  ResetHostEntryState();
  if (SimulatorPowerOn()) ReportFailedCheck(__FILE__, __LINE__, "!gPowerIsOn");
  SetSimulatorPowerOn(true);
  MarkVaultForPowerOn();
  ResetStackArena();
  // The board was powered on when the program started (its RAM is clear);
  // the first boot takes the simulated RAM, every one boots afresh.
  try {
    if (!RunBootStep([] { gHarness->Reboot(); })) return;
  } catch (const SimulatedRAMUnavailable&) {
    // The box was shown and the loop told to end: the device stays off.
    SetSimulatorPowerOn(false);
    return;
  }
  SetShuttingDown(false);
  // The system's own code past the boot's harness runs under the board's
  // stop, as the steps below: a failure in it restarts the device (its
  // reset is posted to the loop) instead of leaving through the loop.
  if (gRestarting) Board::RunUntilStopped([] { SetSystemFlag(SystemFields::kEverCalibratedBit, true); });
  if (!RunBootStep([] {
        for (uint32_t pass = 0; SystemBooting() && pass < kMostBootPasses; ++pass)
          gHarness->Run(&Scheduler_RunUntilQuiet);
      }))
    return;
  TAVEL_CHECK(!SystemBooting());
  // The simulator's printer writes the user's print files.
  Board::RunUntilStopped([] { OfferStreamPrinter(kHostPrintStreamClass); });
  SetTickHeld(false);
  Board::RunUntilStopped([] { PowerStandIn::PowerUp(); });
  // The boot found "RSET" in the vault, as at every power-on of the host's:
  // after the owner's Power Off the owner's password is asked for here.
  if (gPreviousReason == kPOFF) Board::RunUntilStopped([] { System_CheckSecurity(iSystem); });
  ++gPowerOns;
}

void PowerOffSimulatedDevice() {
  if (!SimulatorPowerOn()) ReportFailedCheck(__FILE__, __LINE__, "gPowerIsOn");
  gLastPowerOff = {};
  SendPowerDown();
  if (!gRestarting) {
    SetShuttingDown(true);
    poweringDown = 1;  // timers do not fire from here on
    ShutDownTheSystem();
  }
  RemoveHostTimer(kAllHostTimers);
  ForgetClockInterruptTimer();
  SetSimulatorPowerOn(false);
  ResetHostEntryState();
  ForgetScreenWindow();
  (gSaveInsertedCards != nullptr ? gSaveInsertedCards : &SaveInsertedCards)();
}

void RestartSimulatedDevice() {
  ++gRestartDepth;
  if (SimulatorPowerOn()) gPowerOffPending = true;
  SetTickHeld(true);
  gRestarting = true;
  if (gPowerOffPending) {
    gPowerOffPending = false;
    PowerOffSimulatedDevice();
  }
  if (TickHeld()) PowerOnSimulatedDevice();
  gRestarting = false;
  --gRestartDepth;
  PurgePackageAssociations();
}

bool SimulatedPowerIsOn() { return SimulatorPowerOn(); }

void TogglePower() {
  if (SimulatorPowerOn())
    PowerOffSimulatedDevice();
  else
    PowerOnSimulatedDevice();
}

uint32_t RestartDepth() { return gRestartDepth; }
bool Restarting() { return gRestarting; }
uint32_t PreviousShutdownReason() { return gPreviousReason; }
uint32_t PowerOnCount() { return gPowerOns; }
PowerOffRecord LastPowerOff() { return gLastPowerOff; }
uint32_t SleepRequestsHandedToHost() { return gSleepRequests; }
void SetSaveInsertedCardsRoutine(SaveInsertedCardsRoutine routine) { gSaveInsertedCards = routine; }

void GetSimulatedScreenSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = int32_t(kSimulatorScreenWidth);
  if (height != nullptr) *height = int32_t(kSimulatorScreenHeight);
}
