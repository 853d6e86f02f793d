// The device program: the board model powered on, the boot monitor run from
// the processor's reset with its console on a pseudo-terminal, and the
// system started by the monitor's "go" at the system's entry from the
// flash, as the device starts it. The system image (System.o beside the
// program) is bound to this build's routines; a new flash bank gets the
// ROM image made of it: the monitor's 256 KB block, then the system.
//
//   tavelrom [--option-button] [--tty0 PATH] [--tty1 PATH] [--flash FILE]
//            [--card1 FILE] [--card2 FILE]
//
// The console's terminal is announced on standard output ("tty0: PATH");
// --tty0 makes PATH a symbolic link to it while the program runs. A link
// left at PATH by a run that was killed (one to a terminal that is gone) is
// replaced; anything else at PATH (a file, a link elsewhere, a link to a
// terminal still open) stops the start and is left as it is. --tty1
// gives the second serial line a terminal of its own, announced and linked
// the same way ("tty1: PATH"); without it nothing is behind that line.
// --flash keeps the flash bank's 8 MB in FILE: read at the start when it
// exists (a new FILE gets the new bank at once), and written through as the
// chips make each change, an erased block or a programmed unit or page at
// a time and synced, so that a run killed half-way leaves every block it
// finished in FILE. A FILE that cannot be opened for writing stops the
// start. --card1 and --card2 put the card whose memory FILE holds in
// slot 1 or 2 (the file must exist; a card is the file's size rounded up to
// a power of two, at least 1 MB, at most 64 MB); what the card holds at the
// end is written back to FILE the same way, at the file's own length.
// The option button is held at power-on only: a processor reset ("g
// 13c00000") finds it up.
// SIGTERM or SIGINT ends the program with status 0.
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Boot/Device/BootOstra.h"
#include "Boot/Device/MipsBuildVersion.h"
#include "Boot/DeviceIndependent/BootLogo.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/SystemCode.h"
#include "Boot/SystemRoutines/SystemRoutines.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/TouchIndicatorCanvas.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Applications/Datebook/DatebookRoutines.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/TCPStreams/TCPStream.h"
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
#include "Communications/Streams/StreamRoutines.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/Servers/SibServer.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Input/InputLayerSetUp.h"
#include "Input/TouchCalibration.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/TouchConverter.h"
#include "Platform/Host/HostPng.h"
#include "Platform/Host/HostProcess.h"
#include "Platform/Host/HostPseudoTerminal.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Volumes/BringupStage.h"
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
#include "monitor/HostedInit.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/OstraFlashProg.h"
#include "monitor/imain.h"

