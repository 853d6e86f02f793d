// The receiving side of a fax call: the control-frame procedure from the
// answer to the end of the call (capabilities, the caller's choice of rate,
// training, pages and their post-page messages), and the storing of every
// page's lines as they arrive.
//
// It reaches the modem through the fax operations below and the rest of
// the system (the card being received, its pages, announcements, the stop
// request, the clock) through FaxReceiveHost, so that it runs the same over
// the soft modem, an external modem or a scripted line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Board/Address.h"

// Frame control fields, with the first-transmitted bit in bit 0.
namespace FaxFrame {
inline constexpr uint8_t DIS = 0x80, CSI = 0x40, NSF = 0x20, DTC = 0x81, CIG = 0x41, NSC = 0x21;
inline constexpr uint8_t DCS = 0x82, TSI = 0x42, NSS = 0x22, CRP = 0x1A, CFR = 0x84;
inline constexpr uint8_t EOP = 0x2E, MPS = 0x4E, EOM = 0x8E, PRI_EOP = 0x3E, PRI_MPS = 0x5E, PRI_EOM = 0x9E;
inline constexpr uint8_t MCF = 0x8C, DCN = 0xFA;
// Flags of a frame sent: the first and the last of a sequence.
inline constexpr uint32_t kFirst = 1, kLast = 2;
}  // namespace FaxFrame

// Problem codes recorded on the received card; the detail is a page number.
namespace FaxProblem {
inline constexpr uint32_t kNoResponse = 2, kStoppedResponding = 4, kCallerWantedToReceive = 5,
                          kHungUpPrematurely = 6, kNoMemoryToReceive = 8, kNoMemoryToStore = 9,
                          kDisconnectedInPage = 10, kPageTooLarge = 11, kStopped = 12;
}  // namespace FaxProblem

// The modem's fax operations.
class FaxReceiveModem {
 public:
  virtual ~FaxReceiveModem() = default;
  // Answers the call; false when answering failed.
  virtual bool AnswerModem(uint32_t how) = 0;
  virtual int32_t SendFaxHDLCFrame(const uint8_t* frame, uint32_t length, uint32_t flags) = 0;
  // Up to `size` bytes of the next frame; 0 when none came in time.
  virtual uint32_t ReceiveFaxHDLCFrame(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) = 0;
  virtual void StartFaxReceiveImage(uint32_t mode, uint32_t training, uint32_t timeoutMs) = 0;
  // Up to `size` bytes of image data; 0 when the data has ended.
  virtual uint32_t ReceiveFaxImageData(uint8_t* buffer, uint32_t size) = 0;
};

// What the procedure needs of the rest of the system.
class FaxReceiveHost {
 public:
  virtual ~FaxReceiveHost() = default;
  // Records a problem on the card (code + 256 x detail) and announces it.
  virtual void ErrorOccurred(uint32_t code, uint32_t detail) = 0;
  // Yields, then answers whether the user asked to stop.
  virtual bool StopRequested() = 0;
  virtual void ShouldRedrawNow() = 0;
  virtual void SetStatus(const std::string& text) = 0;
  // Progress of the page, percent in 16.16 fixed point.
  virtual void SetProgress(uint32_t percent) = 0;
  virtual void SetTransmitterID(const std::string& id) = 0;
  virtual void Honk() = 0;
  virtual void Wait(uint32_t ms) = 0;
  virtual void PostponeSleep() = 0;
  // The pages filed so far.
  virtual uint32_t PageCount() = 0;
  // Makes the image buffer and the card of the next page; false when there
  // is no room.
  virtual bool AllocateImageData(Board::Address& image, uint32_t& capacity) = 0;
  // Files the page being received with `size` bytes of its image used;
  // false when there was no room to.
  virtual bool StorePage(uint32_t size, uint32_t lineCount) = 0;
  // Destroys the page being received.
  virtual void DiscardPage() = 0;
  // The bit-reverse table (256 16-bit entries).
  virtual Board::Address BitReverseTable() = 0;
};

// The receive mode for a DCS's rate bits (T.30 bits 11 to 14, bit 11 the
// lowest): the modem's rate field, 0x00000, 0x40000, 0x80000 or 0xC0000 for
// 2400, 9600, 4800 and 7200 bit/s.
uint32_t ReceiveModeForRate(uint32_t rateBits);

// The 20-octet identity field of `name` (at most 19 characters), read from
// the last octet back, spaces before.
std::array<uint8_t, 20> LocalSubscriber(const std::string& name);
// The identity in reading order without its padding; empty when all spaces.
std::string RemoteSubscriber(const uint8_t* field, uint32_t length);

class ReceiveFaxProtocol {
 public:
  // Frames longer than this are cut.
  static constexpr uint32_t kMaxFrame = 128;
  static constexpr uint32_t kFewestLines = 13;

  ReceiveFaxProtocol(FaxReceiveModem& modem, FaxReceiveHost& host, std::string localName);

  // Runs the call to its end.
  void Run();

  // ReceiveImageData's answers.
  enum class PageResult { Done, GiveUp };
  PageResult ReceiveImageData(uint32_t mode);

 private:
  struct Frame {
    uint8_t fcf = 0;
    bool final = false;
    std::vector<uint8_t> info;
  };
  enum class Step { Finish, Negotiate, Train, Page, PostPage };
  // What a frame of the negotiation asks for.
  enum class Reply { Continue, Resend, Finish, PostPage };

  int32_t WriteHDLCFrame(uint8_t fcf, const uint8_t* data, uint32_t length, uint32_t flags);
  bool ReadHDLCFrame(Frame& frame, uint32_t timeoutMs);
  void SendDISSequence();
  bool ShouldStopNow();
  Reply HandleNegotiationFrame(const Frame& frame);
  Step Negotiate();
  Step Train();
  Step Page();
  Step PostPage();
  bool AllocatePage();

  FaxReceiveModem& modem_;
  FaxReceiveHost& host_;
  std::string localName_;
  uint32_t mode_ = 0;
  bool haveDCS_ = false;
  uint8_t postPageCommand_ = 0;
  bool resumePostPage_ = false;
  Frame pending_;
  Board::Address image_;
  uint32_t capacity_ = 0;
};
