// libFuzzer target: whatever a desktop sends on an open link connection
// must be read, answered or refused, never crash. The input is the line as
// the desktop sends it after the two "Cntd" answers; afterwards a tap ends
// what is left of the connection, and nothing of it may stay behind (no
// stream, actor, semaphore or announcement of the server, every actor
// ended). Everything the handheld sent must be whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Communications/DesktopLink/ZOZuriServerWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace zozuri_server_world;

bool Closed(RAMReference server) {
  for (uint32_t field : {sf::kStream, sf::kListenerActor, sf::kTransmitterActor, sf::kConnectSemaphore,
                         sf::kExclusiveSemaphore, sf::kProgressAnnouncement})
    if (!ReadReferenceField(server, field).IsNil()) return false;
  return true;
}

// Whole frames of at most 256 bytes, each with its checksum.
bool WholeFrames(const Bytes& line) {
  for (size_t at = 0; at < line.size();) {
    if (at + 6 > line.size()) return false;
    const uint32_t length = uint32_t(line[at]) << 8 | line[at + 1];
    if (length < 1 || length > 256 || at + 6 + length > line.size()) return false;
    const Bytes data(line.begin() + long(at) + 2, line.begin() + long(at + 2 + length));
    if (zozuri_frames::Frame(data) != Bytes(line.begin() + long(at), line.begin() + long(at + 6 + length)))
      return false;
    at += 6 + length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  SetLoggingMode(0);
  ZOZuriServerWorld world;
  world.SendRecord(zozuri::kConnected);
  world.SendRecord(zozuri::kConnected);
  world.Tap();
  if (!world.Connected()) std::abort();
  gWritten.clear();
  if (size != 0) world.Send(Bytes(data, data + size));
  ZOZuriServerWorld::RunNextFromHost();
  const bool open = world.Connected();
  if (open) world.Tap();
  const bool whole = WholeFrames(gWritten);
  if (!Closed(world.server) || !ZOZuriServerWorld::AllEnded() || !whole) {
    fprintf(stderr, "open %d closed %d ended %d whole frames %d\n", int(open), int(Closed(world.server)),
            int(ZOZuriServerWorld::AllEnded()), int(whole));
    std::abort();
  }
  return 0;
}
