// The receive procedure's modem: the fax operations of a modem object (the
// soft modem or an external one), sent by number, with host buffers as
// their data addresses.
#pragma once

#include <cstdint>

#include "Applications/FaxReceive/ReceiveFaxProtocol.h"
#include "Underpinnings/ObjectFramework/References.h"

class ModemFaxOperations : public FaxReceiveModem {
 public:
  // The most bytes a modem writes for one control frame.
  static constexpr uint32_t kModemFrameLimit = 128;

  explicit ModemFaxOperations(RAMReference modem) : modem_(modem) {}

  // False when the modem refused to answer (its failure is kept).
  bool AnswerModem(uint32_t how) override;
  int32_t SendFaxHDLCFrame(const uint8_t* frame, uint32_t length, uint32_t flags) override;
  uint32_t ReceiveFaxHDLCFrame(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) override;
  void StartFaxReceiveImage(uint32_t mode, uint32_t training, uint32_t timeoutMs) override;
  uint32_t ReceiveFaxImageData(uint8_t* buffer, uint32_t size) override;

  // What the last refused answer failed with, or nil.
  RAMReference AnswerFailure() const { return answerFailure_; }

 private:
  RAMReference modem_;
  RAMReference answerFailure_;
};
