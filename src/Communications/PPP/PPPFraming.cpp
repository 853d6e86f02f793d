/*
 * Builds and takes apart PPP frames in the byte-stuffed form used on serial lines. On the way out,
 * WriteFrame sends the flags, header and check bytes itself and hands the sink a writer state,
 * from which NextPayloadByte draws the payload one byte at a time. On the way in, ReceiveBytes
 * undoes the escapes, collects bytes in the receiver and calls the handler at each closing flag;
 * ParseFrame then finds the protocol and packet. Writer and receiver keep their state in views, so
 * work can stop and resume between bytes.
 */
#include "Communications/PPP/PPPFraming.h"

#include "Platform/Board/SimulatedMemory.h"

namespace ppp_framing {

// Generated once from the polynomial x^16 + x^12 + x^5 + 1 in its
// reflected form (0x8408); the test checks every entry against it.
const uint16_t kFCSTable[256] = {
    0x0000, 0x1189, 0x2312, 0x329b, 0x4624, 0x57ad, 0x6536, 0x74bf,
    0x8c48, 0x9dc1, 0xaf5a, 0xbed3, 0xca6c, 0xdbe5, 0xe97e, 0xf8f7,
    0x1081, 0x0108, 0x3393, 0x221a, 0x56a5, 0x472c, 0x75b7, 0x643e,
    0x9cc9, 0x8d40, 0xbfdb, 0xae52, 0xdaed, 0xcb64, 0xf9ff, 0xe876,
    0x2102, 0x308b, 0x0210, 0x1399, 0x6726, 0x76af, 0x4434, 0x55bd,
    0xad4a, 0xbcc3, 0x8e58, 0x9fd1, 0xeb6e, 0xfae7, 0xc87c, 0xd9f5,
    0x3183, 0x200a, 0x1291, 0x0318, 0x77a7, 0x662e, 0x54b5, 0x453c,
    0xbdcb, 0xac42, 0x9ed9, 0x8f50, 0xfbef, 0xea66, 0xd8fd, 0xc974,
    0x4204, 0x538d, 0x6116, 0x709f, 0x0420, 0x15a9, 0x2732, 0x36bb,
    0xce4c, 0xdfc5, 0xed5e, 0xfcd7, 0x8868, 0x99e1, 0xab7a, 0xbaf3,
    0x5285, 0x430c, 0x7197, 0x601e, 0x14a1, 0x0528, 0x37b3, 0x263a,
    0xdecd, 0xcf44, 0xfddf, 0xec56, 0x98e9, 0x8960, 0xbbfb, 0xaa72,
    0x6306, 0x728f, 0x4014, 0x519d, 0x2522, 0x34ab, 0x0630, 0x17b9,
    0xef4e, 0xfec7, 0xcc5c, 0xddd5, 0xa96a, 0xb8e3, 0x8a78, 0x9bf1,
    0x7387, 0x620e, 0x5095, 0x411c, 0x35a3, 0x242a, 0x16b1, 0x0738,
    0xffcf, 0xee46, 0xdcdd, 0xcd54, 0xb9eb, 0xa862, 0x9af9, 0x8b70,
    0x8408, 0x9581, 0xa71a, 0xb693, 0xc22c, 0xd3a5, 0xe13e, 0xf0b7,
    0x0840, 0x19c9, 0x2b52, 0x3adb, 0x4e64, 0x5fed, 0x6d76, 0x7cff,
    0x9489, 0x8500, 0xb79b, 0xa612, 0xd2ad, 0xc324, 0xf1bf, 0xe036,
    0x18c1, 0x0948, 0x3bd3, 0x2a5a, 0x5ee5, 0x4f6c, 0x7df7, 0x6c7e,
    0xa50a, 0xb483, 0x8618, 0x9791, 0xe32e, 0xf2a7, 0xc03c, 0xd1b5,
    0x2942, 0x38cb, 0x0a50, 0x1bd9, 0x6f66, 0x7eef, 0x4c74, 0x5dfd,
    0xb58b, 0xa402, 0x9699, 0x8710, 0xf3af, 0xe226, 0xd0bd, 0xc134,
    0x39c3, 0x284a, 0x1ad1, 0x0b58, 0x7fe7, 0x6e6e, 0x5cf5, 0x4d7c,
    0xc60c, 0xd785, 0xe51e, 0xf497, 0x8028, 0x91a1, 0xa33a, 0xb2b3,
    0x4a44, 0x5bcd, 0x6956, 0x78df, 0x0c60, 0x1de9, 0x2f72, 0x3efb,
    0xd68d, 0xc704, 0xf59f, 0xe416, 0x90a9, 0x8120, 0xb3bb, 0xa232,
    0x5ac5, 0x4b4c, 0x79d7, 0x685e, 0x1ce1, 0x0d68, 0x3ff3, 0x2e7a,
    0xe70e, 0xf687, 0xc41c, 0xd595, 0xa12a, 0xb0a3, 0x8238, 0x93b1,
    0x6b46, 0x7acf, 0x4854, 0x59dd, 0x2d62, 0x3ceb, 0x0e70, 0x1ff9,
    0xf78f, 0xe606, 0xd49d, 0xc514, 0xb1ab, 0xa022, 0x92b9, 0x8330,
    0x7bc7, 0x6a4e, 0x58d5, 0x495c, 0x3de3, 0x2c6a, 0x1ef1, 0x0f78,
};

// Takes the running value and returns the new one, so a frame can be checked piece by piece. From
// 0xFFFF, the byte 0xFF picks entry 0 and gives 0x00FF; the byte 0x03 then picks entry 0xFC and
// gives 0x3DE3.
uint16_t ComputeFCS(uint16_t fcs, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) fcs = uint16_t((fcs >> 8) ^ kFCSTable[(fcs ^ bytes[i]) & 0xFF]);
  return fcs;
}

