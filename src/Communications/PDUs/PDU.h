// PDU (provisional class 2409): the chunk chains packets travel in.
//
// A chunk (PDUInfo, in simulated memory) is {next, bufPtr, length}: the
// next chunk or 0, the address of its bytes, their count. A packet is its
// chunks in order; its length is the sum of theirs. A chunk belongs to
// whoever built the chain; a receiver uses it only during the call that
// hands it over. A data link's chunk (DataLinkPDUInfo) adds the 16-bit PPP
// protocol number after the three words.
//
// The class operations (the class is the receiver):
//   PDULength (pdu)      the sum of the chunk lengths; 0 for no chain
//   CopyPDUData (pdu, destination, capacity)
//                        the chunks end to end into the destination; the
//                        total length. A capacity below the total fails
//                        with iCannotAllocateMemory before anything is
//                        written.
//   EachChunk (pdu, callback, params)
//                        callback (chunk, params) for each chunk in order,
//                        stopping after the first false
//   EachByte (pdu, callback, params)
//                        callback (address of the byte, params) for each
//                        byte in order; a false ends that chunk only
// A callback is the code word of a native routine, given the address and
// params as its two arguments and answering a truth value.
//
// A chain whose links run on past kMostPDUChunks chunks (a chunk that
// names itself, a loop) is taken as ending there, so no walk runs for ever.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PDU.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPDUClass{2409};  // provisional

namespace pdu_class_operations {
inline constexpr ClassOperationNumber kPDULength = operation_PDULength;
inline constexpr ClassOperationNumber kCopyPDUData = operation_CopyPDUData;
inline constexpr ClassOperationNumber kEachChunk = operation_EachChunk;
inline constexpr ClassOperationNumber kEachByte = operation_EachByte;
}  // namespace pdu_class_operations

inline constexpr uint32_t kMostPDUChunks = 0x10000;

class PDUInfoView : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<Address> bufPtrOffset{4};
  static constexpr RecordField<uint32_t> lengthOffset{8};
  static constexpr uint32_t size = 12;
  static_assert(RecordFieldsFit(size, nextOffset, bufPtrOffset, lengthOffset));

  using RecordView::RecordView;

  PDUInfoView Next() const { return PDUInfoView(AddressAt(nextOffset)); }
  void SetNext(PDUInfoView next) const { SetAddressAt(nextOffset, next.GetAddress()); }
  Address BufPtr() const { return AddressAt(bufPtrOffset); }
  void SetBufPtr(Address bytes) const { SetAddressAt(bufPtrOffset, bytes); }
  uint32_t Length() const { return Word(lengthOffset); }
  void SetLength(uint32_t length) const { SetWord(lengthOffset, length); }
};

class DataLinkPDUInfoView : public PDUInfoView {
 public:
  static constexpr RecordField<uint16_t> protocolOffset{12};
  static constexpr uint32_t size = 14;
  static_assert(RecordFieldsFit(size, nextOffset, bufPtrOffset, lengthOffset, protocolOffset));

  using PDUInfoView::PDUInfoView;

  uint16_t Protocol() const { return Halfword(protocolOffset); }
  void SetProtocol(uint16_t protocol) const { SetHalfword(protocolOffset, protocol); }
};

uint32_t PDU_PDULength(PDUInfoView pdu);
uint32_t PDU_CopyPDUData(PDUInfoView pdu, Address destination, uint32_t capacity);
void PDU_EachChunk(PDUInfoView pdu, CodeWord callback, uint32_t params);
void PDU_EachByte(PDUInfoView pdu, CodeWord callback, uint32_t params);

// The routines of the packet classes, all of them.
void InstallPDURoutines();
