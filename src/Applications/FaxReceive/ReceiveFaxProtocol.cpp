/*
 * Takes a fax call from answering to its end as a chain of steps: Negotiate, Train, Page and
 * PostPage each return the next one, and Run loops until Finish. A DCS sets mode_, which Train and
 * Page receive with. The page's memory must be allocated before a confirmation invites the caller
 * to send, so Train does it before CFR and PostPage before MCF. A post-page command read outside
 * PostPage's own loop travels there in pending_, with resumePostPage_ set.
 */
#include "Applications/FaxReceive/ReceiveFaxProtocol.h"

#include <algorithm>
#include <utility>

#include "Applications/FaxReceive/FaxPageWalk.h"

using Board::Address;
using namespace FaxFrame;

namespace {

constexpr uint8_t kAddress = 0xFF;
constexpr uint8_t kControl = 0x03;
constexpr uint8_t kFinalControl = 0x13;
constexpr uint32_t kSequenceTries = 4;
constexpr uint32_t kNegotiationTimeout = 3000;
constexpr uint32_t kPostPageTimeout = 2000;
constexpr uint32_t kEndTimeout = 8000;
constexpr uint32_t kTrainingTimeout = 10000;
constexpr uint32_t kPageTimeout = 30000;
constexpr uint32_t kAfterTraining = 55;
constexpr uint32_t kBeforeConfirmation = 200;
constexpr uint32_t kTrainingChunk = 64;
constexpr uint32_t kImageChunk = 256;
constexpr uint32_t kProgressLines = 64;
constexpr uint32_t kFullPageLines = 1143;

constexpr uint8_t kNSFInfo[4] = {0xEE, 0xEE, 0x00, 0x00};
// T.4 receiver, V.27 ter and V.29, 7.7 lines/mm, 215 mm, A4, 20 ms, extend.
constexpr uint8_t kDISInfo[4] = {0x00, 0x4E, 0x80, 0x00};

const char kTextConnectedFax[] = "Please wait\nNegotiating";
const char kTextPageReceived[] = "Please wait\nPage received";
const char kTextProcessingFax[] = "Please wait\nPutting the fax into the In box";
const char kTextReceivingPage[] = "Please wait\nReceiving page";

bool IsPostPageCommand(uint8_t fcf) {
  switch (fcf) {
    case EOP: case PRI_EOP: case MPS: case PRI_MPS: case EOM: case PRI_EOM:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t ReceiveModeForRate(uint32_t rateBits) {
  constexpr uint32_t k2400 = 0x00000, k9600 = 0x40000, k4800 = 0x80000, k7200 = 0xC0000;
  switch (rateBits & 0x0F) {
    case 0x0: return k2400;
    case 0x1: return k9600;
    case 0x2: return k4800;
    case 0x3: return k7200;
    case 0x4: case 0x6: case 0x8: case 0x9: return k9600;
    case 0xB: return k7200;
    default: return k2400;
  }
}

// The field holds the last character first, as T.30 sends it: "AB" puts A at index 19 and B at 18,
// after eighteen spaces. With at most 19 characters taken, index 0 stays a space.
std::array<uint8_t, 20> LocalSubscriber(const std::string& name) {
  std::array<uint8_t, 20> field;
  field.fill(' ');
  const size_t count = std::min<size_t>(name.size(), 19);
  for (size_t k = 0; k < count; ++k) {
    const auto c = uint8_t(name[k]);
    field[19 - k] = c >= 0x20 && c < 0x7F ? c : uint8_t('?');
  }
  return field;
}

// Undoes the reversal: spaces are trimmed from both ends, then the bytes are read backwards, so a
// padded "BA" gives "AB". A field of spaces, or an empty one, gives an empty string.
std::string RemoteSubscriber(const uint8_t* field, uint32_t length) {
  uint32_t first = 0;
  uint32_t end = length;
  while (first < end && field[first] == ' ') ++first;
  while (end > first && field[end - 1] == ' ') --end;
  std::string id;
  for (uint32_t k = end; k > first; --k) id.push_back(char(field[k - 1]));
  return id;
}

ReceiveFaxProtocol::ReceiveFaxProtocol(FaxReceiveModem& modem, FaxReceiveHost& host, std::string localName)
    : modem_(modem), host_(host), localName_(std::move(localName)) {}

// The kLast flag also picks the control byte, so the final bit in the frame and the flag given to
// the modem cannot disagree.
int32_t ReceiveFaxProtocol::WriteHDLCFrame(uint8_t fcf, const uint8_t* data, uint32_t length, uint32_t flags) {
  std::vector<uint8_t> frame = {kAddress, (flags & kLast) ? kFinalControl : kControl, fcf};
  frame.insert(frame.end(), data, data + length);
  return modem_.SendFaxHDLCFrame(frame.data(), uint32_t(frame.size()), flags);
}

// A frame is the address, the control byte and the control field at least:
// anything shorter, or with another control byte, is none.
bool ReceiveFaxProtocol::ReadHDLCFrame(Frame& frame, uint32_t timeoutMs) {
  std::array<uint8_t, kMaxFrame> buffer{};
  const uint32_t length = std::min(modem_.ReceiveFaxHDLCFrame(buffer.data(), kMaxFrame, timeoutMs), kMaxFrame);
  if (length < 3) return false;
  if (buffer[1] != kControl && buffer[1] != kFinalControl) return false;
  frame.final = buffer[1] == kFinalControl;
  // The first bit is the X bit but for DTC, CIG and NSC.
  frame.fcf = (buffer[2] & 0x0F) == 0x01 ? buffer[2] : uint8_t(buffer[2] & 0xFE);
  frame.info.assign(buffer.begin() + 3, buffer.begin() + length);
  return true;
}

void ReceiveFaxProtocol::SendDISSequence() {
  const std::array<uint8_t, 20> identity = LocalSubscriber(localName_);
  WriteHDLCFrame(NSF, kNSFInfo, sizeof kNSFInfo, kFirst);
  WriteHDLCFrame(CSI, identity.data(), uint32_t(identity.size()), 0);
  WriteHDLCFrame(DIS, kDISInfo, sizeof kDISInfo, kLast);
}

// Records the stop each time it answers true, so the caller must then end the receive without
// asking again, or the problem is listed twice.
bool ReceiveFaxProtocol::ShouldStopNow() {
  if (!host_.StopRequested()) return false;
  host_.ErrorOccurred(FaxProblem::kStopped, 0);
  return true;
}

void ReceiveFaxProtocol::Run() {
  if (ShouldStopNow()) return;
  if (!modem_.AnswerModem(1)) {
    host_.ErrorOccurred(FaxProblem::kNoResponse, 0);
    return;
  }
  host_.SetStatus(kTextConnectedFax);
  host_.ShouldRedrawNow();
  if (ShouldStopNow()) return;
  Step step = Step::Negotiate;
  while (step != Step::Finish) {
    switch (step) {
      case Step::Negotiate: step = Negotiate(); break;
      case Step::Train: step = Train(); break;
      case Step::Page: step = Page(); break;
      case Step::PostPage: step = PostPage(); break;
      case Step::Finish: break;
    }
  }
  host_.SetStatus(kTextProcessingFax);
  host_.ShouldRedrawNow();
}

// Treats a frame alike for Negotiate and PostPage and reports through Reply; Continue leaves the
// next move to the caller.
ReceiveFaxProtocol::Reply ReceiveFaxProtocol::HandleNegotiationFrame(const Frame& frame) {
  switch (frame.fcf) {
    case TSI: {
      const std::string id = RemoteSubscriber(frame.info.data(), uint32_t(std::min<size_t>(frame.info.size(), 20)));
      if (!id.empty()) host_.SetTransmitterID(id);
      return Reply::Continue;
    }
    case CRP:
      return Reply::Resend;
    case DTC: case CIG: case NSC:
      host_.ErrorOccurred(FaxProblem::kCallerWantedToReceive, 0);
      WriteHDLCFrame(DCN, nullptr, 0, kFirst | kLast);
      return Reply::Finish;
    case DCN:
      host_.ErrorOccurred(FaxProblem::kHungUpPrematurely, 0);
      return Reply::Finish;
    case DCS:
      haveDCS_ = true;
      // The rate is read from bit 2 of the second byte upwards: 0x06 gives 1, the 9600 mode. A DCS
      // with fewer than two bytes gives 0, the 2400 mode.
      mode_ = ReceiveModeForRate(frame.info.size() >= 2 ? uint32_t(frame.info[1] >> 2) : 0);
      return Reply::Continue;
    default:
      return IsPostPageCommand(frame.fcf) ? Reply::PostPage : Reply::Continue;
  }
}

ReceiveFaxProtocol::Step ReceiveFaxProtocol::Negotiate() {
  // A DCS from an earlier negotiation must not count, or Train could start before the caller has
  // chosen again.
  haveDCS_ = false;
  uint32_t sequences = 0;
  bool send = true;
  for (;;) {
    if (send) {
      SendDISSequence();
      ++sequences;
      send = false;
    }
    Frame frame;
    if (!ReadHDLCFrame(frame, kNegotiationTimeout)) {
      if (ShouldStopNow()) return Step::Finish;
      // Four sequences, each followed by 3000 ms of silence, end the call after about 12 seconds.
      if (sequences >= kSequenceTries) {
        host_.ErrorOccurred(FaxProblem::kStoppedResponding, 0);
        return Step::Finish;
      }
      send = true;
      continue;
    }
    switch (HandleNegotiationFrame(frame)) {
      case Reply::Finish:
        return Step::Finish;
      case Reply::PostPage:
        pending_ = frame;
        resumePostPage_ = true;
        return Step::PostPage;
      case Reply::Resend:
        send = true;
        continue;
      case Reply::Continue:
        break;
    }
    // Frames come in groups and only the last has the final bit: TSI then DCS is acted on after
    // the DCS. A group that ends without any DCS gets the DIS sequence again.
    if (!frame.final) continue;
    if (haveDCS_) return Step::Train;
    send = true;
  }
}

bool ReceiveFaxProtocol::AllocatePage() {
  if (host_.AllocateImageData(image_, capacity_)) return true;
  host_.ErrorOccurred(FaxProblem::kNoMemoryToReceive, host_.PageCount() + 1);
  return false;
}

ReceiveFaxProtocol::Step ReceiveFaxProtocol::Train() {
  if (ShouldStopNow()) return Step::Finish;
  modem_.StartFaxReceiveImage(mode_, 1, kTrainingTimeout);
  if (!AllocatePage()) return Step::Finish;
  // The training check's content is not examined: it is drained.
  std::array<uint8_t, kTrainingChunk> chunk;
  // A count of 0 marks the end of the check; without reading up to it, the CFR could go out while
  // the caller is still sending.
  do {
    if (ShouldStopNow()) return Step::Finish;
  } while (modem_.ReceiveFaxImageData(chunk.data(), kTrainingChunk) != 0);
  host_.Wait(kAfterTraining);
  WriteHDLCFrame(CFR, nullptr, 0, kFirst | kLast);
  return Step::Page;
}

ReceiveFaxProtocol::Step ReceiveFaxProtocol::Page() {
  if (ReceiveImageData(mode_) == PageResult::GiveUp) return Step::Finish;
  host_.SetStatus(kTextPageReceived);
  host_.ShouldRedrawNow();
  if (ShouldStopNow()) return Step::Finish;
  return Step::PostPage;
}

ReceiveFaxProtocol::Step ReceiveFaxProtocol::PostPage() {
  uint32_t tries = 0;
  // Kept across frames, since the command may come before the final frame that allows a reply.
  uint8_t command = 0;
  for (;;) {
    Frame frame;
    if (resumePostPage_) {
      frame = std::move(pending_);
      resumePostPage_ = false;
    } else if (!ReadHDLCFrame(frame, kPostPageTimeout)) {
      if (ShouldStopNow()) return Step::Finish;
      // Silences add up over the whole step and are not reset by a frame; the fourth, after some 8
      // seconds of them, ends the call with no problem recorded.
      if (++tries >= kSequenceTries) return Step::Finish;
      continue;
    }
    if (IsPostPageCommand(frame.fcf)) {
      command = frame.fcf;
    } else {
      switch (HandleNegotiationFrame(frame)) {
        case Reply::Finish: return Step::Finish;
        case Reply::Resend: SendDISSequence(); break;
        default: break;
      }
    }
    if (!frame.final || command == 0) continue;
    const bool next = command == MPS || command == PRI_MPS;
    const bool again = command == EOM || command == PRI_EOM;
    if (next && !AllocatePage()) return Step::Finish;
    host_.Wait(kBeforeConfirmation);
    WriteHDLCFrame(MCF, nullptr, 0, kFirst | kLast);
    if (ShouldStopNow()) return Step::Finish;
    if (again) return Step::Negotiate;
    if (next) return Step::Page;
    // The end of the document: the caller disconnects.
    Frame last;
    if (!ReadHDLCFrame(last, kEndTimeout) || last.fcf == DCN) return Step::Finish;
    switch (HandleNegotiationFrame(last)) {
      case Reply::Finish: return Step::Finish;
      case Reply::PostPage:
        // Another post-page command in place of the disconnect, such as a repeated EOP, goes to a
        // new PostPage round, which confirms it again.
        pending_ = last;
        resumePostPage_ = true;
        return Step::PostPage;
      default: return Step::Negotiate;
    }
  }
}

ReceiveFaxProtocol::PageResult ReceiveFaxProtocol::ReceiveImageData(uint32_t mode) {
  const uint32_t page = host_.PageCount() + 1;
  host_.PostponeSleep();
  modem_.StartFaxReceiveImage(mode, 0, kPageTimeout);
  host_.SetProgress(0);
  host_.SetStatus(std::string(kTextReceivingPage) + " " + std::to_string(page));
  host_.ShouldRedrawNow();
  FaxPageWalk walk(image_, capacity_, host_.BitReverseTable());
  std::array<uint8_t, kImageChunk> chunk;
  bool stopped = false;
  uint32_t reportedLines = 0;
  while (!stopped) {
    host_.PostponeSleep();
    const uint32_t count = modem_.ReceiveFaxImageData(chunk.data(), kImageChunk);
    if (count == 0) {
      // The end of the data is normal only once kFewestLines lines have come; below that the page
      // is dropped as a disconnection.
      if (walk.LineCount() < kFewestLines) {
        host_.ErrorOccurred(FaxProblem::kDisconnectedInPage, page);
        host_.Honk();
        host_.DiscardPage();
        return PageResult::GiveUp;
      }
      break;
    }
    for (uint32_t k = 0; k < std::min<uint32_t>(count, kImageChunk); ++k) {
      // Take answers true only as the page fills up, so the problem is listed once while later
      // lines are still read and counted.
      if (walk.Take(chunk[k])) host_.ErrorOccurred(FaxProblem::kPageTooLarge, page);
    }
    // True when a multiple of 64 has been passed: going from 60 to 70 lines it holds, from 70 to
    // 120 it does not. The stop request is polled here too, so not after every chunk.
    if (walk.LineCount() / kProgressLines != reportedLines / kProgressLines) {
      reportedLines = walk.LineCount();
      // Percent with 16 fraction bits: 512 lines of 1143 give about 44.8. The product needs 64
      // bits, as 32 would overflow from 656 lines on.
      const uint64_t percent = std::min<uint64_t>((uint64_t(100) << 16) * reportedLines / kFullPageLines,
                                                  uint64_t(100) << 16);
      host_.SetProgress(uint32_t(percent));
      host_.ShouldRedrawNow();
      stopped = ShouldStopNow();
    }
  }
  host_.SetProgress(uint32_t(100) << 16);
  host_.ShouldRedrawNow();
  // The end-of-page record must be in place before the size is handed to StorePage.
  const uint32_t size = walk.Finish();
  if (!host_.StorePage(size, walk.LineCount())) {
    host_.ErrorOccurred(FaxProblem::kNoMemoryToStore, page);
    host_.DiscardPage();
    return PageResult::GiveUp;
  }
  // A stopped page is still stored with the lines it has; only the call ends.
  return stopped ? PageResult::GiveUp : PageResult::Done;
}
