// WindowsScreenWindow (class 1218, superclass HostPixels): the simulated
// device's screen, a 4-bit map at resolution 256 over the screen's content
// box, drawn into its own raster and shown on the host's main window. After
// HostPixels' fields it keeps the buffer and the drag buffer, the two plain
// pixel maps aligned with it that become the buffer and drag-buffer
// canvases.
//
// The high boot makes one per power cycle (CreateHostBootObject, in place
// of the device's screens over the frame buffer).
#pragma once

#include <cstdint>
#include <span>

#include "Environments/Windows/HostPixels.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "WindowsScreenWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kWindowsScreenWindowClass = WindowsScreenWindow_;
// The fixed fields: the host pixels', then the two buffers' references.
class WindowsScreenWindowFields : public HostPixelsFields {
 public:
  static constexpr RecordField<uint32_t> bufferOffset{_WindowsScreenWindow_buffer_fixedOffset_};
  static constexpr RecordField<uint32_t> dragBufferOffset{_WindowsScreenWindow_dragBuffer_fixedOffset_};
  static constexpr uint32_t size = _WindowsScreenWindow_fixedOffset_ + _WindowsScreenWindow_leafSize_;

  using HostPixelsFields::HostPixelsFields;

  RAMReference Buffer() const { return RAMReference(Word(bufferOffset)); }
  RAMReference DragBuffer() const { return RAMReference(Word(dragBufferOffset)); }
  void SetBuffers(RAMReference buffer, RAMReference dragBuffer) const {
    SetWord(bufferOffset, buffer.Value());
    SetWord(dragBufferOffset, dragBuffer.Value());
  }
};
static_assert(RecordFieldsFit(WindowsScreenWindowFields::size, HostPixelsFields::cookieOffset,
                              WindowsScreenWindowFields::bufferOffset, WindowsScreenWindowFields::dragBufferOffset));
static_assert(kWindowsScreenWindowClass.Value() == 1218 && WindowsScreenWindowFields::bufferOffset == 44 &&
              WindowsScreenWindowFields::dragBufferOffset == 48 && WindowsScreenWindowFields::size == 52);
inline constexpr uint8_t kSimulatedScreenDepth = 4;
inline constexpr int16_t kSimulatedScreenResolution = 256;

// The screen viewable's content box; the whole screen until the view
// system answers it.
Box ScreenContentBox();

void WindowsScreenWindow_Init(RAMReference self);
RAMReference WindowsScreenWindow_Buffer(RAMReference self);
RAMReference WindowsScreenWindow_DragBuffer(RAMReference self);

// The first call of a power cycle makes the screen object (and so the
// three canvases); later calls do nothing. Power-off forgets it.
void CreateHostBootObject();
void ForgetScreenWindow();

std::span<const SystemMethod> WindowsScreenWindowOperations();
// The routines of HostPixels and WindowsScreenWindow, and the boot's hook.
void InstallScreenWindowRoutines();