namespace {

// Provisional: the system's first code address (its entry, BootTavel) lies
// behind the monitor's 256 KB block of the ROM, seen through kseg0.
constexpr uint32_t kTargetCodeStart = 0x9FC40000;
// Provisional: the code word of the image's routines this build has not
// (the simulator's host classes); calling one finds no routine.
constexpr CodeWord kRoutineNotOnTheDevice = SystemCode(8400);
constexpr uint32_t kResetOffsetInFlash = Monitor::kResetAddress - Board::kFlashUncachedBase.Value();
// The ROM image is linked at this alias of the reset address, so its head
// jumps there; the desk's downloader knows the monitor's block by it.
constexpr uint32_t kRomLinkBase = 0xB3C00000;
// The monitor's block, ahead of the system part of the ROM image.
constexpr uint32_t kMonitorBlockSize = 0x40000;
constexpr uint32_t kSystemOffsetInFlash = kResetOffsetInFlash + kMonitorBlockSize;
static_assert(Board::kFlashUncachedBase.Value() + kSystemOffsetInFlash - 0x20000000 == kTargetCodeStart);
constexpr const char* kSystemObjectFileName = "System.o";

struct Options {
  bool optionButton = false;
  std::string tty0;
  std::string tty1;
  std::string flash;
  std::string cards[Board::kCardCount];
  // Where the screen goes as a PNG (at SIGUSR1 and at the end).
  std::string screen;
  // A tap at this screen point once the system runs its main loop.
  std::optional<Dot> tap;
};

// The options that take a path, with the place of their value.
std::string* PathOption(Options& options, const std::string& word) {
  if (word == "--tty0") return &options.tty0;
  if (word == "--tty1") return &options.tty1;
  if (word == "--flash") return &options.flash;
  if (word == "--card1") return &options.cards[0];
  if (word == "--card2") return &options.cards[1];
  if (word == "--screen") return &options.screen;
  return nullptr;
}

constexpr const char* kUsage =
    "usage: tavelrom [--option-button] [--tty0 PATH] [--tty1 PATH] [--flash FILE] [--card1 FILE] [--card2 FILE]\n"
    "                [--screen FILE] [--tap H,V]\n"
    "  --screen FILE  the device's screen is written to FILE as a PNG at SIGUSR1 and at the end\n"
    "  --tap H,V      the pen taps the screen at pixel H,V (of 480 x 320) once the system runs\n";

// Host state of the one running program.
std::atomic<int> gSignal{0};
Host::PseudoTerminal* gConsole = nullptr;
Host::PseudoTerminal* gSecondLine = nullptr;
Options gOptions;
bool gMadeLink[2] = {};
// The flash file, open for writing through; -1 without --flash.
int gFlashFile = -1;
bool gFlashWriteFailed = false;
// The length of each card's file, which is what goes back into it.
uint32_t gCardFileBytes[Board::kCardCount] = {};
// System.o as bound: the length of the system part and the symbols the
// boot is told of.
Host::SystemImageBinding gSystemImage;

void OnSignal(int signal) { gSignal = signal; }
// SIGUSR1 asks for the screen.
std::atomic<bool> gScreenWanted{false};
void OnScreenSignal(int) { gScreenWanted = true; }
// The tap of --tap: scripted once, then told of when the chip has taken
// its readings.
bool gTapScripted = false;
bool gTapTaken = false;
uint32_t gReadingsBeforeTheTap = 0;

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      error = temporary + ": cannot write";
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    error = path + ": " + failed.message();
    std::filesystem::remove(temporary);
    return false;
  }
  return true;
}

// The device's screen as a grey PNG at --screen's path: each 2-bit pixel
// of the frame buffer (0 white to 3 black) the grey 255 - 85 x value.
void WriteScreen() {
  std::vector<uint8_t> grey(size_t(kScreenWidth) * kScreenHeight);
  for (uint32_t v = 0; v < kScreenHeight; ++v)
    for (uint32_t h = 0; h < kScreenWidth; ++h)
      grey[size_t(v) * kScreenWidth + h] = uint8_t(255 - 85 * DisplayServer::PixelAt(h, v));
  std::string error;
  if (!WriteFileAtomically(gOptions.screen, Host::EncodeGreyPng(kScreenWidth, kScreenHeight, grey), error)) {
    std::fprintf(stderr, "tavelrom: %s\n", error.c_str());
    return;
  }
  std::printf("tavelrom: the screen is in %s\n", gOptions.screen.c_str());
  std::fflush(stdout);
}

// What the host is asked between the system's steps: the screen when
// SIGUSR1 came, and whether the chip took the tap's readings.
void ServeHostRequests() {
  if (gScreenWanted.exchange(false) && !gOptions.screen.empty()) WriteScreen();
  if (gTapScripted && !gTapTaken && Board::ScriptedTouchReadingsLeft() == 0 &&
      Board::TouchReadingsRequested() > gReadingsBeforeTheTap) {
    gTapTaken = true;
    std::printf("tavelrom: the pen's readings were taken (%u)\n", Board::TouchReadingsRequested() - gReadingsBeforeTheTap);
    std::fflush(stdout);
  }
}

