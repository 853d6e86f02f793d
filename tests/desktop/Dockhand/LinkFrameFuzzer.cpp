// Fuzz target of the desktop link's receiving side: any bytes go into
// ReceiveCommand and into ReadData over memory, which must neither crash
// nor hang nor store more than asked; and the same bytes written with
// WriteData and FlushFrame must read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MemoryLinkStream.h"
#include "desktop/Dockhand/LinkProtocol.h"

namespace {

using dockhand::test::MemoryLinkStream;

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReceiveCommands(const std::string& bytes) {
  MemoryLinkStream stream;
  stream.SetLinkErrorHook([](int code) { Check(code >= 0 && code <= 10); });
  dockhand::LinkProtocol protocol(&stream);
  stream.Feed(bytes);
  std::vector<uint8_t> payload(dockhand::kPayloadCapacity + 16, 0xA5);
  while (stream.Unread() > 0) {
    const size_t before = stream.Unread();
    uint32_t length = 0;
    const auto result = protocol.ReceiveCommand(payload.data(), &length);
    Check(result >= dockhand::kSynchronised && result <= dockhand::kNothingUsable);
    Check(length <= dockhand::kPayloadCapacity);
    for (size_t i = dockhand::kPayloadCapacity; i < payload.size(); ++i) Check(payload[i] == 0xA5);
    if (stream.Unread() == before) break;  // a broken link takes nothing more
  }
}

void ReadAllData(const std::string& bytes) {
  MemoryLinkStream stream;
  stream.Feed(bytes);
  uint8_t buffer[3000];
  while (stream.Unread() > 0) {
    const size_t before = stream.Unread();
    const size_t asked = 1 + before % 2048;
    Check(stream.ReadData(asked, buffer) <= asked);
    if (stream.Error() == dockhand::kBroken) stream.SetError(dockhand::kNoError);
    if (stream.Unread() == before) break;
  }
}

void RoundTrip(const uint8_t* data, size_t size) {
  MemoryLinkStream writer;
  Check(writer.WriteData(size, data) == size);
  writer.FlushFrame();
  Check(writer.Error() == dockhand::kNoError && writer.OutputFrame().count == 0);
  MemoryLinkStream reader;
  reader.Feed(writer.Output());
  std::vector<uint8_t> back(size + 1);
  const size_t got = reader.ReadData(size, back.data());
  Check(got == size && std::memcmp(back.data(), data, size) == 0);
  Check(!reader.EndOfData() && !reader.Aborted() && reader.Unread() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReceiveCommands(bytes);
  ReceiveCommands("QvRt" + bytes);
  ReadAllData(bytes);
  if (size > 0) RoundTrip(data, size);
  return 0;
}
