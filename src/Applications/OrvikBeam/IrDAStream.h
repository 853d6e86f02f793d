// The infrared stream: one IrLMP connection from LSAP 12 of the sending
// device to LSAP 11 of the receiving one, with a credit-based flow control
// of its own, and the beam actor (IROrvikBeamActor, provisional class 2503,
// an IRActor listening on LSAP 11, stack 4096, priority 8) that takes the
// daemon's messages for it.
//
// Wire format: the connect data is the sender's unit name (no length
// byte); in every data frame byte 0 is the number of further frames the
// frame's sender lets the other side send, bytes 1 on the payload; a frame
// of one byte carries credits only. The sending side's frames are exactly
// frameSize bytes except the last of a flush. A sender may have three
// frames outstanding at first; the receiver grants credits back once two
// frames are consumed. The normal end is a disconnect with the one data
// byte 0x01; any other end fails the waiting reader or writer with
// iServerAborted (iTransferAborted when the peer lost power).
//
// The stream is a locked-buffer record (IrDAStreamView); its received
// bytes wait in a ring of 4 x (frame size) + 8 bytes, and the sizes of the
// frames not yet fully read in a ring of four words. Read, Write, Flush,
// Disconnect and Abort run in the transferring actor; the beam actor runs
// BeamConnect, BeamIn and BeamDisconnect.
#pragma once

#include <cstdint>
#include <string>

#include "Applications/OrvikBeam/IRActor.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "IROrvikBeamActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IrDAStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIROrvikBeamActorClass{2503};  // provisional
inline constexpr uint32_t kIROrvikBeamFixedWords = (_IROrvikBeamActor_fixedOffset_ + _IROrvikBeamActor_leafSize_) / 4;
inline constexpr uint32_t kIROrvikBeamStackSize = 4096;
inline constexpr int16_t kIROrvikBeamPriority = 8;
inline constexpr uint8_t kBeamLsap = 11;
inline constexpr uint8_t kBeamSenderLsap = 12;
inline constexpr uint32_t kMostFrameSize = 256;
inline constexpr uint32_t kFirstCredits = 3;
inline constexpr uint32_t kMostReadPiece = 120;
inline constexpr uint8_t kNormalEnd = 0x01;

extern RAMReference iIROrvikBeamActor;

enum StreamState : uint32_t { kIdle = 0, kConnecting = 1, kSending = 2, kReceiving = 3 };

class IrDAStreamView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> expectedLength{0};
  static constexpr RecordField<uint32_t> bytesWritten{4};
  static constexpr RecordField<uint32_t> flags{8};  // bit 0 notInRangeShown, 1 initiator, 2 aborted
  static constexpr RecordField<uint32_t> connectSemaphore{12};
  static constexpr RecordField<uint32_t> connectionState{16};
  static constexpr RecordField<uint32_t> lsapIndex{20};
  static constexpr RecordField<uint32_t> peerAddress{24};
  static constexpr RecordField<uint32_t> sendBuffer{28};
  static constexpr RecordField<uint32_t> sendFill{32};
  static constexpr RecordField<uint32_t> receiveRing{36};
  static constexpr RecordField<uint32_t> receiveHead{40};
  static constexpr RecordField<uint32_t> receiveCount{44};
  static constexpr RecordField<uint32_t> receiveSize{48};
  static constexpr RecordField<uint32_t> dataSemaphore{52};
  static constexpr RecordField<uint32_t> creditsToGrant{56};
  static constexpr RecordField<uint32_t> receiveSlot{60};
  static constexpr RecordField<uint32_t> readSlot{64};
  static constexpr RecordField<uint32_t> frameSize{68};
  static constexpr RecordField<uint32_t> creditSemaphore{72};
  static constexpr RecordField<uint32_t, 4> frameSizes{76};
  static constexpr RecordField<uint32_t> failure{92};  // the exception of an abnormal end, nil
  static constexpr RecordField<uint32_t> endOfTransfer{96};
  static constexpr RecordField<uint32_t> readerWaiting{100};
  static constexpr uint32_t size = 104;
  static_assert(RecordFieldsFit(size, expectedLength, bytesWritten, flags, connectSemaphore, connectionState,
                                lsapIndex, peerAddress, sendBuffer, sendFill, receiveRing, receiveHead, receiveCount,
                                receiveSize, dataSemaphore, creditsToGrant, receiveSlot, readSlot, frameSize,
                                creditSemaphore, frameSizes, failure, endOfTransfer, readerWaiting));

  using RecordView::RecordView;
  uint32_t Get(RecordField<uint32_t> f) const { return Word(f); }
  void Set(RecordField<uint32_t> f, uint32_t v) const { SetWord(f, v); }
  uint32_t FrameSizeAt(uint32_t slot) const { return Word(frameSizes.At(slot)); }
  void SetFrameSizeAt(uint32_t slot, uint32_t v) const { SetWord(frameSizes.At(slot), v); }
  StreamState State() const { return StreamState(Word(connectionState)); }
  int32_t Index() const { return int32_t(Word(lsapIndex)); }
};