// The end of the run: the cards kept (the flash file is already up to
// date), the links removed. The
// system's actors live on stacks of the simulated space, so nothing is
// unwound: the process ends here.
[[noreturn]] void Finish(int status) {
  std::string error;
  if (gFlashWriteFailed) status = 1;
  if (!gOptions.screen.empty()) WriteScreen();
  for (uint32_t slot = 1; slot <= Board::kCardCount; ++slot) {
    const std::string& file = gOptions.cards[slot - 1];
    if (file.empty() || Board::CardSize(slot) == 0) continue;
    if (!WriteFileAtomically(file, Board::CardContents(slot, gCardFileBytes[slot - 1]), error)) {
      std::fprintf(stderr, "tavelrom: %s\n", error.c_str());
      status = 1;
    }
  }
  if (gMadeLink[0]) ::unlink(gOptions.tty0.c_str());
  if (gMadeLink[1]) ::unlink(gOptions.tty1.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

// UART A's line: the console's terminal. Every poll is also where a signal
// to end is taken; a poll that finds nothing waits a millisecond, as the
// device idles between characters.
class ConsoleLine : public Board::SerialLine {
 public:
  bool Receive(uint8_t& byte) override {
    if (gSignal != 0) Finish(0);
    ServeHostRequests();
    return gConsole->Read(byte, 1);
  }
  void Send(uint8_t byte) override { gConsole->Write(byte); }
};

// UART B's line, when it has a terminal. The monitor polls both lines in
// turn, so this one never waits: the console's poll already idles.
class SecondLine : public Board::SerialLine {
 public:
  bool Receive(uint8_t& byte) override {
    if (gSignal != 0) Finish(0);
    return gSecondLine->Read(byte, 0);
  }
  void Send(uint8_t byte) override { gSecondLine->Write(byte); }
};

// "H,V": a pixel of the screen.
std::optional<Dot> ParsePoint(const std::string& text) {
  unsigned h = 0, v = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%u,%u%n", &h, &v, &used) != 2 || size_t(used) != text.size() ||
      text.find_first_not_of("0123456789,") != std::string::npos || h >= kScreenWidth || v >= kScreenHeight)
    return std::nullopt;
  return Dot{int32_t(h), int32_t(v)};
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    std::string* path = PathOption(options, word);
    if (word == "--option-button") {
      options.optionButton = true;
    } else if (word == "--tap") {
      options.tap = i + 1 < argc ? ParsePoint(argv[++i]) : std::nullopt;
      if (!options.tap) {
        std::fprintf(stderr, "tavelrom: --tap: needs a point H,V on the %u x %u screen\n", kScreenWidth, kScreenHeight);
        std::fputs(kUsage, stderr);
        return std::nullopt;
      }
    } else if (path != nullptr && i + 1 < argc && argv[i + 1][0] != '\0') {
      *path = argv[++i];
    } else {
      std::fprintf(stderr, "tavelrom: %s: %s\n", word.c_str(), path != nullptr ? "needs a path" : "unknown option");
      std::fputs(kUsage, stderr);
      return std::nullopt;
    }
  }
  return options;
}

