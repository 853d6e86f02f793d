// The heap checker of the simulator build. A heap's flags word holds the
// level to check at on entry to its operations (bits 0-1) and on exit from
// them (bits 2-3); HeapCheckScope runs the checks around the outermost
// operation of a nest (a check inside a half-done operation would report
// what is only half done). The device build checks nothing.
//
// Levels: 0 nothing; 1 every block with the block and subheap checks;
// 2 also the heap's free space against the sum of its subheaps' free
// blocks; 3 also the subheap array, the subheap tree, the free-block
// lookup table and the locator page directory. Every finding is written to
// the debug log.
#pragma once

#include <cstdint>
#include <exception>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

class HeapCheckScope {
 public:
  explicit HeapCheckScope(RAMHeap heap) : heap_(heap) {
    if constexpr (kSimulatorBuild) {
      uint32_t levels = heap_.Flags() & (RAMHeap::kEntryCheckLevelMask | RAMHeap::kExitCheckLevelMask);
      if (depth_++ == 0 && levels != 0) {
        if (heap_.EntryCheckLevel() != 0) heap_.CheckConsistency(heap_.EntryCheckLevel());
        checkOnExit_ = heap_.ExitCheckLevel() != 0;
        exceptions_ = std::uncaught_exceptions();
      }
    }
  }
  ~HeapCheckScope() {
    if constexpr (kSimulatorBuild) {
      // Nothing is checked when a power loss or a failure leaves the
      // operation half done.
      if (--depth_ == 0 && checkOnExit_ && std::uncaught_exceptions() == exceptions_)
        heap_.CheckConsistency(heap_.ExitCheckLevel());
    }
  }
  HeapCheckScope(const HeapCheckScope&) = delete;
  HeapCheckScope& operator=(const HeapCheckScope&) = delete;

  // Whether a heap operation is running (the simulator build's
  // InMainHeapAllocationSequence).
  static bool InHeapOperation() { return depth_ != 0; }

 private:
  RAMHeap heap_;
  bool checkOnExit_ = false;
  int exceptions_ = 0;
  static uint32_t depth_;  // a system global (HeapCheck.cpp)
};

// Whether the main RAM heap is inside one of its operations; false in the
// device build.
bool InMainHeapAllocationSequence();
