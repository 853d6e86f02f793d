// The boot's pictures: the logo (DrawBootLogo, intrinsic 0x2cd), the
// cleaning-up message under it (ShowCleaningUpMessage, 0x396), the boot
// screen, and the early logo a warm boot draws before the object runtime
// exists.
//
// The pictures are kept as BootImage records (size, pixel address, depth)
// in the board's system globals (with one more for the cleaning-up
// message), so that the card-slot code and the next
// boot's early logo can draw them without the graphics system. Filling a
// record from an image object is the graphics module's: it installs
// gReadBootImage; until then the records stay empty and nothing is drawn.
//
// The screen canvases are made (SetUpScreens) before the boot screen is
// drawn. What is not done yet, for want of the subsystems: the sound output
// buffer, the crosshair's images and the backlight button's early action.
#pragma once

#include <cstdint>

#include "Hardware/Basics/DisplayServer.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kDrawBootLogoIntrinsic{0x2cd};
inline constexpr IntrinsicNumber kShowCleaningUpMessageIntrinsic{0x396};

// One boot picture: +0 width (halfword) +2 height (halfword) +4 the pixels'
// address +8 bits per pixel.
class BootImage : public RecordView {
 public:
  static constexpr RecordField<uint16_t> widthOffset{0};
  static constexpr RecordField<uint16_t> heightOffset{2};
  static constexpr RecordField<Address> bitsOffset{4};
  static constexpr RecordField<uint32_t> depthOffset{8};
  static constexpr uint32_t size = 12;
  using RecordView::RecordView;
  int32_t Width() const { return int16_t(Halfword(widthOffset)); }
  int32_t Height() const { return int16_t(Halfword(heightOffset)); }
  Address Bits() const { return AddressAt(bitsOffset); }
  uint32_t Depth() const { return Word(depthOffset); }
  void Set(int32_t width, int32_t height, Address bits, uint32_t depth) const {
    SetHalfword(widthOffset, uint16_t(width));
    SetHalfword(heightOffset, uint16_t(height));
    SetAddressAt(bitsOffset, bits);
    SetWord(depthOffset, depth);
  }
  void Clear() const { Set(0, 0, Address(), 0); }
};

static_assert(RecordFieldsFit(BootImage::size, BootImage::widthOffset, BootImage::heightOffset, BootImage::bitsOffset,
                              BootImage::depthOffset) &&
              BootImage::depthOffset.End() == BootImage::size);

enum class BootPicture : uint32_t {
  kBootLogo,
  kPCCardRemove,
  kPCCardReinsert,
  kPCCardWrongCard,
  kPCCardWriteProtected,
  kPCCardLockSlot,
  kPCCardRelockSlot,
  kPCCardSlot1Frame,
  kPCCardSlot2Frame,
  kCleaningUpMessage,  // kept beside them (the record is ours)
};
BootImage BootImageRecord(BootPicture picture);

// Reads an image object into a record; false when it cannot.
using BootImageReader = bool (*)(RAMReference image, BootImage record);
extern BootImageReader gReadBootImage;

// The images the records are filled from (the remove picture serves the
// reinsert one too), and the cleaning-up message.
extern RAMReference iBootLogo, iRemovePCCard, iWrongPCCard, iWriteProtectedPCCard, iLockPCCardSlot,
    iRelockPCCardSlot, iSlot1Frame, iSlot2Frame, iBootCleanupImage;

// The screen: 480 x 320 pixels at 256 units a pixel.
struct ScreenBox {
  int32_t left, top, right, bottom;
};
inline constexpr int32_t kScreenResolution = 256;
inline constexpr ScreenBox kScreenBounds{0, 0, int32_t(kScreenWidth) * kScreenResolution,
                                         int32_t(kScreenHeight) * kScreenResolution};
static_assert(kScreenBounds.right == 122880 && kScreenBounds.bottom == 81920);

void SetUpBootImages();
void Object_DrawBootLogo(uint32_t reason);
// The logo at the origin (the screen cleared first when the reason is 0)
// and, for any other reason, the cleaning-up message below it; nothing in
// the filled-screen test mode.
void DrawBootScreen(uint32_t reason);
// The simulator draws its own boot picture into its window in place of the
// logo: the host installs it once per program; nil draws the logo.
using HostBootScreenRoutine = void (*)();
extern HostBootScreenRoutine gDrawHostBootScreen;
void Object_ShowCleaningUpMessage();
// Before the object runtime: the previous boot's logo, on a cleared screen,
// when the reason wants the screen cleared; the kernel's upside-down flag
// is reset.
void DrawEarlyBootLogo(uint32_t reason);

// The boot logo as the hardware's final initialisation draws it: nil until
// a program installs the pictures (InstallBootLogo), so that a boot without
// a display draws nothing.
using BootLogoRoutine = void (*)(uint32_t reason);
extern BootLogoRoutine gDrawBootLogo;
// Fills gDrawBootLogo and the boot's early-logo routine.
void InstallBootLogo();