void EnterDeviceRoutines() {
  EnterSystemRoutines();
  InstallBootLogo();
  // The touch indicator draws on the screen canvas, and touch points
  // scale to its extent.
  EnterTouchIndicatorCanvas();
  // The I/O controller's reset asks the shutdown reason the boot read from
  // the vault whether the supply was off (then it calibrates the crystal).
  SetSupplyWasOffQuery([] { return LastShutdownWasWithVccOff() != 0; });
  UseHiBoot();
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The linked system image, bound to this build's routines. The image also
// names the simulator's host classes, which the device has not: they get a
// word no routine is entered under.
bool BindSystemImage(const std::string& programPath, std::string& error) {
  const std::string path = (std::filesystem::path(programPath).parent_path() / kSystemObjectFileName).string();
  std::vector<uint8_t> file;
  if (!ReadFile(path, file, error)) return false;
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  Host::SystemImageBinding bound = Host::BindSystemImageWithAbsentRoutines(
      file, std::map<std::string, uint32_t>(entered.begin(), entered.end()), kRoutineNotOnTheDevice);
  if (bound.error.empty() && bound.segment.size() > Board::kFlashSize - kSystemOffsetInFlash)
    bound.error = "the system image does not fit the flash behind the monitor";
  if (!bound.error.empty()) {
    error = path + ": " + bound.error;
    return false;
  }
  std::printf("tavelrom: system image %s, %u routines bound, %zu not on this board\n", path.c_str(),
              bound.boundWords, bound.unregisteredNames.size());
  gSystemImage = std::move(bound);
  return true;
}

// The ROM image: the monitor's block (its head, erased flash behind it),
// then the system, padded with erased flash to whole blocks.
std::vector<uint8_t> RomImage() {
  const Monitor::RomHead head = Monitor::EncodeRomHead(kRomLinkBase);
  const std::vector<uint8_t>& system = gSystemImage.segment;
  const size_t blocks = (kMonitorBlockSize + system.size() + kMonitorBlockSize - 1) / kMonitorBlockSize;
  std::vector<uint8_t> image(blocks * kMonitorBlockSize, 0xFF);
  std::copy(head.begin(), head.end(), image.begin());
  std::copy(system.begin(), system.end(), image.begin() + kMonitorBlockSize);
  return image;
}

// The system part of the ROM, read from the flash as the processor reads it
// and placed where the system runs it. False, with the reason, when the
// flash holds no system there.
bool PlaceSystemFromFlash(std::string& error) {
  std::vector<uint8_t> part(gSystemImage.segment.size());
  for (uint32_t i = 0; i < part.size(); ++i)
    part[i] = uint8_t(Board::LoadFlash(Board::kFlashUncachedBase + kSystemOffsetInFlash + i, 1));
  if (std::all_of(part.begin(), part.end(), [](uint8_t b) { return b == 0xFF; })) {
    error = "the flash holds no system at 0x9FC40000";
    return false;
  }
  if (!PlaceSystemImageSegment(part, gSystemImage.symbols, error)) return false;
  std::printf("tavelrom: the system starts from the flash at 0x9FC40000 (%zu bytes)\n", part.size());
  std::fflush(stdout);
  return true;
}

// The flash file, opened for writing before anything is programmed: a path
// that cannot take the bank is refused now, not at the end of the run.
bool OpenFlashFile(std::string& error) {
  gFlashFile = ::open(gOptions.flash.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (gFlashFile >= 0) return true;
  error = gOptions.flash + ": cannot write: " + std::strerror(errno);
  return false;
}

// Bytes of the bank into the same place of the file, synced.
bool WriteFlashThrough(uint32_t offset, uint32_t bytes, const uint8_t* from) {
  for (uint32_t done = 0; done < bytes;) {
    const ssize_t n = ::pwrite(gFlashFile, from + done, bytes - done, off_t(offset + done));
    if (n <= 0) return false;
    done += uint32_t(n);
  }
  return ::fdatasync(gFlashFile) == 0;
}

// The chips changed a block or programmed a unit or a page: into the file
// now. A failure is told once, and ends the run with status 1.
void FlashChanged(uint32_t offset, uint32_t bytes, const uint8_t* bank) {
  if (gFlashFile < 0 || WriteFlashThrough(offset, bytes, bank + offset)) return;
  if (!gFlashWriteFailed)
    std::fprintf(stderr, "tavelrom: %s: cannot write: %s\n", gOptions.flash.c_str(), std::strerror(errno));
  gFlashWriteFailed = true;
}

// The flash as the run starts: the kept file, or an erased bank that gets
// the ROM image's head. A bank whose reset address holds no head cannot
// start the processor.
bool PrepareFlash(std::string& error) {
  std::vector<uint8_t> flash;
  const bool kept = !gOptions.flash.empty() && std::filesystem::exists(gOptions.flash);
  if (!gOptions.flash.empty() && !OpenFlashFile(error)) return false;
  if (kept) {
    if (!ReadFile(gOptions.flash, flash, error)) return false;
    if (flash.size() != Board::kFlashSize) {
      error = gOptions.flash + ": not a flash image of 8 MB";
      return false;
    }
  } else {
    flash.assign(Board::kFlashSize, 0xFF);
    const std::vector<uint8_t> image = RomImage();
    std::copy(image.begin(), image.end(), flash.begin() + kResetOffsetInFlash);
  }
  if (!Monitor::DecodeRomHead(flash.data() + kResetOffsetInFlash, Monitor::kRomHeadSize, kRomLinkBase, error)) {
    error = "no ROM image at 0xBFC00000: " + error;
    return false;
  }
  Board::SetFlashContents(flash);
  if (gFlashFile >= 0 && !kept && !WriteFlashThrough(0, Board::kFlashSize, flash.data())) {
    error = gOptions.flash + ": cannot write: " + std::strerror(errno);
    return false;
  }
  Board::WatchFlashChanges(&FlashChanged);
  return true;
}

// The cards of the command line in their slots. A missing or unreadable
// file, or one too large for a card, stops the start.
bool InsertCards(std::string& error) {
  for (uint32_t slot = 1; slot <= Board::kCardCount; ++slot) {
    const std::string& file = gOptions.cards[slot - 1];
    if (file.empty()) continue;
    std::vector<uint8_t> bytes;
    if (std::filesystem::is_directory(file)) {
      error = file + ": a folder, not a card";
      return false;
    }
    if (!ReadFile(file, bytes, error)) return false;
    if (!Board::InsertCard(slot, bytes, error)) {
      error = file + ": " + error;
      return false;
    }
    gCardFileBytes[slot - 1] = uint32_t(bytes.size());
    std::printf("tavelrom: slot %u holds %s (a card of %u KB)\n", slot, file.c_str(), Board::CardSize(slot) / 1024);
  }
  return true;
}

// The system's view of the slots: a card is there when the board has one,
// and its memory begins at the start of the slot's window.
const CardSlotHardware kBoardSlots{
    [](uint32_t slot) { return Board::CardSize(slot) != 0; },
    [](uint32_t slot) { return slot == 1 ? Board::kCardSlot1.base : slot == 2 ? Board::kCardSlot2.base : kNilAddress; },
};

// The board's inputs as the hardware shows them: power good on the
// adapter, the option button up unless it is held, both card-detect lines
// of a slot low when it holds a card, high when it is empty.
void SetBoardInputs(bool optionButtonHeld) {
  constexpr uint16_t kNoCard = 0xC00;
  Board::StoreRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataIn, Board::CardSize(1) != 0 ? 0 : kNoCard);
  Board::StoreRegister16(Board::kCardSlotModule2 + Board::kCardSlotIoDataIn, Board::CardSize(2) != 0 ? 0 : kNoCard);
  const Address controller = Board::kSystemControllerRegisterBlock;
  Board::StoreRegister(controller + Board::kPowerControlRegister,
                       Board::kPowerControlPowerGoodBit | Board::kAdapterAttachedBit);
  Board::StoreRegister(controller + Board::kIoControlRegister, optionButtonHeld ? 0 : 0x8);
}

// Where a host fault of the running system (a stray access the host's
// memory protection caught) goes back to: the monitor's "go".
sigjmp_buf gSystemFault;
// Whether a "go" ran the system before, so that the next starts on a
// restarted board.
bool gSystemRanBefore = false;
volatile sig_atomic_t gSystemRuns = 0;
struct sigaction gHostFaultBefore[2] = {};

void OnHostFault(int signal, siginfo_t* info, void* context) {
  if (gSystemRuns != 0) {
    gSystemRuns = 0;
    siglongjmp(gSystemFault, signal);
  }
  // Not the system's: as the process would have ended without this.
  struct sigaction& before = gHostFaultBefore[signal == SIGSEGV ? 0 : 1];
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) return before.sa_sigaction(signal, info, context);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The host's faults of the system, caught from the start on: the board's
// own guards installed later pass on what is not theirs.
void CatchHostFaults() {
  struct sigaction action {};
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = &OnHostFault;
  sigaction(SIGSEGV, &action, &gHostFaultBefore[0]);
  sigaction(SIGBUS, &action, &gHostFaultBefore[1]);
}

// A system that cannot go on (its boot failed, or the host caught it at a
// stray access): the device's answer is its monitor, which reports the
// exception on the console and takes commands again. The fault is taken
// as a bus error at the system's entry; the system is never handed it
// back, and "cont" finds nothing to continue but the monitor's prompt.
void EnterMonitorForFault(const std::string& fault) {
  constexpr uint32_t kDataBusError = 7;
  std::fprintf(stderr, "tavelrom: the system stopped: %s\n", fault.c_str());
  std::fflush(stderr);
  // Entered as the processor enters an exception: kernel mode with
  // interrupts off, the system's mode one place down the stack. A host fault
  // leaves the system's own status behind (interrupts on, the console's break
  // armed), and a byte typed at the report would be taken as an interrupt
  // that throws away the line it began.
  const uint32_t status = Board::ReadStatus();
  Board::WriteStatus((status & ~Board::kStatusModeStack) | ((status << 2) & Board::kStatusModeStack));
  Board::WriteCause(kDataBusError << Board::kCauseExceptionCodeShift);
  Board::WriteExceptionProgramCounter(kTargetCodeStart);
  MonitorReportedFault(fault.c_str());
}

// The monitor's "go" at the system's entry: the system placed from the
// flash, the monitor flag raised, then BootTavel, again after every warm
// reset (RAM kept, globals rebuilt). Without a system in the flash the
// monitor keeps the processor; a system that fails enters the monitor.
void StartSystem() {
  std::string error;
  if (gSystemRanBefore) Board::RestartBoard();
  gSystemRanBefore = true;
  if (!PlaceSystemFromFlash(error)) return EnterMonitorForFault(error);
  const Address power = Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister;
  Board::StoreRegister(power, Board::LoadRegister(power) | Board::kStartedByMonitorBit);
  if (const int signal = sigsetjmp(gSystemFault, 1); signal != 0) {
    return EnterMonitorForFault(std::string("host fault (") + ::strsignal(signal) + ")");
  }
  // However the run is left (a processor reset unwinds through here too),
  // the jump back above is not taken any more.
  struct SystemRun {
    SystemRun() { gSystemRuns = 1; }
    ~SystemRun() { gSystemRuns = 0; }
  };
  try {
    SystemRun running;
    for (;;) {
      Board::RunUntilStopped([] { BootTavel(); });
      Board::RestartBoard();
    }
  } catch (const BootFailure& failure) {
    EnterMonitorForFault(std::string("the boot failed: ") + failure.what());
  }
}

// The processor dozing: nothing is pending, so the board waits in the
// host's time until the clock latches an interrupt (the alarm), taking a
// signal to end meanwhile. With no alarm armed it waits until then. Each
// look at the lines polls the console: a byte there with the monitor's
// break armed is taken at once (the break enters the monitor, another byte
// is only acknowledged), and the wait ends only when a handler ran.
bool WaitForAnInterrupt() {
  const uint32_t delivered = ExceptionServer::DeliveredInterrupts();
  while (!Board::ClockInterruptPending()) {
    if (gSignal != 0) Finish(0);
    ServeHostRequests();
    if (Board::InterruptAdmitted()) {
      Board::TakeAdmittedInterrupts();
      if (ExceptionServer::DeliveredInterrupts() != delivered) return true;
    }
    const uint64_t ms = Board::ClockAlarmArmed() ? Board::ClockMillisecondsOfTicks(Board::TicksUntilClockAlarm()) : 10;
    ::usleep(useconds_t(std::clamp<uint64_t>(ms, 1, 10) * 1000));
  }
  return true;
}

// The pen down at a pixel and up again, as the converter measures it: the
// raw point of the screen point with the calibration in force, held for
// one sample's six readings, then the pen up.
void TapTheScreen(Dot pixel) {
  constexpr uint16_t kFirmPressure = 300;
  const TouchScreenGeometry screen = CurrentTouchScreenGeometry();
  const int32_t unitH = screen.width / int32_t(kScreenWidth), unitV = screen.height / int32_t(kScreenHeight);
  const Dot raw = MicronToRaw(Dot{pixel.h * unitH + unitH / 2, pixel.v * unitV + unitV / 2});
  gReadingsBeforeTheTap = Board::TouchReadingsRequested();
  Board::ScriptTouchReadings(std::vector<Board::TouchReading>(
      6, Board::TouchReadingAt(uint16_t(std::clamp(raw.h, 0, 1023)), uint16_t(std::clamp(raw.v, 0, 1023)), kFirmPressure)));
  Board::RaisePenDown();
  gTapScripted = true;
  std::printf("tavelrom: the pen taps %d,%d\n", pixel.h, pixel.v);
  std::fflush(stdout);
}

// Told on standard output, for whoever runs the board: the system finished
// its boot and entered its main loop.
void WatchStage(SystemBringupStage stage) {
  if (stage != SystemBringupStage::kFull) return;
  std::printf("tavelrom: the system runs its main loop (bring-up stage 14)\n");
  std::fflush(stdout);
  if (gOptions.tap && !gTapScripted) TapTheScreen(*gOptions.tap);
}

// Clears the way for a link at `path`: nothing there, or a link this program
// left to a terminal that is gone (a killed run's), which is removed. A
// terminal another run of this program still serves is that run's, unless
// it is one of `ours` (a new terminal can get the number of the killed
// run's); a terminal another program has since been given under the
// killed run's number is not. Anything that is no such link is not this
// program's.
bool ClearStaleLink(const std::string& path, const std::vector<std::string>& ours, std::string& error) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0) {
    if (errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
  }
  std::error_code failed;
  const std::filesystem::path target = S_ISLNK(found.st_mode) ? std::filesystem::read_symlink(path, failed) : "";
  const bool terminalLink = !target.empty() && !failed && target.parent_path() ==
                                                             std::filesystem::path(ours.front()).parent_path();
  if (!terminalLink) {
    error = "something else is there (not a link to a terminal); left as it is";
    return false;
  }
  const bool ourOwn = std::find(ours.begin(), ours.end(), target.string()) != ours.end();
  if (!ourOwn && Host::PseudoTerminal::HeldByAnotherRun(target.string(), path)) {
    error = "links to " + target.string() + ", a terminal still open; left as it is";
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The terminal of line `port` linked at `path`, when one is asked for.
bool LinkTerminal(uint32_t port, const std::string& path, const Host::PseudoTerminal& terminal,
                  const std::vector<std::string>& ours) {
  if (path.empty()) return true;
  std::string error;
  if (!ClearStaleLink(path, ours, error)) {
    std::fprintf(stderr, "tavelrom: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  if (::symlink(terminal.SlavePath().c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "tavelrom: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  gMadeLink[port] = true;
  return true;
}

void PowerOn() {
  Board::PowerOnBoard();
  ResetCardSlotStandIn();
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  Board::DriveClockFromHost(true);
  UseCardSlotHardware(&kBoardSlots);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return 2;
  gOptions = *options;
  std::string programPath = Host::ProgramPath();
  if (programPath.empty()) programPath = argv[0];

  EnterDeviceRoutines();
  BringupStage::WatchSystemStages(&WatchStage);
  PowerStandIn::SetDozeWait(&WaitForAnInterrupt);
  PowerOn();
  std::string error;
  if (!BindSystemImage(programPath, error) || !PrepareFlash(error) || !InsertCards(error)) {
    std::fprintf(stderr, "tavelrom: %s\n", error.c_str());
    return 1;
  }
  SetBoardInputs(gOptions.optionButton);

  static Host::PseudoTerminal console;
  if (!console.Ok()) {
    std::fprintf(stderr, "tavelrom: %s\n", console.Error().c_str());
    return 1;
  }
  gConsole = &console;
  static std::optional<Host::PseudoTerminal> second;
  if (!gOptions.tty1.empty()) {
    second.emplace();
    if (!second->Ok()) {
      std::fprintf(stderr, "tavelrom: %s\n", second->Error().c_str());
      return 1;
    }
    gSecondLine = &*second;
  }
  std::vector<std::string> ours{console.SlavePath()};
  if (gSecondLine) ours.push_back(gSecondLine->SlavePath());
  if (!LinkTerminal(0, gOptions.tty0, console, ours) ||
      (gSecondLine && !LinkTerminal(1, gOptions.tty1, *gSecondLine, ours))) {
    if (gMadeLink[0]) ::unlink(gOptions.tty0.c_str());
    return 1;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGUSR1, OnScreenSignal);
  CatchHostFaults();
  std::printf("tty0: %s\n", console.SlavePath().c_str());
  if (gSecondLine) std::printf("tty1: %s\n", gSecondLine->SlavePath().c_str());
  std::fflush(stdout);

  static ConsoleLine line;
  Board::AttachSerialLine(0, &line);
  static SecondLine secondLine;
  if (gSecondLine) Board::AttachSerialLine(1, &secondLine);
  Monitor::SetMonitorHost({kTargetCodeStart, &StartSystem});
  // Behind a card update's final pattern the board waits for its reset:
  // here for a signal to end, idling between looks at the clock.
  Monitor::SetResetWait([] {
    if (gSignal != 0) Finish(0);
    ServeHostRequests();
    ::usleep(1000);
  });
  for (;;) {
    try {
      Monitor::RunMonitorFromReset();
    } catch (const Monitor::ProcessorReset&) {
      // "go" to the reset address: the processor starts again from the
      // flash's head, RAM and flash kept, the monitor's own state cleared.
      ResetMonitorData();
      Board::RestartBoard();
      SetBoardInputs(false);
    }
  }
}
