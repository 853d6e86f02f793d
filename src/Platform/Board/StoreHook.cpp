#include "Platform/Board/StoreHook.h"

#include "Platform/Board/ProcessorMode.h"

#if TAVEL_BOARD_HARNESS

namespace Board {

bool gStoreHookWatching = false;

namespace {

bool gArmed = false;
bool gUnmaskable = false;
uint64_t gStoresBeforeLoss = 0;
bool gHeldBack = false;
bool gCounting = false;
uint64_t gStoresCounted = 0;

void UpdateWatching() { gStoreHookWatching = gArmed || gHeldBack || gCounting; }

}  // namespace

void StoreHookSlowPath(Address, uint32_t) {
  if (gArmed) {
    if (gStoresBeforeLoss > 0) {
      --gStoresBeforeLoss;
    } else {
      gArmed = false;
      if (InterruptsMasked() && !gUnmaskable) {
        gHeldBack = true;  // the section runs to its end
      } else {
        UpdateWatching();
        throw PowerLoss{};
      }
      UpdateWatching();
    }
  }
  if (gCounting) ++gStoresCounted;
}

void ArmPowerLoss(uint64_t storesBeforeLoss) {
  gArmed = true;
  gUnmaskable = false;
  gStoresBeforeLoss = storesBeforeLoss;
  gHeldBack = false;
  UpdateWatching();
}

void ArmUnmaskablePowerLoss(uint64_t storesBeforeLoss) {
  ArmPowerLoss(storesBeforeLoss);
  gUnmaskable = true;
}

void DisarmPowerLoss() {
  gArmed = false;
  gHeldBack = false;
  UpdateWatching();
}

bool PowerLossArmed() { return gArmed; }
bool PowerLossHeldBack() { return gHeldBack; }

void StartCountingStores() {
  gCounting = true;
  gStoresCounted = 0;
  UpdateWatching();
}

uint64_t StoresCounted() { return gStoresCounted; }

void StopCountingStores() {
  gCounting = false;
  UpdateWatching();
}

void DeliverHeldBackPowerLoss() {
  if (!gHeldBack) return;
  gHeldBack = false;
  UpdateWatching();
  throw PowerLoss{};
}

}  // namespace Board

#endif
