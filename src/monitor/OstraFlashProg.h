// The flash programmer: identifies the flash chips at the destination by
// their maker and device codes, then erases, writes and verifies it block
// by block, with one more write when a verification fails.
//
// Flash accesses go only to the flash bank of the board (elsewhere a read
// gives 0 and a store is dropped), so that a wrong destination cannot
// program device registers. The chip waits that the chips themselves do not
// bound (erase and the page buffer) are bounded here: a chip that does not
// finish fails its block.
#pragma once

#include <cstdint>

namespace Monitor {

enum FlashType : uint32_t { kFlashUnknown = 0, kFlashIntel = 1, kFlashFujitsu = 2 };
enum FlashResult : int32_t { kFlashOk = 0, kFlashBadRequest = 2, kFlashUnidentified = 3, kFlashBlockFailed = 4 };

// The programmer's configuration, rebuilt at every FlashProgram.
extern uint32_t flash_type;
extern uint32_t wordWideFlashBus;
extern uint32_t byteWideFlashMode;
extern uint32_t flashWriteUsingPageMode;
extern uint32_t flashStatusMask;
extern uint32_t blockSize;
extern uint32_t flashChipsPerLong;
extern uint32_t blockStatusOffset;
extern uint32_t globalStatusOffset;
extern uint32_t fujitsuTinySectorsAtTop;
extern uint32_t erasingTinyFujitsuSectors;
extern uint32_t displayErrorsFlag;

// Programs `count` bytes from `source` to the 64 KB-aligned `destination`;
// a FlashResult. With `showProgress` (a card update) the screen shows the
// progress pattern and the call ends in the success or the error pattern,
// never returning once the request was accepted.
int32_t FlashProgram(uint32_t source, uint32_t destination, uint32_t count, uint32_t displayErrors,
                     uint32_t showProgress);

void InitFlashConfig();
// Identification at the destination; 1 when the chips were recognised.
int32_t FlashCheckFujitsu(uint32_t destination);
int32_t FlashCheckIntel(uint32_t destination);
int32_t FlashProgramNonOverlappingFlash(uint32_t source, uint32_t destination, uint32_t count);
// The card-overlap method, for a source in a card mapped over the flash's
// addresses: memoryConfiguration0 bit 0 switches between the card (clear)
// and the flash (set) for every word. Blocks of 128 KB (board kind 4) or
// 256 KB are erased with a fixed wait and written a word at a time, with no
// polling and no verification; the result is always 0.
inline constexpr uint32_t kCardOverFlashStart = 0xBF000000;
inline constexpr uint32_t kCardOverFlashEnd = 0xBFFFFFFF;
bool SourceIsCardOverFlash(uint32_t source);
int32_t IntelFlashProgramPCMCIAOverlapsFlash(uint32_t source, uint32_t destination, uint32_t count);
int32_t OverlapEraseWriteVerifyBlock(uint32_t block, uint32_t source, uint32_t size);
void OverlapFlashErase(uint32_t block);
void OverlapFlashWrite(uint32_t block, uint32_t source, uint32_t size);
int32_t EraseWriteVerifyBlock(uint32_t block, uint32_t source, uint32_t size);
// 0, or kFlashBlockFailed when the chips did not finish the erase.
int32_t FlashErase(uint32_t block);
// 1 on success, 0 on failure.
int32_t FlashWrite(uint32_t block, uint32_t source, uint32_t size);
int32_t FujitsuFlashWrite(uint32_t block, uint32_t source, uint32_t size);
int32_t IntelFlashWritePageModeLongWideBus(uint32_t block, uint32_t source, uint32_t size);
int32_t IntelFlashWritePageModeWordWideBus(uint32_t block, uint32_t source, uint32_t size);
int32_t IntelFlashWriteByByteLongWideBus(uint32_t block, uint32_t source, uint32_t size);
bool VerifyBlock(uint32_t block, uint32_t source, uint32_t size);
void ClearStatus(uint32_t address);
bool IsInTinySectorArea(uint32_t address);
void IssueFlashCommand(uint32_t address, uint32_t command);
uint32_t GetFlashStatus(uint32_t address);
void FlashPower(bool on);
// Whether the masked low 16 bits are non-zero (wantSet 1) or zero.
bool TestConditionShort(uint32_t value, uint32_t mask, uint32_t wantSet);
// Prints only while the programmer's messages are enabled.
void Callprintf2(const char* format, uint32_t first, uint32_t second);

// The progress pattern of a card update: the 640 x 240 screen at 2 bits a
// pixel, its 38,400 bytes of frame buffer at RAM 0x160000 (written through
// 0xA0160000). The success pattern blinks and the error pattern stays, each
// until the device is reset.
extern uint32_t gVideoBuffer;
inline constexpr uint32_t kProgressFrameBuffer = 0xA0160000;
inline constexpr uint32_t kProgressShade = 0x11111111;
inline constexpr uint32_t kProgressBlack = 0xFFFFFFFF;
void StartFlashingVideoBlit();
[[noreturn]] void EndFlashingVideoBlit();
[[noreturn]] void ErrorFlashingVideoBlit();
void VideoFill(uint32_t value);

// What the host does while the device waits for its reset behind a final
// pattern, called at every poll of the clock there: the device program
// takes its chance to end, a test to look at the screen (nil: nothing).
using ResetWait = void (*)();
void SetResetWait(ResetWait wait);

}  // namespace Monitor
