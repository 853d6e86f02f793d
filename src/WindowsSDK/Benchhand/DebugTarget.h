// The add-in's debugger over the running simulator: the debugger library's
// target and command interface, fed by callbacks that read the simulator's
// memory through its process and learn the dispatcher's labels, the
// memory manager's roots and the records' layout from the two tables the
// simulator publishes. Three threads follow the simulator: the connect
// thread makes the target once; the simulator watcher loads the system's
// symbol file when a simulator starts and a package's whenever it loads
// one, and notices the process's end; the stop watcher tells why the
// simulator stopped. Symbol-file loading holds the loading gate, and every
// other use of the library waits until the gate is free.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "Tools/CommonTools/Debugger/Peerglass.h"

namespace Benchhand {

// Starts the three threads; true.
bool StartDebugTarget();
// Ends the threads (each sees the add-in's shutdown within its next short
// wait) and forgets them; true. The target and interface stay.
bool StopDebugTarget();

// The library's system symbols and package files are forgotten.
void ClearSymbolFiles();
// The system's symbol file beside the simulator's program (its extension
// replaced by ".debug.x"), or after a Yes from the user in the standard
// places; sets and returns the block's symbols-loaded flag.
bool LoadSystemSymbolFile(const std::string& programPath);
// The package's symbol file beside its path. A running package (reference
// not 0) must load; reference 0 is the workspace's package offline, kept
// in the remembered paths whatever the library answers.
bool LoadPackageSymbolFile(const std::string& packagePath, const std::string& packageName, uint32_t reference);
// Waits up to five times 3 s for the simulator's process; says so when it
// does not come.
void WaitForSimulatorProcess();
// The step that skips the dispatcher: with the step flag set the IDE's
// debugger steps into, and while a step ends at the stop the simulator
// made before a method (the planted address set) it steps on from there;
// then the flag and the address are clear. Nothing without the IDE's
// debugger. A failed step ends it too.
void OrvikStep();
// The IDE's debugger stopped at a breakpoint while the link is connected:
// with no simulator attached yet the wait for it runs on a thread of its
// own, never on the IDE's thread, whose modal runs it would hold up to
// 15 s. True when such a wait was started.
bool HandleBreakpointHit();
// Whether a wait started by HandleBreakpointHit is still running.
bool WaitingForSimulatorAfterBreakpoint();

// The package walks; false without a target or when a callback stopped it.
bool EachClassInWorkspacePackage(uint32_t packageReference, PeerglassEachClassMethod callback, void* context);
bool EachObjectInWorkspacePackage(uint32_t packageReference, PeerglassEachObjectMethod callback, void* context);

// One cluster of the listing: its name and reference.
struct ClusterEntry {
  const char* name;
  uint32_t reference;
};
using ClusterCallback = void (*)(void* context, const ClusterEntry& entry);
// Lists the simulator's clusters, one call a row. False without a ready
// target and an attached simulator, when the listing was aborted by an
// error of the library, or while another listing runs.
bool ListClustersInto(ClusterCallback callback, void* context);

// An expression's reference: a constant of the tables, else the library's
// evaluation; false when neither knows it.
bool EvaluateToReference(const std::string& expression, PeerglassUint32* reference);
// The extra data's address of the object the expression names; 0 when
// there is none.
PeerglassAddress ObjectAddressOfExpression(const std::string& expression);
// Sets the named field of the object the expression names from the text.
bool SetFieldFromText(const std::string& object, const std::string& field, const std::string& value);

// Where an object dump goes: a Dump Object window, or what stands in for it.
class DumpWindow {
 public:
  virtual bool Exists() = 0;
  // A piece of the dump, a terminated text with "\r\n" line ends.
  virtual void DataReady(const char* text) = 0;

 protected:
  ~DumpWindow() = default;
};
// Dumps the object the expression names into the window in pieces of at
// most 4095 characters. False when the expression names nothing, another
// listing runs, or the window went away during the dump.
bool DumpExpressionToWindow(const std::string& expression, DumpWindow* window);

// A class by number (decimal digits or "0x" and hexadecimal digits; empty
// text is 0) or else by name: its number, 0 when unknown. The name and the
// package go into buffers of PEERGLASS_TEXT_BUFFER_SIZE bytes.
PeerglassUint32 LookupClass(const std::string& text, char* name, char* package);
// An operation likewise; a number is tried as an operation, a class
// operation and an intrinsic, all three. True when one knows it.
bool LookupOperation(const std::string& text, PeerglassUint32* number, char* name, char* kindText, char* package);

// What a list's producer is given (its list asks for rows in batches):
// the row callback, and the wait for demand that says whether to go on
// once a batch's worth of printing has passed.
struct ListProducer {
  void (*addRow)(void* context, const void* row);
  void* context;
  bool (*waitForDemand)(void* demandContext);
  void* demandContext;
  uint32_t batchSize;
};
// One object of a cluster's details: its texts as the listing shows them.
struct ClusterDetailRow {
  std::string className;
  std::string generation;
  std::string flags;
  std::string length;
  uint32_t reference = 0;
  uint32_t address = 0;
};
// The objects of the cluster, one ClusterDetailRow each, unfiltered. False
// when the listing could not run, another runs, or the wait for demand
// said to stop.
bool FillClusterDetails(const ListProducer& producer, uint32_t clusterReference);

// One block of a heap listing: reference (0 for a block without a
// locator), address, and the texts of its class, element count (the
// bracketed part, or empty), flag letters and length.
struct HeapBlockRow {
  std::string className;
  std::string elements;
  std::string flags;
  std::string length;
  uint32_t reference = 0;
  uint32_t address = 0;
};
// The blocks of the heap at the address, subheaps entered; like
// FillClusterDetails.
bool FillHeapBlocks(const ListProducer& producer, uint32_t heapAddress);

// A subheap or a non-relocatable block directly in the listed heap.
struct SubheapEntry {
  uint32_t start = 0;
  uint32_t end = 0;  // for a block: its length
  uint32_t available = 0;
  uint32_t parent = 0;
  bool nonRelocatable = false;
};
using SubheapCallback = void (*)(void* context, const SubheapEntry& entry);
// The heap's subheaps and non-relocatable blocks, subheaps not entered.
// False without an attached simulator or while another listing runs.
bool ListSubheaps(SubheapCallback callback, void* context, uint32_t heapAddress);

// The host callbacks the target is made with.
PeerglassAddress LookupDispatcherSymbol(const char* name);
const char* SymbolAtAddress(PeerglassAddress address);
int LookupConstant(const char* name, PeerglassUint32* value);
// 0 when every byte moved, -1 otherwise. The roots' page is served from the
// roots' host words and cannot be written; anything outside the space's
// committed windows fails.
int ReadSimulatorMemory(PeerglassAddress address, void* buffer, PeerglassUint32 count);
int WriteSimulatorMemory(PeerglassAddress address, const void* buffer, PeerglassUint32 count);

// What the threads have reached.
bool DebugTargetReady();
// The attached simulator's process id; 0 when none is attached.
pid_t AttachedSimulator();
// The remembered offline package path; empty when none.
std::string RememberedPackagePath();

}  // namespace Benchhand