// A new idle stream to the peer address.
IrDAStreamView NewIrDAStream(uint32_t peer);
void DestroyIrDAStream(IrDAStreamView stream);

// Connects to the peer's LSAP 11; fails with the stream's failure when the
// connection is refused or ends first.
void IrDAStream_Connect(IrDAStreamView stream);
// Bytes of host memory; each fails as the stream's failure when it ends
// abnormally. Read answers the bytes read: fewer than asked at the end.
void IrDAStream_Write(IrDAStreamView stream, const uint8_t* bytes, uint32_t count);
void IrDAStream_Flush(IrDAStreamView stream);
uint32_t IrDAStream_Read(IrDAStreamView stream, uint8_t* buffer, uint32_t count);
uint32_t IrDAStream_CountReadPending(IrDAStreamView stream);
// The normal end (disconnect data 0x01); true at once when not connected.
bool IrDAStream_Disconnect(IrDAStreamView stream);
void IrDAStream_Abort(IrDAStreamView stream);

// The beam actor's handlers.
void BeamConnect(IrDAStreamView stream, int32_t index, const uint8_t* data, uint32_t length);
void BeamIn(IrDAStreamView stream, const uint8_t* bytes, uint32_t length);
void BeamDisconnect(IrDAStreamView stream, uint8_t reason, const uint8_t* data, uint32_t length);

// The stream that takes incoming beams (made with the beam actor), and what
// is told of an accepted one: the beaming service's HandleForcedConnection,
// with the peer's name. None installed: incoming beams are refused.
IrDAStreamView IncomingBeamStream();
using ForcedConnectionHandler = void (*)(IrDAStreamView stream, const std::u16string& peerName);
void SetForcedConnectionHandler(ForcedConnectionHandler handler);
// What the link warning shows (iBeamNotInRange), once per connection.
using NotInRangeAnnouncer = void (*)();
void SetNotInRangeAnnouncer(NotInRangeAnnouncer announcer);

// The daemon first (InitializeBeam), then the beam actor.
void IROrvikBeamActor_Create();
void IROrvikBeamActor_Init(RAMReference self);
void IROrvikBeamActor_Main(RAMReference self);

void InstallIROrvikBeamActorRoutines();

// The stream as an object of the system (IrDAStream, provisional class
// 2975), which tickets and the receiver hold: its record, and whether the
// object owns it. Made with an IrDAStreamParameters record: a record to
// wrap (the beam actor's stream of incoming beams, which the object does
// not own), or none for a new record to the peer address.
inline constexpr ClassNumber kIrDAStreamClass = IrDAStream_;
namespace irda_stream_fields {
inline constexpr uint32_t kRecord = _IrDAStream_record_fixedOffset_;
inline constexpr uint32_t kOwnsRecordByte = TAVEL_FIELD_BYTE(_IrDAStream_ownsRecord_fixedOffset_);
inline constexpr uint32_t kOwnsRecordBit = 7 - TAVEL_FIELD_BIT(_IrDAStream_ownsRecord_fixedOffset_);
inline constexpr uint32_t kFixedWords = 2;
static_assert(kRecord == 0 && kOwnsRecordByte == 4);
}  // namespace irda_stream_fields

struct IrDAStreamParameters {
  uint32_t peer = 0;
  uint32_t record = 0;  // an existing record to wrap, 0 for a new one
};
// A new transient stream object.
RAMReference IrDAStream_New(uint32_t peer);
RAMReference IrDAStream_Wrap(IrDAStreamView record);
IrDAStreamView IrDAStream_Record(RAMReference stream);
bool IrDAStream_Connected(IrDAStreamView stream);

// The frozen writers' and readers' views of a stream, for the payload.
class IrDAStreamOutput final : public FrozenOutput {
 public:
  explicit IrDAStreamOutput(IrDAStreamView stream) : stream_(stream) {}
  void WriteWord(uint32_t word) override;
  void WriteHalfword(uint16_t halfword) override;
  void WriteByte(uint8_t byte) override;
  void WriteBytes(const uint8_t* bytes, uint32_t count) override;
  void WriteTextAsUnicode(RAMReference text) override;

 private:
  IrDAStreamView stream_;
};
// A read that the stream ends short fails with iServerAborted (or the
// stream's own failure).
class IrDAStreamInput final : public FrozenInput {
 public:
  explicit IrDAStreamInput(IrDAStreamView stream) : stream_(stream) {}
  uint32_t ReadWord() override;
  uint16_t ReadHalfword() override;
  uint8_t ReadByte() override;
  void ReadBytes(uint8_t* into, uint32_t count) override;
  void SkipBytes(uint32_t count) override;
  uint32_t CountReadPending() override;

 private:
  IrDAStreamView stream_;
};

void InstallIrDAStreamRoutines();
