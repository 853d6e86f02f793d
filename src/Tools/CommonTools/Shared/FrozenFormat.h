// What the tools add to the frozen package encoding's header words (shared
// with the system): the outcome of reading a package.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/FrozenHeaderWords.h"

// The highest unattached locator kind (an early-deleted locator).
constexpr uint32_t kLocatorEarlyDeleted = 3;

// How reading a package ended. A bad stream or object header is fatal for
// the tools; a refused package broke one of the reader's checks of its
// contents and is not used.
enum class FrozenReadStatus { kRead, kBadSegmentHeader, kBadFrozenObjectHeader, kRefused };

// What the readers of the attributes pass along: the first failure wins.
struct FrozenReadState {
  FrozenReadStatus status = FrozenReadStatus::kRead;
  const char* text = nullptr;  // the failed check, or the fatal message
  bool ok() const { return status == FrozenReadStatus::kRead; }
  bool fail(FrozenReadStatus why, const char* message) {
    if (ok()) {
      status = why;
      text = message;
    }
    return false;
  }
  bool refuse(const char* check) { return fail(FrozenReadStatus::kRefused, check); }
};
