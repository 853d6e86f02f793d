// The link layer: two 2048-byte byte rings and two 16-entry frame rings in
// the block, the client's read and write operations on them, the queue
// handlers the framers deliver to and take from, and the pump side that
// passes line bytes through the active framer. Handlers and records are
// routine words (SoftModemRoutines.h). A ring keeps one slot free: it holds
// at most 2047 bytes or 15 frames. The task side moves the receive rings'
// out pointers and the transmit rings' in pointers, the line side the
// others.
#pragma once

#include <cstdint>

namespace link_layer {
inline constexpr uint32_t kTypeNone = 0;
inline constexpr uint32_t kTypeSync = 1;
inline constexpr uint32_t kTypeAsync = 2;
inline constexpr uint32_t kTypeHDLC = 3;
inline constexpr uint32_t kTypeLAPM = 4;
// Queue events (status 73).
inline constexpr int32_t kReceiveAvailable = 0;
inline constexpr int32_t kReceiveDropped = 1;
inline constexpr int32_t kTransmitRoom = 2;
inline constexpr int32_t kTransmitEmpty = 3;
// Framing events (status 67).
inline constexpr int32_t kFrameTooLong = 1;
}  // namespace link_layer

// Empties the queues and sets up the framing of the type; null data
// handlers (0) select the queue handlers. Answers 1, or 0 for a type or
// setup that cannot be run.
int32_t LinkLayerInit(uint32_t type, uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler,
                      uint32_t statusHandler);

// The pump side.
int32_t LinkLayerRx(int32_t n, uint8_t* bytes);
int32_t LinkLayerTx(int32_t n, uint8_t* bytes);
// n marks (0xFF), the transmit side of no framing.
int32_t IdleTx(int32_t n, uint8_t* bytes);
void LinkLayerTimer(uint32_t n);
int32_t LinkLayerCommandHandler(const uint8_t* record);
void LinkLayerStatusHandler(const uint8_t* record);

// The client side: -1 when the queues are in the other mode.
int32_t LinkLayerWrite(int32_t count, const uint8_t* bytes);
int32_t LinkLayerRead(int32_t count, uint8_t* bytes);
int32_t LinkLayerWriteFrame(int32_t length, const uint8_t* bytes);
int32_t LinkLayerReadFrame(int32_t maxLength, uint8_t* bytes);
int32_t LinkLayerCountWritePending();
int32_t LinkLayerCountReadPending();
void LinkLayerWriteFlush();
void LinkLayerReadFlush();

// The queue handlers the framers use.
int32_t LinkLayerRxDataHandler(int32_t count, uint8_t* bytes);
int32_t LinkLayerTxDataHandler(int32_t count, uint8_t* buffer);
int32_t LinkLayerRxFrameHandler(int32_t length, uint8_t* frame);
int32_t LinkLayerTxFrameHandler(int32_t maxLength, uint8_t* buffer);

void ReportIOStatus(int32_t value);
void ReportFramingStatus(int32_t value);
