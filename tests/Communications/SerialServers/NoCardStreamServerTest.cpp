// The stand-in of the PC-card serial server while no card is in: every use
// refused as the card's server would refuse it without a card, and a
// power-up that leaves it disabled.
#include "Communications/SerialServers/NoCardStreamServer.h"

#include <gtest/gtest.h>

#include "SerialServerWorld.h"
#include "SystemNumbers.h"

namespace {

using namespace serial_world;
using serial_world::detail::Natives;
using serial_world::detail::Sorted;

constexpr CodeWord kRecordEnabled = SystemCode(32320);
// Begins as true, so it can turn false only through a call of operation_SetEnabled with false.
bool gEnabled = true;

class NoCardStreamServerTest : public ::testing::Test, public SerialServerWorld {
 protected:
  NoCardStreamServerTest() {
    iCannotOpenPort = Object_NewTransient(ClassNumber(1), 0);
    // Records the argument of operation_SetEnabled. The Boolean is in the low byte of the argument
    // word, so the upper bits are masked off.
    NativeCodeTable::RegisterSystemRoutine(kRecordEnabled, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEnabled = (a.words[0] & 0xFF) != 0;
      return 0;
    });
    gEnabled = true;
    const auto Op = [](auto operation) { return OperationNumber(operation); };
    std::vector<MethodEntry> operations =
        Natives({{Op(operation_OpenSerialPort), "NoCardStreamServer_OpenSerialPort"},
                 {Op(operation_Connect), "NoCardStreamServer_Connect"},
                 {Op(operation_CloseSerialPort), "NoCardStreamServer_CloseSerialPort"},
                 {Op(operation_Disconnect), "NoCardStreamServer_Disconnect"},
                 {Op(operation_Read), "NoCardStreamServer_Read"},
                 {Op(operation_Write), "NoCardStreamServer_Write"},
                 {Op(operation_WriteWithCallback), "NoCardStreamServer_WriteWithCallback"},
                 {Op(operation_CountReadPending), "NoCardStreamServer_CountReadPending"},
                 {Op(operation_PoweringUp), "NoCardStreamServer_PoweringUp"}});
    // Joins the table after the real routines, which is why the sorting waits until the class is
    // defined.
    operations.push_back(NativeEntry(Op(operation_SetEnabled).Value(), kRecordEnabled));
    world.classes.DefineClass(kNoCardStreamServerClass,
                              {.precedence = {kSerialServerClass.Value(), 594, 1},
                               .operations = Sorted(operations),
                               .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
    // Field offsets are in bytes and the count is in words, hence the division by 4. The server is
    // made last because it needs both the class and its size.
    world.SetFixedWords(kNoCardStreamServerClass, serial_server_fields::kEnd / 4);
    server = NewServer(kNoCardStreamServerClass, 0);
  }
  RAMReference server;
};

TEST_F(NoCardStreamServerTest, EveryUseIsRefusedAndAPowerUpLeavesTheServerDisabled) {
  uint8_t byte = 0;
  struct Case {
    const char* what;
    OperationNumber operation;
    RAMReference* failure;
  };
  // Opening and connecting fail with one exception, writing and asking for pending bytes with
  // another. A null failure marks a call that must simply return, so closing a port that was never
  // opened is accepted.
  const Case cases[] = {
      {"open", OperationNumber(operation_OpenSerialPort), &iCannotOpenPort},
      {"connect", OperationNumber(operation_Connect), &iCannotOpenPort},
      {"write", OperationNumber(operation_Write), &iServerAborted},
      {"write with callback", OperationNumber(operation_WriteWithCallback), &iServerAborted},
      {"pending", OperationNumber(operation_CountReadPending), &iServerAborted},
      {"close", OperationNumber(operation_CloseSerialPort), nullptr},
      {"disconnect", OperationNumber(operation_Disconnect), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // FailureOf gives nilObject when nothing failed. Each operation gets the same address and
    // count, whatever it does with them.
    EXPECT_EQ(FailureOf([&] { Call(server, c.operation, HostWord(&byte), 1u); }), c.failure ? *c.failure : nilObject);
  }
  // A read is refused by answering 0 bytes and not by failing, so it stands outside the table.
  EXPECT_EQ(Call(server, OperationNumber(operation_Read), HostWord(&byte), 1u), 0u);
  Call(server, OperationNumber(operation_PoweringUp));
  EXPECT_FALSE(gEnabled);
  // sop::kInUse is not in this class's own table, so a class further along its precedence answers.
  // The refused open and connect must not have left the server in use.
  EXPECT_FALSE(Call(server, sop::kInUse) & 0xFF);
}

}  // namespace
