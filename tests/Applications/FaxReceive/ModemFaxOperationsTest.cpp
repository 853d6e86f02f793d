// The receive procedure over the software modem's own fax operations,
// reached through the adapter: the modem's control frames as the engine's
// frame queue takes them on a line where no caller answers, the procedure's
// give-up after four capability sequences, and a refused answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Communications/Modems/SoftwareModemWorld.h"
#include "Applications/FaxReceive/ModemFaxOperations.h"
#include "Applications/FaxReceive/ReceiveFaxProtocol.h"
#include "Communications/Modems/SoftwareModemFax.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Kernel/Delays.h"

namespace {

// The frames handed to the engine; nothing ever arrives.
std::vector<std::vector<uint8_t>> gFrames;
// The two entries that are given data to send report all of it as taken, and the others that
// return a count report 0, so the procedure sees a working line on which nobody speaks. The
// handler words come from the shared test queues, which keeps the handlers of the surrounding test
// world.
const SoftModemEngineQueues kSilentLine = {
    [](int32_t count, const uint8_t*) -> int32_t { return count; },
    [](int32_t, uint8_t*) -> int32_t { return 0; },
    [](int32_t length, const uint8_t* bytes) -> int32_t {
      // The bytes are copied because the test looks at them after the call has ended.
      gFrames.emplace_back(bytes, bytes + length);
      return length;
    },
    [](int32_t, uint8_t*) -> int32_t { return 0; },
    []() -> int32_t { return 0; },
    []() -> int32_t { return 0; },
    []() {},
    softmodem_world::kEngineQueues.statusHandlerWord,
    softmodem_world::kEngineQueues.hookHandlerWord,
};

// A host that keeps the problems and waits on the system's clock.
class RecordingHost : public FaxReceiveHost {
 public:
  std::vector<uint32_t> errors;
  // Code and detail are packed into one number, so a problem without detail equals its bare code,
  // as the silent call expects.
  void ErrorOccurred(uint32_t code, uint32_t detail) override { errors.push_back(code + 256 * detail); }
  bool StopRequested() override { return false; }
  void ShouldRedrawNow() override {}
  void SetStatus(const std::string&) override {}
  void SetProgress(uint32_t) override {}
  void SetTransmitterID(const std::string&) override {}
  void Honk() override {}
  void Wait(uint32_t ms) override { DelayMilliseconds(ms); }
  void PostponeSleep() override {}
  uint32_t PageCount() override { return 0; }
  bool AllocateImageData(Board::Address& image, uint32_t& capacity) override {
    image = Board::kMainRAM.base + 0x100000;
    capacity = 0x10000;
    return true;
  }
  bool StorePage(uint32_t, uint32_t) override { return true; }
  void DiscardPage() override {}
  Board::Address BitReverseTable() override { return Board::kMainRAM.base + 0xF0000; }
};

class ModemFaxOperationsTest : public softmodem_world::SoftwareModemWorld {
 protected:
  ModemFaxOperationsTest() {
    iQuietCommError = Object_NewTransient(ClassNumber(1), 0);
    // The list lives longer than one test; frames left over from an earlier one would shift the
    // indices and spoil the count of twelve.
    gFrames.clear();
    WriteWordField(modem, _SoftwareModem_faxConnectionFeatures_fixedOffset_, 0x24);
    WriteWordField(modem, _SoftwareModem_rateThresholdAdjustment_fixedOffset_, 7);
  }
  // The global goes back to nil so that it does not keep referring to an object made for this
  // test.
  ~ModemFaxOperationsTest() override { iQuietCommError = nilObject; }
};

TEST_F(ModemFaxOperationsTest, ASilentCallerGetsFourCapabilitySequencesThenTheCallEnds) {
  InstallSoftModemEngineQueues(&kSilentLine);
  RecordingHost host;
  OnCallActor([&] {
    ModemFaxOperations operations(modem);
    ReceiveFaxProtocol protocol(operations, host, "Abc Def");
    protocol.Run();
  });
  EXPECT_EQ(host.errors, (std::vector<uint32_t>{FaxProblem::kStoppedResponding}));
  ASSERT_EQ(gFrames.size(), 12u) << "four sequences of three frames";
  std::vector<uint8_t> identity = {0xFF, 0x03, 0x40};
  // Thirteen spaces and the seven reversed characters of the name fill a field of 20 characters,
  // which makes 23 bytes with the three in front.
  for (char c : std::string(13, ' ') + "feD cbA") identity.push_back(uint8_t(c));
  // Each step of three covers one capability sequence. The second byte is 0x03 in the first two
  // frames and 0x13 in the third, which marks the last frame of the sequence.
  for (size_t k = 0; k < 12; k += 3) {
    SCOPED_TRACE(k / 3);
    EXPECT_EQ(gFrames[k], (std::vector<uint8_t>{0xFF, 0x03, 0x20, 0xEE, 0xEE, 0x00, 0x00}));
    EXPECT_EQ(gFrames[k + 1], identity);
    EXPECT_EQ(gFrames[k + 2], (std::vector<uint8_t>{0xFF, 0x13, 0x80, 0x00, 0x4E, 0x80, 0x00}));
  }
  Close();
}

TEST_F(ModemFaxOperationsTest, AnAnswerOnAPortAlreadyOpenIsRefusedWithItsFailure) {
  // The port has to be open before the operations try to answer, since the refusal tested here is
  // the one for a port already in use.
  ASSERT_TRUE(Open().IsNil());
  ModemFaxOperations operations(modem);
  EXPECT_FALSE(operations.AnswerModem(1));
  EXPECT_EQ(operations.AnswerFailure(), iCannotOpenPort);
  Close();
}

}  // namespace
