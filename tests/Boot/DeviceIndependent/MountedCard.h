// A storage card mounted the way a card server mounts one once the system
// runs (CardMount.h), the mount expected to succeed.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "CardMount.h"

inline RAMReference MountCardInSlot(uint32_t slotNumber) {
  RAMReference card;
  const RAMReference failure = MountCardInSlotGivingFailure(slotNumber, &card);
  EXPECT_TRUE(failure.IsNil()) << std::hex << failure.Value();
  return card;
}
