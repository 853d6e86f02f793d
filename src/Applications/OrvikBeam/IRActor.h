// IRActor (provisional class 2500, an Actor): every actor of the infrared
// stack. Fields after Actor's:
//   sap                the LSAP it listens on, 0xFF for none
//   messageSemaphore   a semaphore counting the queued messages
//   syncSemaphore      kept for the interface (SyncSemaphore answers it)
//   messageHead, messageTail   the FIFO of IRMsg records
// Operations: Init (the two semaphores, an empty queue, the sap, then
// Actor's Init), Main (registers the sap with the daemon unless it is the
// daemon or has none), Finalize (destroys the semaphores), GetMessage
// (waits for and unlinks the first message).
//
// IRMsg, the message record, is a locked buffer read through IRMsgView:
//   +0  next         the next message in the receiver's queue
//   +4  source       the sending actor (nil when nobody answers)
//   +8  dest         the receiving actor
//   +12 type, +13 form
//   +16 parms        20 bytes, one layout per type (the constants below)
//   +36 data, +40 len   the payload
//   +44 sync         1 while a synchronous sender waits
//   +45 copied       1 when data is a copy the message owns (freed with it)
//   +48 done         the semaphore that sender waits on
// A synchronous send makes a semaphore of its own for the message and
// waits on it; AcknowledgeMessage releases that one, so two overlapping
// synchronous sends from one actor (the daemon's upcalls all name the
// daemon as source) never take each other's acknowledgement. Work run
// soon (a timer's) may not wait: a synchronous send made there copies the
// payload into the message and goes without waiting.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IRActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIRActorClass{2500};  // provisional

namespace ir_actor_fields {
inline constexpr uint32_t kSap = _IRActor_sap_fixedOffset_;
inline constexpr uint32_t kMessageSemaphore = _IRActor_messageSemaphore_fixedOffset_;
inline constexpr uint32_t kSyncSemaphore = _IRActor_syncSemaphore_fixedOffset_;
inline constexpr uint32_t kMessageHead = _IRActor_messageHead_fixedOffset_;
inline constexpr uint32_t kMessageTail = _IRActor_messageTail_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_IRActor_fixedOffset_ + _IRActor_leafSize_) / 4;
}  // namespace ir_actor_fields

namespace ir_actor_operations {
inline constexpr OperationNumber kGetMessage{operation_GetMessage};
inline constexpr OperationNumber kSyncSemaphore{operation_SyncSemaphore};
}  // namespace ir_actor_operations

inline constexpr uint8_t kNoSap = 0xFF;

// The message types, forms and disconnect reasons.
namespace ir_msg {
enum IRMsgType : uint8_t {
  topen = 0, close, tconnect, disconnect, data, status, tregister, deregister, listen, tdiscover, connect_proceed,
  state_reset
};
enum IRMsgForm : uint8_t { request = 0, indication, response, confirm };

enum IRReason : uint8_t {
  rUserReq = 1, rLapDisc, rLapConFail, rLapRest, rLMDisc, rDiscLsap, rNoRespLM, rNoLM, rHalfOpen, rBadSrc, rPowerOff,
  rUnknown = 255
};
}  // namespace ir_msg
using ir_msg::IRMsgForm;
using ir_msg::IRMsgType;

class IRMsgView : public RecordView {
 public:
  static constexpr RecordField<Address> next{0};
  static constexpr RecordField<uint32_t> source{4};
  static constexpr RecordField<uint32_t> dest{8};
  static constexpr RecordField<uint8_t> type{12};
  static constexpr RecordField<uint8_t> form{13};
  // parms, by member
  static constexpr RecordField<uint32_t> open_addr{16};
  static constexpr RecordField<uint32_t> open_release{20};
  static constexpr RecordField<uint8_t> register_sap{16};
  static constexpr RecordField<uint32_t> lsap_idx{16};  // connect, connect_proceed, disconnect, status, data
  static constexpr RecordField<uint32_t> obj{20};       // connect, disconnect, status, data
  static constexpr RecordField<uint32_t> connect_peer{24};
  static constexpr RecordField<uint8_t> connect_ssap{28};
  static constexpr RecordField<uint8_t> connect_dsap{29};
  static constexpr RecordField<uint32_t> connect_qos{32};
  static constexpr RecordField<uint8_t> disconnect_reason{24};
  static constexpr RecordField<uint8_t> status_inactive{24};
  static constexpr RecordField<uint8_t> data_acked{24};
  static constexpr RecordField<uint32_t> discover_slots{16};
  static constexpr RecordField<uint8_t> discover_sniff{20};
  static constexpr RecordField<uint32_t> discover_addr{24};
  static constexpr RecordField<Address> payload{36};
  static constexpr RecordField<uint32_t> len{40};
  static constexpr RecordField<uint8_t> sync{44};
  static constexpr RecordField<uint8_t> copied{45};
  static constexpr RecordField<uint32_t> done{48};
  static constexpr uint32_t size = 52;
  static_assert(RecordFieldsFit(size, next, source, dest, type, form, connect_qos, payload, len, sync, copied, done));

  using RecordView::RecordView;
  uint32_t Get(RecordField<uint32_t> f) const { return Word(f); }
  void Set(RecordField<uint32_t> f, uint32_t v) const { SetWord(f, v); }
  uint8_t Get(RecordField<uint8_t> f) const { return Byte(f); }
  void Set(RecordField<uint8_t> f, uint8_t v) const { SetByte(f, v); }
  RAMReference Source() const { return RAMReference(Word(source)); }
  RAMReference Dest() const { return RAMReference(Word(dest)); }
  IRMsgType Type() const { return IRMsgType(Byte(type)); }
  IRMsgForm Form() const { return IRMsgForm(Byte(form)); }
  int32_t Index() const { return int32_t(Word(lsap_idx)); }
  RAMReference Obj() const { return RAMReference(Word(obj)); }
  Address Data() const { return AddressAt(payload); }
  Address Next() const { return AddressAt(next); }
  void SetNext(Address a) const { SetAddressAt(next, a); }
  int32_t Len() const { return int32_t(Word(len)); }
  // A message of the type and form between the two actors, all else 0.
  void Fill(RAMReference from, RAMReference to, IRMsgType t, IRMsgForm f) const;
  void SetPayload(Address bytes, int32_t length) const;
};

// A semaphore of count 0 in the transient cluster, for any actor to make.
RAMReference NewIRSemaphore();

// A new, cleared message record; its end.
IRMsgView NewMessage();
void DestroyMessage(IRMsgView message);

// To the tail of dest's queue (sync cleared), dest's messageSemaphore
// released, then a yield.
void SendMessage(IRMsgView message);
// As SendMessage with sync set, then waits until the receiver acknowledges
// (or destroys the message unacknowledged). The message may be gone when
// this returns. In work run soon: the payload copied, then as SendMessage.
void SendSynchronousMessage(IRMsgView message);
// Releases a synchronous sender; later calls do nothing.
void AcknowledgeMessage(IRMsgView message);

// The actor's first message, waiting for one.
IRMsgView IRActor_GetMessage(RAMReference self);
// Messages queued for the actor.
uint32_t IRActor_QueuedMessages(RAMReference self);
void IRActor_Init(RAMReference self, uint8_t sap, uint32_t stackSize, int16_t priority);
void IRActor_Main(RAMReference self);
void IRActor_Finalize(RAMReference self);
uint8_t IRActor_Sap(RAMReference self);

void InstallIRActorRoutines();
