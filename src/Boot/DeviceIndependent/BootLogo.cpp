/*
 * Fills fixed 12-byte records in board memory from the boot's image objects and blits those
 * records to the display. Object_DrawBootLogo refills the records, sets up the screens and only
 * then draws; DrawEarlyBootLogo does no refill and draws whatever record already lies in memory.
 * Both put the caller's reason into the boot facts and let DecideBoot settle whether the screen is
 * cleared. InstallBootLogo publishes the two routines through function pointers.
 */
#include "Boot/DeviceIndependent/BootLogo.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootDecisions.h"
#include "Boot/DeviceIndependent/FinishBooting.h"
#include "Boot/DeviceIndependent/InputLayer.h"
#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "Hardware/Sound/Speaker.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"

// Code the program fills once, not state.
BootImageReader gReadBootImage = nullptr;
BootLogoRoutine gDrawBootLogo = nullptr;
HostBootScreenRoutine gDrawHostBootScreen = nullptr;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBootLogo;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRemovePCCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iWrongPCCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iWriteProtectedPCCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLockPCCardSlot;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRelockPCCardSlot;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSlot1Frame;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSlot2Frame;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBootCleanupImage;

namespace {

constexpr uint32_t kBootBeepSelector = 60;

void Read(BootImage record, RAMReference image) {
  // The tests short-circuit, so the reader runs only when it is installed and the image is not
  // nil. If any test fails the record is zeroed, so it never keeps what it held before.
  if (gReadBootImage == nullptr || image.IsNil() || !gReadBootImage(image, record)) record.Clear();
}

void Blit(BootImage image, int32_t originV, bool clearFirst) {
  BootBlitParameters p;
  p.imagePixels = image.Bits();
  p.imageSizeH = image.Width();
  p.imageSizeV = image.Height();
  p.originV = originV;
  p.imageDepth = image.Depth();
  p.clearScreenFirst = clearFirst;
  DisplayServer::BootBlit(p);
}

}  // namespace

BootImage BootImageRecord(BootPicture picture) {
  // Records lie back to back in enum order: kPCCardWrongCard is 3, so its record starts 36 bytes
  // past the base. Reordering BootPicture would move the records.
  return BootImage(Board::kBootImagesAddress + uint32_t(picture) * BootImage::size);
}

void SetUpBootImages() {
  Read(BootImageRecord(BootPicture::kBootLogo), iBootLogo);
  Read(BootImageRecord(BootPicture::kPCCardRemove), iRemovePCCard);
  Read(BootImageRecord(BootPicture::kPCCardReinsert), iRemovePCCard);
  Read(BootImageRecord(BootPicture::kPCCardWrongCard), iWrongPCCard);
  Read(BootImageRecord(BootPicture::kPCCardWriteProtected), iWriteProtectedPCCard);
  Read(BootImageRecord(BootPicture::kPCCardLockSlot), iLockPCCardSlot);
  Read(BootImageRecord(BootPicture::kPCCardRelockSlot), iRelockPCCardSlot);
  Read(BootImageRecord(BootPicture::kPCCardSlot1Frame), iSlot1Frame);
  Read(BootImageRecord(BootPicture::kPCCardSlot2Frame), iSlot2Frame);
  Read(BootImageRecord(BootPicture::kCleaningUpMessage), iBootCleanupImage);
}

void Object_DrawBootLogo(uint32_t reason) {
  SetUpBootImages();
  BootFacts facts = CurrentBootFacts();
  // CurrentBootFacts took its reason from the vault; the argument replaces it so that the
  // decisions and DrawBootScreen go by the same one.
  facts.reason = reason;
  const BootDecisions decisions = DecideBoot(facts);
  if (decisions.beep) Speaker::BootBeep(kBootBeepSelector);
  // Set before the drawing, because Object_ShowCleaningUpMessage takes the sign of its offset from
  // this flag.
  upsideDownScreen = TheVault().Flag2(VaultRecord::upsideDownScreen) ? 1 : 0;
  SetUpScreens();
  if (decisions.clearScreen)
    DrawBootScreen(reason);
  else
    ShowBootFingerprint();  // the old picture stays; the touch shows it was taken
  if (decisions.enableDisplay) DisplayServer::SetDisplayEnabled(true);
}

void DrawBootScreen(uint32_t reason) {
  if (gFilledScreenTestMode != 0) return;
  if (gDrawHostBootScreen != nullptr)
    gDrawHostBootScreen();
  else
    Blit(BootImageRecord(BootPicture::kBootLogo), 0, reason == 0);
  if (reason != 0) Object_ShowCleaningUpMessage();
}

void Object_ShowCleaningUpMessage() {
  const int32_t logoHeight = BootImageRecord(BootPicture::kBootLogo).Height();
  // A logo 100 high puts the message at 100, or at -100 when upside down; an empty logo record
  // gives 0. The screen is not cleared, which would erase the logo just drawn.
  Blit(BootImageRecord(BootPicture::kCleaningUpMessage), upsideDownScreen ? -logoHeight : logoHeight, false);
}

void DrawEarlyBootLogo(uint32_t reason) {
  BootFacts facts = CurrentBootFacts();
  facts.reason = reason;
  if (DecideBoot(facts).clearScreen) Blit(BootImageRecord(BootPicture::kBootLogo), 0, true);
  upsideDownScreen = 0;
}

void InstallBootLogo() {
  gDrawBootLogo = &Object_DrawBootLogo;
  gDrawEarlyBootLogo = &DrawEarlyBootLogo;
}