// The same step as ComputeFCS for bytes in the board's memory; the two can follow each other on
// one running value.
uint16_t ComputeFCSAt(uint16_t fcs, Address bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) fcs = uint16_t((fcs >> 8) ^ kFCSTable[(fcs ^ Board::Load8(bytes + i)) & 0xFF]);
  return fcs;
}

namespace {

// Moves the writer to the next chunk that holds bytes; false after the
// last one.
bool NextChunk(PPPWriteProcDataView state) {
  PDUInfoView pdu = state.Pdu();
  // Loops because a chunk may be empty. The limit on steps ends the search even if the chain runs
  // in a circle.
  for (uint32_t n = 0; state.OutBufferLength() == 0; ++n) {
    if (pdu.IsNil() || n >= kMostPDUChunks) return false;
    pdu = pdu.Next();
    // Stored even when nil, so that a later call sees the end of the chain at once.
    state.SetPdu(pdu);
    if (pdu.IsNil()) return false;
    state.SetOutBuffer(pdu.BufPtr());
    state.SetOutBufferLength(pdu.Length());
  }
  return true;
}

}  // namespace

void PPPWriteProcDataView::Start(PDUInfoView pdu, uint32_t map) const {
  SetPdu(pdu);
  // A nil payload starts with length 0, so the first NextPayloadByte answers false.
  SetOutBuffer(pdu.IsNil() ? kNilAddress : pdu.BufPtr());
  SetOutBufferLength(pdu.IsNil() ? 0 : pdu.Length());
  SetMap(map);
  SetSentEscape(false);
}

// A byte that needs an escape takes two calls: the first gives the escape and stays on the byte,
// the second gives the changed byte and moves on. With PPP's usual values, 0x7E goes out as 0x7D
// and then 0x5E.
bool NextPayloadByte(PPPWriteProcDataView state, uint8_t& byte) {
  if (state.OutBufferLength() == 0 && !NextChunk(state)) return false;
  const uint8_t next = Board::Load8(state.OutBuffer());
  // Must be tested before NeedsEscape: the position has not moved, so the same byte would
  // otherwise be escaped again without end.
  if (state.SentEscape()) {
    byte = next ^ kEscapeBit;
    state.SetSentEscape(false);
  } else if (NeedsEscape(next, state.Map())) {
    byte = kEscape;
    state.SetSentEscape(true);
    return true;
  } else {
    byte = next;
  }
  state.SetOutBuffer(state.OutBuffer() + 1);
  state.SetOutBufferLength(state.OutBufferLength() - 1);
  return true;
}

void SendEscaped(FrameSink& sink, uint8_t byte, uint32_t charMap) {
  if (NeedsEscape(byte, charMap)) {
    const uint8_t pair[2] = {kEscape, uint8_t(byte ^ kEscapeBit)};
    sink.Write(pair, 2);
  } else {
    sink.WriteByte(byte);
  }
}

