/*
 * Follows the simulator process through the shared link block, loads its symbol files into the
 * Peerglass library and answers lookups, listings and dumps with that library. StartDebugTarget
 * starts three threads: one builds the library's target, one waits for a simulator and relays its
 * package loads, one turns stop flags into message boxes. The library reaches the simulator's
 * memory through the host callbacks near the end. A listing swaps the target's print method for a
 * capture function that turns printed text into rows; the captures share globals, so one listing
 * runs at a time. Shutdown must be requested before StopDebugTarget joins the threads.
 */
#include "WindowsSDK/Benchhand/DebugTarget.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"

namespace Benchhand {
namespace {

using namespace Ide::LinkBlock;

// ---- state

struct DebugTargetState {
  // MakeTarget stores target, then interface, then ready, so whoever sees `ready` finds both
  // pointers. `target` can be set alone when the interface could not be made.
  std::atomic<PeerglassTarget*> target{nullptr};
  std::atomic<PeerglassInterface*> interface{nullptr};
  std::atomic<bool> ready{false};
  std::atomic<bool> connectEnded{false};
  // The attached simulator: its id and a descriptor that follows its end.
  std::mutex processMutex;
  // 0 means that no simulator is attached; the descriptor is then -1.
  pid_t pid = 0;
  int processDescriptor = -1;
  std::thread connectThread, watcherThread, stopThread, breakpointThread;
  // True from the moment HandleBreakpointHit starts a wait until its thread has ended that wait.
  std::atomic<bool> breakpointWaiting{false};
  std::mutex pathMutex;
  // Both entries get the same path when a package is loaded without a reference. Empty entries
  // mean there is no package to load again.
  std::string packagePath[2];
  // One listing at a time: the capture state below is the process's one.
  std::atomic<bool> listing{false};
};

// Never destroyed: the threads may outlive the statics of an ending
// process.
DebugTargetState& State() {
  static DebugTargetState* state = new DebugTargetState;
  return *state;
}

uint8_t* Block() { return TheSimulatorLink().Block(); }

uint8_t Flags() {
  uint8_t* block = Block();
  return block ? __atomic_load_n(block + kFlags, __ATOMIC_SEQ_CST) : 0;
}
void SetFlags(uint8_t flags) {
  // The bits are changed atomically because several threads set and clear different flags in the
  // same byte; a plain read and write could lose another's bit.
  if (uint8_t* block = Block()) __atomic_fetch_or(block + kFlags, flags, __ATOMIC_SEQ_CST);
}
void ClearFlags(uint8_t flags) {
  if (uint8_t* block = Block()) __atomic_fetch_and(block + kFlags, uint8_t(~flags), __ATOMIC_SEQ_CST);
}

// Copied with memcpy so that the offset need not be aligned. Without a block the word is 0, which
// the callers read as no process or no planted breakpoint.
uint32_t BlockWord(size_t offset) {
  uint32_t word = 0;
  if (uint8_t* block = Block()) std::memcpy(&word, block + offset, 4);
  return word;
}
void SetBlockWord(size_t offset, uint32_t word) {
  if (uint8_t* block = Block()) std::memcpy(block + offset, &word, 4);
}

std::string BlockText(size_t offset, size_t size) {
  uint8_t* block = Block();
  if (!block) return {};
  const char* text = reinterpret_cast<const char*>(block + offset);
  // A field filled to its last byte has no terminator, so the length is bounded by the field's
  // size.
  return std::string(text, strnlen(text, size));
}

uint32_t TableWord(const uint8_t* table, size_t index) {
  uint32_t word = 0;
  if (table) std::memcpy(&word, table + 4 * index, 4);
  return word;
}
// `offset` counts bytes here, while TableWord's `index` counts 4-byte words.
uint64_t TableWord64(const uint8_t* table, size_t offset) {
  uint64_t word = 0;
  if (table) std::memcpy(&word, table + offset, 8);
  return word;
}

// Whether the add-in is shutting down, looking for up to `milliseconds`.
bool WaitForShutdown(uint32_t milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The request is looked at before the time, so even a wait of 0 ms notices a shutdown already
  // asked for.
  while (!TheAddInState().ShutdownRequested()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// ---- messages

std::string Format(size_t room, const char* format, va_list arguments) {
  std::string text(room, '\0');
  // vsnprintf gets one character more than `room` for its terminator, which falls on the string's
  // own. It returns the full length even when it cuts: 300 characters with a room of 255 give 300,
  // and the resize then keeps 255.
  const int length = std::vsnprintf(text.data(), room + 1, format, arguments);
  text.resize(length < 0 ? 0 : std::min(size_t(length), room));
  return text;
}

void ShowError(const std::string& text) {
  Host::ShowMessageBox(text, "PeerglassError:", Host::kStopIconBox | Host::kSystemModalBox);
}

// The target's print method outside a listing: the text is formatted only to return its length and
// is then dropped.
int PrintToNowhere(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = Format(255, format, arguments);
  va_end(arguments);
  return int(text.size());
}

int ShowDebugError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = Format(255, format, arguments);
  va_end(arguments);
  ShowError(text);
  return int(text.size());
}

// The library asks whether to stop a long walk: a headless add-in has no
// keyboard to hold Ctrl and C on, so never.
unsigned char BreakRequested() { return 0; }

// ---- the loading gate

std::counting_semaphore<1>& GateSemaphore() {
  static std::counting_semaphore<1> gate(1);
  return gate;
}

// Held by the loaders while they call the library. After a wait of 30 s it
// is taken all the same, with a warning: the loading it waited for may
// still run, and whoever goes on takes that risk knowingly.
class DebugTargetGate {
 public:
  DebugTargetGate() {
    held_ = GateSemaphore().try_acquire_for(std::chrono::milliseconds(30000));
    if (!held_) ShowDebugError("The PeerglassLibrary is permanently locked debugging from now on may be dangerous\n");
  }
  ~DebugTargetGate() {
    // Only a holder releases. A release after a timed-out wait would raise the count above the one
    // permit and let two loaders in together.
    if (held_) GateSemaphore().release();
  }
  DebugTargetGate(const DebugTargetGate&) = delete;
  DebugTargetGate& operator=(const DebugTargetGate&) = delete;

 private:
  bool held_ = false;
};

// Every other use of the library waits until no loader holds the gate.
void WaitUntilGateFree() { DebugTargetGate pass; }

// ---- the simulator's process

int OpenProcess(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

bool ProcessEnded(int descriptor) {
  pollfd entry{descriptor, POLLIN, 0};
  // With a timeout of 0 the poll returns at once, and a process descriptor turns readable when its
  // process ends. A failed poll gives -1 and counts as ended too.
  return poll(&entry, 1, 0) != 0;
}

// Takes over `descriptor` and closes the one before it; Attach(0, -1) detaches.
void Attach(pid_t pid, int descriptor) {
  std::lock_guard guard(State().processMutex);
  if (State().processDescriptor >= 0) close(State().processDescriptor);
  State().pid = pid;
  State().processDescriptor = descriptor;
}

pid_t ProcessId() {
  std::lock_guard guard(State().processMutex);
  return State().pid;
}

// ---- the connect thread and the watchers

void MakeTarget() {
  if (State().ready.load()) return;  // made at an earlier connection
  // The gate is held while the target and interface are built, so other uses of the library wait
  // for them.
  DebugTargetGate gate;
  PeerglassTarget* target =
      PeerglassTargetConstruct(1, LookupDispatcherSymbol, SymbolAtAddress, LookupConstant, ReadSimulatorMemory,
                               WriteSimulatorMemory, nullptr, nullptr, PrintToNowhere, ShowDebugError, BreakRequested);
  if (!target) {
    ShowDebugError("Unable to connect to debug target. Please contact technical support.\n");
    return;
  }
  State().target.store(target);
  PeerglassInterface* interface = PeerglassInterfaceConstruct(target);
  if (!interface) {
    ShowDebugError("Unable to create interface to debug target. Please contact technical support.\n");
    return;
  }
  State().interface.store(interface);
  State().ready.store(true);
}

// A simulator already running is ignored until it starts again: its
// process id goes, and the watcher waits for the next.
void ConnectDebugTarget() {
  ClearFlags(Ide::kLinkAttached);
  SetBlockWord(kProcessId, 0);
  MakeTarget();
  // Set even when no target could be made: the watcher still attaches then, only without symbols.
  State().connectEnded.store(true);
}

void ReloadWorkspacePackage() {
  std::string path;
  {
    // The path is copied and the mutex let go before the load, because LoadPackageSymbolFile locks
    // the same mutex when the reference is 0.
    std::lock_guard guard(State().pathMutex);
    if (State().packagePath[0].empty() || State().packagePath[1].empty()) return;
    path = State().packagePath[0];
  }
  LoadPackageSymbolFile(path, std::string(), 0);
}

void PackageLoaded() {
  std::string name, path;
  uint32_t reference = 0;
  {
    Host::NamedMutex& mutex = TheSimulatorLink().PackageLoadMutex();
    // Name, path and reference are copied under one lock so that they belong to the same load; the
    // slower symbol loading happens after it is freed.
    const bool held = mutex.Lock();
    name = BlockText(kPackageName, kPackageNameSize);
    path = BlockText(kPath, kPathSize);
    reference = BlockWord(kPackageReference);
    if (held) mutex.Unlock();
  }
  LoadPackageSymbolFile(path, name, reference);
}

void SimulatorWatcher() {
  for (;;) {
    // Both conditions are needed: an id in the block, and a connect thread that has finished,
    // since that thread clears the id as it starts.
    while (BlockWord(kProcessId) == 0 || !State().connectEnded.load())
      if (WaitForShutdown(100)) {
        ClearSymbolFiles();
        SetBlockWord(kProcessId, 0);
        return;
      }
    std::string program;
    {
      Host::NamedMutex& mutex = TheSimulatorLink().PackageLoadMutex();
      const bool held = mutex.Lock();
      program = BlockText(kPath, kPathSize);
      if (held) mutex.Unlock();
    }
    const pid_t pid = pid_t(BlockWord(kProcessId));
    LoadSystemSymbolFile(program);
    const int descriptor = OpenProcess(pid);
    // The process has gone or cannot be opened. Its id is cleared so that the loop waits for a new
    // one instead of trying this one again.
    if (descriptor < 0) {
      SetBlockWord(kProcessId, 0);
      continue;
    }
    // Attached before the change is announced, so that whoever reacts to it already finds the
    // process id.
    Attach(pid, descriptor);
    SimulatorConnectionChanged(true);
    for (;;) {
      if (TheAddInState().ShutdownRequested()) {
        ClearSymbolFiles();
        SetBlockWord(kProcessId, 0);
        return;
      }
      // The wait also paces the loop at 50 ms. After a package load the loop starts over without
      // asking for the process's end, so loads signalled before the end are still taken first.
      if (TheSimulatorLink().PackageLoadEvent().Wait(50)) {
        PackageLoaded();
        continue;
      }
      if (ProcessEnded(descriptor)) break;
    }
    SimulatorConnectionChanged(false);
    SetBlockWord(kProcessId, 0);
    Attach(0, -1);
    // The ended simulator's symbols are dropped, and the package remembered by its path is loaded
    // again on the emptied target.
    if (State().target.load()) {
      ClearSymbolFiles();
      ReloadWorkspacePackage();
    }
  }
}

void RestorePlantedByte() {
  const uint32_t planted = BlockWord(kBreakpoint);
  // 0 means nothing is planted. BlockWord also answers 0 without a block, so that case ends here,
  // before the block is indexed.
  if (planted == 0) return;
  const uint8_t saved = Block()[kSavedByte];
  // The simulator's own byte is put back before the record of it is wiped, since address and byte
  // are known only from the block.
  WriteSimulatorMemory(planted, &saved, 1);
  SetBlockWord(kBreakpoint, 0);
  Block()[kSavedByte] = 0;
}

void StopWatcher() {
  struct Stop {
    uint8_t flag;
    const char* text;
    const char* caption;
  };
  static constexpr Stop kStops[] = {
      {Ide::kLinkStoppedOnMethodNotFound, "Method not found!", "OrvikTavel: Error"},
      {Ide::kLinkStoppedOnNilDispatch, "Dispatched Against Nil Object !", "OrvikTavel: Error"},
      {Ide::kLinkStoppedOnFailedCheck, "Assertion Failed!", "OrvikTavel: Assertion"},
  };
  while (!WaitForShutdown(100)) {
    for (const Stop& stop : kStops) {
      if ((Flags() & stop.flag) == 0) continue;
      RestorePlantedByte();
      // Cleared before the message box is shown, so that a stop raised while the box is up is not
      // wiped afterwards but found in the next round.
      ClearFlags(stop.flag);
      Host::ShowMessageBox(stop.text, stop.caption, Host::kStopIconBox);
    }
  }
}

// ---- listing capture

ClusterCallback gClusterCallback = nullptr;
void* gClusterContext = nullptr;
// Reset by Captured at the start of a listing. Once it is set the capture functions return at
// once, so the library's remaining output is passed over.
std::atomic<bool> gListingAborted{false};

int CaptureClusterRow(const char* format, ...) {
  if (gListingAborted.load()) return 0;
  va_list arguments;
  va_start(arguments, format);
  // Rows are told apart by the format itself, not by the text. The arguments are then read with
  // exactly the types this format names; a call with another format is ignored, as its arguments
  // are unknown.
  if (std::strcmp(format, "0x%08lx    %s\n") == 0) {
    const unsigned long reference = va_arg(arguments, unsigned long);
    const char* name = va_arg(arguments, const char*);
    if (gClusterCallback) gClusterCallback(gClusterContext, ClusterEntry{name, uint32_t(reference)});
  }
  va_end(arguments);
  return 0;
}

// The library's error ends the listing: nothing more is captured and the
// listing answers false.
int AbortListing(const char*, ...) {
  gListingAborted.store(true);
  return 0;
}

// The dump in progress: its window and the chunk being filled.
DumpWindow* gDumpWindow = nullptr;
std::string gDumpChunk;
constexpr size_t kDumpChunkCharacters = 4095;

// The chunk is emptied in both cases. A window that no longer exists aborts the listing instead of
// getting the text.
void SendDumpChunk() {
  if (gDumpWindow->Exists()) {
    gDumpWindow->DataReady(gDumpChunk.c_str());
  } else {
    gListingAborted.store(true);
  }
  gDumpChunk.clear();
}

int CaptureDumpPiece(const char* format, ...) {
  if (gListingAborted.load()) return 0;
  va_list arguments;
  va_start(arguments, format);
  const std::string piece = Format(511, format, arguments);
  va_end(arguments);
  for (char c : piece) {
    if (c == '\n') {
      // Each newline becomes "\r\n", and the size is checked after each of the two characters.
      // With 4094 characters in the chunk, the '\r' fills it to 4095 and sends it, and the '\n'
      // begins the next one.
      gDumpChunk += '\r';
      if (gDumpChunk.size() == kDumpChunkCharacters) SendDumpChunk();
      if (gListingAborted.load()) return 0;
    }
    gDumpChunk += c;
    if (gDumpChunk.size() == kDumpChunkCharacters) SendDumpChunk();
    if (gListingAborted.load()) return 0;
  }
  return int(piece.size());
}

// The cluster details in progress. The library writes each row whole, in
// the columns "0x%08lx  0x%08lx  %-22.21s%-9s%-12s%s\n": reference,
// address, class, length, generation and the flag letters; the heading
// and the count of objects shown are no rows.
const ListProducer* gProducer = nullptr;
// Counts the prints since the list was last asked for more.
uint32_t gPrinted = 0;

std::string Column(const std::string& row, size_t at, size_t width) {
  // A row shorter than the column's start yields empty text; substr would throw there.
  if (at >= row.size()) return {};
  std::string text = row.substr(at, width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Every print counts toward the batch; past it the list is asked whether
// it wants more.
bool CountTowardBatch() {
  // With a batch size of 50, the first 50 prints pass and the 51st sets the count to 0 and asks.
  // If the list wants more, that print is still used, and 50 more pass before the next question.
  // Without waitForDemand the listing just goes on.
  if (++gPrinted <= gProducer->batchSize) return true;
  gPrinted = 0;
  if (gProducer->waitForDemand && !gProducer->waitForDemand(gProducer->demandContext)) {
    gListingAborted.store(true);
    return false;
  }
  return true;
}

int CaptureClusterDetail(const char* format, ...) {
  if (gListingAborted.load()) return 0;
  va_list arguments;
  va_start(arguments, format);
  const std::string text = Format(511, format, arguments);
  va_end(arguments);
  // Counted before the text is looked at, so headings and the final count use up the batch too.
  if (!CountTowardBatch()) return 0;
  unsigned long reference = 0, address = 0;
  // The two numbers take 24 characters: 10 for each with its 0x, and 2 blanks after each. Text
  // that is shorter, lacks the newline or does not start with two numbers is no row.
  if (text.size() < 24 || text.back() != '\n' ||
      std::sscanf(text.c_str(), "0x%8lx  0x%8lx  ", &reference, &address) != 2)
    return int(text.size());
  const std::string row = text.substr(0, text.size() - 1);
  ClusterDetailRow detail;
  detail.reference = uint32_t(reference);
  detail.address = uint32_t(address);
  // The offsets add up from the printed widths: 24 + 22 = 46, + 9 = 55, + 12 = 67, and the flags
  // run to the end. A change in the library's row format has to be followed here.
  detail.className = Column(row, 24, 22);
  detail.length = Column(row, 46, 9);
  detail.generation = Column(row, 55, 12);
  detail.flags = Column(row, 67, std::string::npos);
  gProducer->addRow(gProducer->context, &detail);
  return int(text.size());
}

// The heap listings look only at whole lines, which the library prints
// with "%s\n".
uint32_t gListedHeap = 0;
SubheapCallback gSubheapCallback = nullptr;
void* gSubheapContext = nullptr;

uint32_t HexAfter(const std::string& line, const char* label) {
  const size_t at = line.find(label);
  if (at == std::string::npos) return 0;
  // strtoul skips blanks and takes an optional 0x. A missing label was answered with 0 above.
  return uint32_t(std::strtoul(line.c_str() + at + std::strlen(label), nullptr, 16));
}

size_t SkipBlanks(const std::string& line, size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// The word from `at`, and where it ends.
std::string WordAt(const std::string& line, size_t& at) {
  at = SkipBlanks(line, at);
  // Without a further blank, find gives npos and the minimum turns it into the line's end.
  const size_t end = std::min(line.find(' ', at), line.size());
  std::string word = line.substr(at, end - at);
  at = end;
  return word;
}

// Serves both as the row's mark and, by its length, as the offset of the address that follows.
const char* kNonRelocatable = "Non rel.   => ";

int CaptureHeapBlock(const char* format, ...) {
  if (gListingAborted.load()) return 0;
  if (!CountTowardBatch()) return 0;
  // Only this format is known to carry one string; any other is dropped before an argument is
  // read.
  if (std::strcmp(format, "%s\n") != 0) return 0;
  va_list arguments;
  va_start(arguments, format);
  const std::string line = va_arg(arguments, const char*);
  va_end(arguments);
  // Block rows have an "=>"; titles without a '=' and the heading lines of the heap and its
  // subheaps are passed over.
  if (line.find('=') == std::string::npos || line.find("RAM Heap") != std::string::npos ||
      line.find("SubHeap ") != std::string::npos)
    return int(line.size());
  HeapBlockRow row;
  size_t at = 0;
  if (line.starts_with(kNonRelocatable)) {
    // No locator: no reference, the address right after the arrow.
    at = std::strlen(kNonRelocatable);
  } else {
    char* end = nullptr;
    row.reference = uint32_t(std::strtoul(line.c_str(), &end, 16));
    // Digits that end at offset 10 put the address at 14: one marker character and the three of
    // "=> ".
    at = size_t(end - line.c_str()) + 4;  // past the marker and "=> "
    // Without leading digits, or with nothing behind the arrow, the line describes no block.
    if (end == line.c_str() || at > line.size()) return int(line.size());
  }
  char* end = nullptr;
  // From here the fields follow in fixed order: address, class name, an optional bracketed element
  // count, flags, and the length as the rest. Each step leaves `at` behind what it took.
  row.address = uint32_t(std::strtoul(line.c_str() + at, &end, 16));
  at = size_t(end - line.c_str());
  row.className = WordAt(line, at).substr(0, 63);
  const size_t open = line.find('[', at);
  if (open != std::string::npos) {
    const size_t close = line.find(']', open);
    // An unclosed bracket takes the rest of the line, and flags and length then stay empty.
    row.elements = line.substr(open, close == std::string::npos ? std::string::npos : close - open + 1).substr(0, 15);
    at = close == std::string::npos ? line.size() : close + 1;
  }
  row.flags = WordAt(line, at).substr(0, 15);
  at = SkipBlanks(line, at);
  std::string rest = line.substr(std::min(at, line.size()));
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  row.length = rest.substr(0, 15);
  gProducer->addRow(gProducer->context, &row);
  return int(line.size());
}

int CaptureSubheap(const char* format, ...) {
  if (gListingAborted.load() || std::strcmp(format, "%s\n") != 0) return 0;
  va_list arguments;
  va_start(arguments, format);
  const std::string line = va_arg(arguments, const char*);
  va_end(arguments);
  SubheapEntry entry;
  entry.parent = gListedHeap;
  if (line.starts_with("SubHeap    => ")) {
    entry.start = HexAfter(line, "Start=");
    // The listed heap appears among the subheap lines as well; it is left out so that it does not
    // become its own child.
    if (entry.start == gListedHeap) return int(line.size());
    entry.end = HexAfter(line, "End=");
    entry.available = HexAfter(line, "Avail.=");
  } else if (line.starts_with(kNonRelocatable)) {
    size_t at = std::strlen(kNonRelocatable);
    char* end = nullptr;
    entry.start = uint32_t(std::strtoul(line.c_str() + at, &end, 16));
    // The length is the row's last number, written in decimal.
    std::string rest = line;
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    const size_t last = rest.find_last_of(' ');
    entry.end = uint32_t(std::strtoul(rest.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr, 10));
    // Tells the callback how to read `end`: here it holds the block's length, while for a subheap
    // it is the end address.
    entry.nonRelocatable = true;
  } else {
    return int(line.size());
  }
  gSubheapCallback(gSubheapContext, entry);
  return int(line.size());
}

// Holds the one capture state for a listing's length; a listing asked for
// while another runs (on any thread, a callback of the first included) is
// refused.
class ListingTurn {
 public:
  // The exchange returns the earlier value, so of two simultaneous attempts just one finds false
  // and holds the turn.
  ListingTurn() : held_(!State().listing.exchange(true)) {}
  ~ListingTurn() {
    // A refused turn must not clear the flag, which belongs to the listing still running.
    if (held_) State().listing.store(false);
  }
  ListingTurn(const ListingTurn&) = delete;
  ListingTurn& operator=(const ListingTurn&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_;
};

// Whether the library, the target and the simulator can serve a listing.
bool CanList() {
  // The process id is checked too, because the library reads the simulator's memory while it
  // lists.
  return State().ready.load() && State().target.load() && State().interface.load() && ProcessId() != 0;
}

// Runs a listing's library call with the capture as the target's print
// method and the abort as its error method, both put back afterwards (also
// after an abort); false when the capture or the library ended it. The
// call's own result is handed back through `result` when asked.
template <class Call>
bool Captured(PeerglassPrintMethod capture, Call call, int* result = nullptr) {
  // Waits for loaders before the target's methods are swapped, so that what a load prints does not
  // land in the capture.
  WaitUntilGateFree();
  PeerglassTarget* target = State().target.load();
  gListingAborted.store(false);
  PeerglassPrintMethod print = PeerglassTargetSetPrintMethod(target, capture);
  PeerglassPrintMethod error = PeerglassTargetSetErrorMethod(target, AbortListing);
  const int answer = call(State().interface.load());
  PeerglassTargetSetPrintMethod(target, print);
  PeerglassTargetSetErrorMethod(target, error);
  if (result) *result = answer;
  // A listing aborted by the window, the list or the library's error answers false, whatever the
  // call returned.
  return !gListingAborted.load();
}

}  // namespace

// ---- operations

namespace {
// A process that ends (or unloads the add-in) without disconnecting it ends
// the threads first: they use the link's objects, which go with the
// statics. Registered after those were made, so it runs before they go.
void EndThreadsAtExit() {
  // Must come first: the threads' loops end only on this request, and the join in StopDebugTarget
  // would otherwise wait for them without end.
  TheAddInState().SetShutdown(true);
  StopDebugTarget();
}
}  // namespace

bool StartDebugTarget() {
  static const bool registered = [] {
    // The link is made before the handler is registered. Exit work runs in reverse order, so the
    // threads end while the link still exists.
    TheSimulatorLink();
    return std::atexit(EndThreadsAtExit) == 0;
  }();
  (void)registered;
  {
    std::lock_guard guard(State().pathMutex);
    State().packagePath[0].clear();
    State().packagePath[1].clear();
  }
  DebugTargetState& state = State();
  // A thread that is still joinable is kept: assigning over it would terminate the process, and a
  // second start needs no second set.
  if (!state.connectThread.joinable()) state.connectThread = std::thread(ConnectDebugTarget);
  if (!state.watcherThread.joinable()) state.watcherThread = std::thread(SimulatorWatcher);
  if (!state.stopThread.joinable()) state.stopThread = std::thread(StopWatcher);
  return true;
}

bool StopDebugTarget() {
  DebugTargetState& state = State();
  for (std::thread* thread : {&state.connectThread, &state.watcherThread, &state.stopThread, &state.breakpointThread})
    if (thread->joinable()) thread->join();
  // The descriptor is closed only after the watcher, which polls it, has been joined.
  Attach(0, -1);
  return true;
}

void ClearSymbolFiles() {
  PeerglassTarget* target = State().target.load();
  // Without a target there is nothing to clear, and the gate is not waited for.
  if (!target) return;
  DebugTargetGate gate;
  PeerglassTargetNewSystemSymbolFile(target);
}

bool LoadSystemSymbolFile(const std::string& programPath) {
  PeerglassTarget* target = State().target.load();
  if (!target) return false;
  // The last extension is replaced: "sim/Orvik.exe" becomes "sim/Orvik.debug.x".
  std::string candidate = std::filesystem::path(programPath).replace_extension(".debug.x").string();
  // The flag stands for loaded system symbols, so it is cleared before the attempt and set again
  // only on a result of 0. LookupConstant relies on it.
  ClearFlags(Ide::kLinkAttached);
  DebugTargetGate gate;
  if (PeerglassTargetLoadSystemXFile(target, candidate.c_str()) == 0) {
    SetFlags(Ide::kLinkAttached);
    return true;
  }
  if ((Flags() & Ide::kLinkAttached) == 0) {
    char question[2400];
    std::snprintf(question, sizeof question,
                  "File: %s, not found.\nShould I stop or continue and try to look in the standard places?\n"
                  "(Yes=continue) (No=stop)",
                  candidate.c_str());
    if (!Host::AskYesNo(question, "Missing system .debug.x file", Host::kStopIconBox)) return false;
  }
  struct Place {
    const char* variable;
    const char* rest;
  };
  static constexpr Place kPlaces[] = {
      {"HALVARDSDK", "/debug/win32/OrvikTavel-USA.debug.x"},
      {"TAVEL", "/win32/result/OrvikTavel-USA.debug.x"},
      {"TAVEL", "/win32-smalldebug/result/OrvikTavel-USA.debug.x"},
  };
  for (const Place& place : kPlaces) {
    // The places are tried in order until one sets the flag; a place whose variable is unset is
    // skipped.
    if ((Flags() & Ide::kLinkAttached) != 0) break;
    const char* value = std::getenv(place.variable);
    if (!value) continue;
    candidate = std::string(value) + place.rest;
    if (PeerglassTargetLoadSystemXFile(target, candidate.c_str()) == 0) SetFlags(Ide::kLinkAttached);
  }
  if ((Flags() & Ide::kLinkAttached) == 0) {
    char text[2400];
    // Names the candidate tried last, not each one.
    std::snprintf(text, sizeof text, "Can't locate system debugging file \"%s\"", candidate.c_str());
    ShowError(text);
  }
  return (Flags() & Ide::kLinkAttached) != 0;
}

bool LoadPackageSymbolFile(const std::string& packagePath, const std::string&, uint32_t reference) {
  PeerglassTarget* target = State().target.load();
  if (!target) return false;
  const std::string file = std::filesystem::path(packagePath).replace_extension(".debug.x").string();
  int result;
  {
    // The gate covers just the library call, so it is free again before an error box is shown.
    DebugTargetGate gate;
    result = PeerglassTargetLoadPackageXFile(target, file.c_str(), reference);
  }
  // A reference other than 0 comes with a package the simulator has loaded, and a failure is
  // reported. With 0 the package is known only by its path, which is remembered below whatever the
  // result, so that it can be loaded again later.
  if (reference != 0) {
    if (result == 0) return true;
    char text[2400];
    std::snprintf(text, sizeof text, "Failed to load %s (0x%08lx). Try restarting Visual C++\n", file.c_str(),
                  static_cast<unsigned long>(reference));
    ShowError(text);
    return false;
  }
  std::lock_guard guard(State().pathMutex);
  State().packagePath[0] = State().packagePath[1] = packagePath.substr(0, 255);
  return true;
}

void WaitForSimulatorProcess() {
  // The memory callbacks come through here on each access, so an attached simulator costs one look
  // and leaves the flags and breakpoint word alone.
  if (ProcessId() != 0) return;
  // Five rounds of 3 s make a wait of at most about 15 s. A shutdown ends it early and without a
  // message.
  for (int i = 0; i < 5 && ProcessId() == 0; ++i)
    if (WaitForShutdown(3000)) return;
  if (ProcessId() == 0) {
    ShowError("The BenchhandAddIn can't connect with the OrvikTavel Simulator");
    return;
  }
  ClearFlags(Ide::kLinkStepIntoMethod | Ide::kLinkStoppedOnFailedCheck | Ide::kLinkStoppedOnMethodNotFound);
  SetBlockWord(kBreakpoint, 0);
}

void OrvikStep() {
  Ide::Debugger* debugger = TheAddInState().Debugger();
  if (!debugger) return;
  // An address left from an earlier stop would be mistaken for the result of the first step, so
  // the word is cleared before the flag asks for stops.
  SetBlockWord(kBreakpoint, 0);
  SetFlags(Ide::kLinkStepIntoMethod);
  // Each step that ends at the simulator's stop before a method steps on
  // from there, into the method.
  while (Ide::Succeeded(debugger->StepInto())) {
    const uint32_t planted = BlockWord(kBreakpoint);
    // No planted address means that the step ended in ordinary code, so stepping is done.
    if (planted == 0) break;
    if (!Ide::PlantedCodeWord(planted)) {
      // The byte under the breakpoint is written back before the next step, or the simulator would
      // run into the planted one again. Words that PlantedCodeWord recognizes are left alone.
      const uint8_t saved = Block()[kSavedByte];
      WriteSimulatorMemory(planted, &saved, 1);
    }
    SetBlockWord(kBreakpoint, 0);
  }
  SetBlockWord(kBreakpoint, 0);
  ClearFlags(Ide::kLinkStepIntoMethod);
  // Gives back the reference that came with Debugger().
  debugger->Release();
}

bool HandleBreakpointHit() {
  if (ProcessId() != 0) return false;
  DebugTargetState& state = State();
  // exchange sets the flag and tells whether a wait was already running, in one step.
  if (state.breakpointWaiting.exchange(true)) return false;  // one wait at a time
  // The earlier wait is over, but its thread stays joinable until joined, and a new one cannot be
  // assigned before that.
  if (state.breakpointThread.joinable()) state.breakpointThread.join();
  // The wait can take seconds, so it runs on its own thread and the caller returns at once.
  // StopDebugTarget joins it.
  state.breakpointThread = std::thread([] {
    WaitForSimulatorProcess();
    State().breakpointWaiting.store(false);
  });
  return true;
}

bool WaitingForSimulatorAfterBreakpoint() { return State().breakpointWaiting.load(); }

bool EachClassInWorkspacePackage(uint32_t packageReference, PeerglassEachClassMethod callback, void* context) {
  PeerglassTarget* target = State().target.load();
  if (!target) return false;
  WaitUntilGateFree();
  return PeerglassTargetEachClassInPackage(target, packageReference, callback, context) == 0;
}

bool EachObjectInWorkspacePackage(uint32_t packageReference, PeerglassEachObjectMethod callback, void* context) {
  PeerglassTarget* target = State().target.load();
  if (!target) return false;
  WaitUntilGateFree();
  return PeerglassTargetEachObjectInPackage(target, packageReference, callback, context) == 0;
}

bool ListClustersInto(ClusterCallback callback, void* context) {
  if (!CanList()) return false;
  ListingTurn turn;
  if (!turn.Held()) return false;
  gClusterCallback = callback;
  gClusterContext = context;
  // Starts as a failure; success needs both a listing that was not aborted and a result of 0.
  int result = -1;
  const bool completed =
      Captured(CaptureClusterRow, [](PeerglassInterface* interface) { return PeerglassInterfaceListClusters(interface); },
               &result);
  gClusterCallback = nullptr;
  gClusterContext = nullptr;
  return completed && result == 0;
}

bool FillClusterDetails(const ListProducer& producer, uint32_t clusterReference) {
  if (!producer.addRow || !State().target.load() || !State().interface.load()) return false;
  ListingTurn turn;
  if (!turn.Held()) return false;
  // Points at the caller's object, which the capture functions use only until the library call
  // returns; it is set back to null afterwards.
  gProducer = &producer;
  gPrinted = 0;
  const bool completed = Captured(CaptureClusterDetail, [&](PeerglassInterface* interface) {
    PeerglassInterfaceDumpCluster(interface, clusterReference, 0, nullptr, 0, 0, 0);
    return 0;
  });
  gProducer = nullptr;
  return completed;
}

bool FillHeapBlocks(const ListProducer& producer, uint32_t heapAddress) {
  if (!producer.addRow || !State().target.load() || !State().interface.load()) return false;
  ListingTurn turn;
  if (!turn.Held()) return false;
  gProducer = &producer;
  gPrinted = 0;
  const bool completed = Captured(CaptureHeapBlock, [&](PeerglassInterface* interface) {
    return PeerglassInterfaceDumpHeap(interface, heapAddress, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1);
  });
  gProducer = nullptr;
  return completed;
}

bool ListSubheaps(SubheapCallback callback, void* context, uint32_t heapAddress) {
  if (!callback || !CanList()) return false;
  ListingTurn turn;
  if (!turn.Held()) return false;
  gSubheapCallback = callback;
  gSubheapContext = context;
  // Read by CaptureSubheap as the parent of each entry and to leave out the heap itself.
  gListedHeap = heapAddress;
  const bool completed = Captured(CaptureSubheap, [&](PeerglassInterface* interface) {
    return PeerglassInterfaceDumpHeap(interface, heapAddress, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
  });
  gSubheapCallback = nullptr;
  return completed;
}

bool EvaluateToReference(const std::string& expression, PeerglassUint32* reference) {
  // Link constants, and hexadecimal numbers once system symbols are loaded, are answered here;
  // only other expressions go to the library.
  if (LookupConstant(expression.c_str(), reference) == 0) return true;
  PeerglassInterface* interface = State().interface.load();
  if (!interface) return false;
  WaitUntilGateFree();
  return PeerglassInterfaceEvaluateExpression(interface, expression.c_str(), reference) == 0;
}

PeerglassAddress ObjectAddressOfExpression(const std::string& expression) {
  if (!CanList()) return 0;
  PeerglassUint32 reference = 0;
  if (!EvaluateToReference(expression, &reference)) return 0;
  PeerglassDereference* dereference = PeerglassDereferenceConstruct(State().target.load(), reference);
  if (!dereference) return 0;
  PeerglassInstance* referent = PeerglassDereferenceReferent(dereference);
  // The address is taken before the dereference it was reached through is deleted. Each failure on
  // the way answers 0.
  const PeerglassAddress address = referent ? PeerglassInstanceExtraDataAddress(referent) : 0;
  PeerglassDereferenceDelete(dereference);
  return address;
}

bool SetFieldFromText(const std::string& object, const std::string& field, const std::string& value) {
  if (!CanList()) return false;
  PeerglassUint32 reference = 0;
  if (!EvaluateToReference(object, &reference)) return false;
  return PeerglassInterfaceSetObjectField(State().interface.load(), reference, field.c_str(), value.c_str()) != -1;
}

bool DumpExpressionToWindow(const std::string& expression, DumpWindow* window) {
  if (!window || !CanList()) return false;
  ListingTurn turn;
  if (!turn.Held()) return false;
  PeerglassUint32 reference = 0;
  // Evaluated before the window and chunk are set up, so an expression that fails leaves no
  // capture state behind.
  if (!EvaluateToReference(expression, &reference)) return false;
  gDumpWindow = window;
  gDumpChunk.clear();
  // The rest goes as a last piece; a window gone by then lost it.
  if (Captured(CaptureDumpPiece, [&](PeerglassInterface* interface) {
        PeerglassInterfaceDumpObject(interface, reference, 60);
        return 0;
      }) &&
      !gDumpChunk.empty())
    SendDumpChunk();
  // Read again instead of using Captured's answer, since sending the last piece can still find the
  // window gone.
  const bool completed = !gListingAborted.load();
  gDumpChunk.clear();
  gDumpWindow = nullptr;
  return completed;
}

namespace {

// Decimal digits, or "0x" and hexadecimal digits; empty text is 0.
std::optional<PeerglassUint32> NumberOfText(const std::string& text) {
  if (text.empty()) return 0;
  if (text.find_first_not_of("0123456789") == std::string::npos) return PeerglassUint32(std::strtoul(text.c_str(), nullptr, 10));
  unsigned number = 0;
  char rest = 0;
  // The %c catches trailing characters: "0x1f" fills one item and is 31, while "0x1fz" fills two
  // and is taken as a name.
  if (std::sscanf(text.c_str(), "0x%x%c", &number, &rest) == 1) return number;
  return std::nullopt;
}

void CopyName(char* buffer, const std::string& text) {
  if (!buffer) return;
  // The buffer must have room for PEERGLASS_TEXT_BUFFER_SIZE characters; longer text is cut and
  // still terminated.
  std::snprintf(buffer, PEERGLASS_TEXT_BUFFER_SIZE, "%s", text.c_str());
}

}  // namespace

// Text that reads as a number is looked up as a class number, other text as a class name. 0 means
// not found in both cases.
PeerglassUint32 LookupClass(const std::string& text, char* name, char* package) {
  PeerglassTarget* target = State().target.load();
  if (!target) return 0;
  WaitUntilGateFree();
  if (const auto number = NumberOfText(text))
    return PeerglassTargetClassNameFromNumber(target, *number, name, package) == 0 ? *number : 0;
  CopyName(name, text);
  return PeerglassTargetClassNumberFromName(target, text.c_str(), package);
}

bool LookupOperation(const std::string& text, PeerglassUint32* number, char* name, char* kindText, char* package) {
  PeerglassTarget* target = State().target.load();
  if (!target) return false;
  WaitUntilGateFree();
  if (const auto value = NumberOfText(text)) {
    *number = *value;
    // Every kind is asked; the first that knows the number gives the texts.
    bool known = false;
    for (int kind = 1; kind <= 3; ++kind) {
      // Each kind writes into its own buffers, so that a later kind cannot overwrite the texts of
      // the first match. They are copied out only for that match.
      char kindName[PEERGLASS_TEXT_BUFFER_SIZE] = {}, kindKind[PEERGLASS_TEXT_BUFFER_SIZE] = {},
           kindPackage[PEERGLASS_TEXT_BUFFER_SIZE] = {};
      if (PeerglassTargetOperationFromNumber(target, *value, kind, kindName, kindKind, kindPackage) != 0 || known)
        continue;
      known = true;
      CopyName(name, kindName);
      CopyName(kindText, kindKind);
      CopyName(package, kindPackage);
    }
    return known;
  }
  CopyName(name, text);
  *number = PeerglassTargetNumberFromOperation(target, text.c_str(), kindText, package);
  // The library's number 0 means that the name is unknown.
  return *number != 0;
}

// ---- host callbacks

PeerglassAddress LookupDispatcherSymbol(const char* name) {
  const uint8_t* symbols = TheSimulatorLink().Symbols();
  // The link's own symbol table comes first; its unnamed entries are skipped. A name it lacks is
  // tried as a constant, and 0 means unknown.
  for (size_t i = 0; i < Ide::kLinkSymbolWords; ++i)
    if (Ide::kLinkSymbolNames[i] && std::strcmp(name, Ide::kLinkSymbolNames[i]) == 0) return TableWord(symbols, i);
  PeerglassUint32 value = 0;
  return LookupConstant(name, &value) == 0 ? value : 0;
}

const char* SymbolAtAddress(PeerglassAddress address) {
  const uint8_t* symbols = TheSimulatorLink().Symbols();
  for (size_t i = 0; i < Ide::kLinkSymbolWords; ++i)
    if (TableWord(symbols, i) == address) return Ide::kLinkSymbolNames[i];
  return nullptr;
}

int LookupConstant(const char* name, PeerglassUint32* value) {
  const uint8_t* constants = TheSimulatorLink().Constants();
  for (size_t i = 0; i < Ide::kLinkConstantWords; ++i)
    if (std::strcmp(name, Ide::kLinkConstantNames[i]) == 0) {
      *value = TableWord(constants, i);
      return 0;
    }
  // Without loaded system symbols even a hexadecimal number is refused; only the names in the
  // constants table are answered.
  if ((Flags() & Ide::kLinkAttached) == 0) return -1;
  unsigned number = 0;
  char rest = 0;
  if (std::sscanf(name, "0x%x%c", &number, &rest) == 1) {
    *value = number;
    return 0;
  }
  // The IDE's debugger of the stand-in evaluates no expressions.
  return -1;
}

int ReadSimulatorMemory(PeerglassAddress address, void* buffer, PeerglassUint32 count) {
  WaitForSimulatorProcess();
  // Held through the whole read, so that the watcher cannot detach or attach another process
  // between two words.
  std::lock_guard guard(State().processMutex);
  const pid_t pid = State().pid;
  if (pid == 0) return -1;
  const uint8_t* symbols = TheSimulatorLink().Symbols();
  // Computed in 64 bits, as are the range checks, so that an address near the top of 32 bits plus
  // a count cannot wrap around.
  const uint64_t rootEnd = uint64_t(Ide::kLinkRootPage) + 4 * Ide::kLinkRootCount;
  if (address >= Ide::kLinkRootPage) {
    if (uint64_t(address) + count > rootEnd) return -1;
    // The root page does not lie in the simulator's space like other memory: each root word has
    // its own host address in the symbols table. The words are gathered one by one and the asked
    // range is copied from them.
    uint8_t words[4 * Ide::kLinkRootCount];
    for (size_t i = 0; i < Ide::kLinkRootCount; ++i) {
      uint32_t word = 0;
      iovec local{&word, 4};
      iovec remote{reinterpret_cast<void*>(uintptr_t(TableWord64(symbols, Ide::kLinkRootHostAddresses + 8 * i))), 4};
      if (process_vm_readv(pid, &local, 1, &remote, 1, 0) != 4) return -1;
      // Stored with the high byte first: 0x12345678 becomes the bytes 12 34 56 78.
      for (int b = 0; b < 4; ++b) words[4 * i + b] = uint8_t(word >> (24 - 8 * b));
    }
    std::memcpy(buffer, words + (address - Ide::kLinkRootPage), count);
    return 0;
  }
  // A range that starts below the root page and reaches into it is refused, not split.
  if (uint64_t(address) + count > Ide::kLinkRootPage) return -1;
  const uint64_t base = TableWord64(symbols, Ide::kLinkSpaceBase);
  iovec local{buffer, count};
  iovec remote{reinterpret_cast<void*>(uintptr_t(base + address)), count};
  // A partial read counts as a failure, though the buffer may already be partly filled.
  return process_vm_readv(pid, &local, 1, &remote, 1, 0) == ssize_t(count) ? 0 : -1;
}

int WriteSimulatorMemory(PeerglassAddress address, const void* buffer, PeerglassUint32 count) {
  WaitForSimulatorProcess();
  // Stays -1 for a range that reaches the root page, so such a write ends in the error message
  // below.
  ssize_t moved = -1;
  {
    // The lock ends with this block, so the error box is shown without holding up the other users
    // of the process id.
    std::lock_guard guard(State().processMutex);
    const pid_t pid = State().pid;
    if (pid == 0) return -1;
    if (uint64_t(address) + count <= Ide::kLinkRootPage) {
      const uint64_t base = TableWord64(TheSimulatorLink().Symbols(), Ide::kLinkSpaceBase);
      // iovec has no const pointer; process_vm_writev only reads from the local side.
      iovec local{const_cast<void*>(buffer), count};
      iovec remote{reinterpret_cast<void*>(uintptr_t(base + address)), count};
      moved = process_vm_writev(pid, &local, 1, &remote, 1, 0);
    }
  }
  if (moved == ssize_t(count)) return 0;
  char text[128];
  std::snprintf(text, sizeof text, "Failed to write target memory at address 0x%08lx, nbytes %ld",
                static_cast<unsigned long>(address), static_cast<long>(count));
  ShowError(text);
  return -1;
}

bool DebugTargetReady() { return State().ready.load(); }

pid_t AttachedSimulator() { return ProcessId(); }

std::string RememberedPackagePath() {
  // The lock covers the copying of the returned string, which a load on another thread could
  // otherwise change midway.
  std::lock_guard guard(State().pathMutex);
  return State().packagePath[0];
}

}  // namespace Benchhand