void WriteFrame(FrameSink& sink, uint16_t protocol, PDUInfoView payload, uint32_t txOptions, uint32_t txCharMap,
                PPPWriteProcDataView writer) {
  sink.WriteByte(kFlag);
  uint16_t fcs = kInitialFCS;
  uint8_t header[4];
  uint32_t count = 0;
  if ((txOptions & kOmitAddressAndControl) == 0) {
    header[count++] = 0xFF;
    header[count++] = 0x03;
  }
  // The high byte may be left out only when it is zero. With compression 0x0021 goes out as 0x21
  // alone, while 0xC021 still takes both bytes.
  if ((txOptions & kCompressProtocol) == 0 || (protocol >> 8) != 0) header[count++] = uint8_t(protocol >> 8);
  header[count++] = uint8_t(protocol);
  // The check value covers the bytes before escaping, as the receiver computes it after the
  // escapes are undone.
  fcs = ComputeFCS(fcs, header, count);
  for (uint32_t i = 0; i < count; ++i) SendEscaped(sink, header[i], txCharMap);
  uint32_t chunks = 0;
  // The payload is read twice, here for the check value and again by the writer, so it must not
  // change until WritePayload is done.
  for (PDUInfoView chunk = payload; !chunk.IsNil() && chunks < kMostPDUChunks; chunk = chunk.Next(), ++chunks)
    fcs = ComputeFCSAt(fcs, chunk.BufPtr(), chunk.Length());
  writer.Start(payload, txCharMap);
  sink.WritePayload(writer);
  // PPP sends the complement of the check value, low byte first. These bytes can match a flag or
  // control character too, so they are escaped like the rest.
  fcs = uint16_t(~fcs);
  SendEscaped(sink, uint8_t(fcs), txCharMap);
  SendEscaped(sink, uint8_t(fcs >> 8), txCharMap);
  sink.WriteByte(kFlag);
}

// A frame may be spread over several calls, since its bytes, length and escape state stay in the
// receiver. The answer is true when the last input byte was a flag, and false for empty input.
bool ReceiveBytes(FrameReceiverView receiver, const uint8_t* input, size_t count,
                  const std::function<uint32_t()>& rxCharMap, const FrameHandler& frame) {
  uint32_t map = rxCharMap();
  bool afterFlag = false;
  for (size_t i = 0; i < count; ++i) {
    uint8_t byte = input[i];
    afterFlag = false;
    // Control characters marked in the map are taken as added by the line and dropped. A map of
    // 0x000A0000 has bits 17 and 19 set and drops 0x11 and 0x13. This precedes the escape
    // handling, so one that falls between an escape and its partner does no harm.
    if (byte < 0x20 && ((map >> byte) & 1) != 0) continue;
    if (byte == kFlag) {
      // Length and escape state are saved before Clear resets them. The handler then reads the
      // frame from the same buffer, so Clear must leave the bytes alone, and the handler must
      // finish with them before it returns.
      const uint32_t length = receiver.Length();
      const bool aborted = receiver.Escaped();
      receiver.Clear();
      afterFlag = true;
      // An escape directly before the flag marks an aborted frame. Flags in a row give length 0
      // and are passed over in the same way.
      if (!aborted && length >= kShortestFrame) {
        frame(receiver.Frame(), length);
        // Handling a frame can change the link's settings, so the map is asked for again before
        // the next byte.
        map = rxCharMap();
      }
      continue;
    }
    if (receiver.Escaped()) {
      byte ^= kEscapeBit;
      receiver.SetEscaped(false);
    } else if (byte == kEscape) {
      receiver.SetEscaped(true);
      continue;
    }
    const uint32_t length = receiver.Length();
    // Bytes beyond the buffer are not stored, but flags and escapes are still followed, so the end
    // of an overlong frame is found.
    if (length < kMostFrameBytes) {
      Board::Store8(receiver.Frame() + length, byte);
      receiver.SetLength(length + 1);
    }
  }
  return afterFlag;
}

// Expects the frame as the handler gets it, with the check bytes still at its end. The result is
// filled in only on success, and its packet points into the frame instead of holding a copy.
bool ParseFrame(Address frame, uint32_t length, ReceivedFrame& parsed) {
  if (length < kShortestFrame) return false;
  uint32_t at = 0;
  // Relies on kShortestFrame being at least 2, or the subtraction would wrap.
  const uint32_t end = length - 2;  // the check bytes are not part of the packet
  if (Board::Load8(frame) == 0xFF && Board::Load8(frame + 1) == 0x03) at = 2;
  if (at >= end) return false;
  uint16_t protocol = Board::Load8(frame + at++);
  // An odd first byte is a whole compressed protocol, an even one is the high half of two. After
  // FF 03, the bytes C0 21 give 0xC021 and 21 alone gives 0x0021.
  if ((protocol & 1) == 0) {
    if (at >= end) return false;
    protocol = uint16_t(protocol << 8 | Board::Load8(frame + at++));
  }
  parsed.protocol = protocol;
  parsed.packet = frame + at;
  // For a frame of 10 bytes that starts FF 03 C0 21, end is 8 and at is 4, which leaves a packet
  // of 4 bytes. It can be 0 when nothing follows the protocol.
  parsed.length = end - at;
  return true;
}

}  // namespace ppp_framing
