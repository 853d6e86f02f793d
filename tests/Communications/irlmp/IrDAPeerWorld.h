// The world of the infrared tests: real actors, timers and the virtual
// clock, the link-access layer's port a test line whose writes a scripted
// peer takes apart with its own unframing (its own bitwise check sequence)
// and whose reads hand the listener actor what the peer sends. Frames are
// compared with the bytes written out by hand in
// fixtures/Communications/IrDA/irlap-frames.txt.
#pragma once

#include "Communications/irlmp/IrLAP.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"

// The fuzz targets are built without the fixture folder: they send their
// frames themselves.
#ifndef TAVEL_FIXTURES_DIR
#define TAVEL_FIXTURES_DIR ""
#endif

namespace irda_world {

using namespace irlap;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kOwn = 0x11223344;
constexpr uint32_t kPeer = 0xA1B2C3D4;
inline const Bytes kOwnInfo = {0x02, 0x00, 'O', 'w', 'n'};

// --- the fixture file: name, then bytes ("??" any) ----------------------------

struct Pattern {
  std::vector<int> bytes;  // -1: any
  bool Matches(const Bytes& frame) const {
    if (frame.size() != bytes.size()) return false;
    for (size_t i = 0; i < frame.size(); ++i)
      if (bytes[i] >= 0 && bytes[i] != frame[i]) return false;
    return true;
  }
  Bytes With(uint8_t any) const {
    Bytes out;
    for (int b : bytes) out.push_back(b < 0 ? any : uint8_t(b));
    return out;
  }
};

inline const std::map<std::string, Pattern>& Fixtures() {
  static const std::map<std::string, Pattern> frames = [] {
    std::map<std::string, Pattern> m;
    std::ifstream in(std::string(TAVEL_FIXTURES_DIR) + "/Communications/IrDA/irlap-frames.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::string name, word;
      words >> name;
      name.pop_back();  // the colon
      Pattern p;
      while (words >> word) p.bytes.push_back(word == "??" ? -1 : std::stoi(word, nullptr, 16));
      m[name] = p;
    }
    return m;
  }();
  return frames;
}
inline const Pattern& Fixture(const std::string& name) {
  const auto found = Fixtures().find(name);
  if (found == Fixtures().end()) throw std::runtime_error("no fixture " + name);
  return found->second;
}

inline std::string Hex(const Bytes& bytes) {
  std::string s;
  char b[4];
  for (uint8_t x : bytes) {
    snprintf(b, sizeof b, "%02X ", x);
    s += b;
  }
  return s;
}

// --- the peer's framing, written from the rules ------------------------------

inline uint16_t BitwiseFCS(const Bytes& bytes) {
  uint16_t fcs = 0xFFFF;
  for (uint8_t b : bytes) {
    fcs ^= b;
    for (int i = 0; i < 8; ++i) fcs = (fcs & 1) ? uint16_t((fcs >> 1) ^ 0x8408) : uint16_t(fcs >> 1);
  }
  return fcs;
}

inline Bytes Escaped(const Bytes& body) {
  Bytes out;
  for (uint8_t b : body) {
    if (b == 0xC0 || b == 0xC1 || b == 0x7D) {
      out.push_back(0x7D);
      out.push_back(b ^ 0x20);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// A frame as the peer sends it: one start flag, the escaped body and check
// bytes (low byte first), the end flag.
inline Bytes PeerFrame(const Bytes& body) {
  Bytes whole = body;
  const uint16_t fcs = uint16_t(~BitwiseFCS(body));
  whole.push_back(uint8_t(fcs));
  whole.push_back(uint8_t(fcs >> 8));
  Bytes out = {0xC0};
  const Bytes esc = Escaped(whole);
  out.insert(out.end(), esc.begin(), esc.end());
  out.push_back(0xC1);
  return out;
}

struct SentFrame {
  Bytes body;     // without the check bytes
  uint32_t at;    // virtual ms of the write
  uint32_t xbofs;  // 0xFF bytes before its start flag
};

// The peer's receiver: frames between the start flag and the end flag,
// checked with its own check sequence.
struct PeerReceiver {
  std::vector<SentFrame> frames;
  uint32_t badFrames = 0;
  Bytes current;
  bool inFrame = false, escape = false;
  uint32_t xbofs = 0;

  void Take(const uint8_t* bytes, uint32_t count, uint32_t at) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (!inFrame) {
        if (b == 0xFF) ++xbofs;
        else if (b == 0xC0) inFrame = true, current.clear(), escape = false;
        continue;
      }
      if (b == 0xC1) {
        inFrame = false;
        if (current.size() >= 4 && BitwiseFCS(current) == 0xF0B8) {
          current.resize(current.size() - 2);
          frames.push_back({current, at, xbofs});
        } else {
          ++badFrames;
        }
        xbofs = 0;
      } else if (b == 0x7D) {
        escape = true;
      } else {
        current.push_back(escape ? uint8_t(b ^ 0x20) : b);
        escape = false;
      }
    }
  }
};

struct Indication {
  std::string kind;
  uint32_t da = 0;
  int32_t length = 0;
  Bytes bytes;
  uint32_t at = 0;
};
inline Indication Ind(std::string kind, uint32_t da = 0, int32_t length = 0, Bytes bytes = {}, uint32_t at = 0) {
  return Indication{std::move(kind), da, length, std::move(bytes), at};
}

class IrDAPeerWorld : public semaphore_world::SemaphoreWorld {
 protected:
  IrDAPeerWorld() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    InstallIrLAPRoutines();
    irlapInit();
    SetSeed(1);
    gate_ = NewSemaphore(0);
    SetPort({.read = [this](uint8_t* buffer, uint32_t count) -> int32_t {
               while (incoming_.empty()) Semaphore_Access(gate_);
               uint32_t n = 0;
               while (n < count && !incoming_.empty()) {
                 buffer[n++] = incoming_.front();
                 incoming_.pop_front();
               }
               return int32_t(n);
             },
             .countReadPending = [this] { return uint32_t(incoming_.size()); },
             .write =
                 [this](const uint8_t* bytes, uint32_t count) {
                   writes.emplace_back(bytes, bytes + count);
                   const size_t before = peer.frames.size();
                   peer.Take(bytes, count, Now() - start);
                   for (size_t i = before; i < peer.frames.size(); ++i)
                     if (answer) answer(peer.frames[i].body);
                 },
             .setBitRate = [this](uint32_t rate) { rates.push_back(rate); },
             .bitRate = [] { return 9600u; }});
    SetIndications({.discover =
                        [this](StationView, bool own, uint32_t da, Address info, int32_t length) {
                          up.push_back({own ? "discovered" : "discovered by", da, length, Read(info, length)});
                        },
                    .broadcast =
                        [this](StationView, Address bytes, uint32_t length) {
                          up.push_back({"broadcast", 0, int32_t(length), Read(bytes, int32_t(length))});
                        },
                    .connect = [this](ConnView c) { up.push_back(Ind("connect", c.Get(ConnView::peer_da))); },
                    .disconnect =
                        [this](ConnView, bool lost) { up.push_back({"disconnect", 0, lost ? 1 : 0, {}, Now() - start}); },
                    .status = [this](ConnView, uint32_t s) { up.push_back({"status", 0, int32_t(s), {}, Now() - start}); },
                    .reset = [this](ConnView, uint32_t) { up.push_back(Ind("reset")); },
                    .demux =
                        [this](ConnView, Address bytes, uint32_t length, bool sequenced) {
                          up.push_back({sequenced ? "data" : "unsequenced", 0, int32_t(length),
                                        Read(bytes, int32_t(length))});
                        }});
    station = irlapOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn);
    start = Now();
  }
  ~IrDAPeerWorld() {
    SetPort({});
    SetIndications({});
  }

  static Bytes Read(Address at, int32_t length) {
    Bytes out;
    for (int32_t i = 0; i < length; ++i) out.push_back(Board::Load8(at + uint32_t(i)));
    return out;
  }

  // What the peer sends reaches the listener.
  void Send(const Bytes& wire) {
    incoming_.insert(incoming_.end(), wire.begin(), wire.end());
    Semaphore_Release(gate_);
  }
  void SendFrame(const Bytes& body) { Send(PeerFrame(body)); }

  // Runs the scenario on an actor beside the listener and the sender; the
  // station is closed at its end, which lets everything come to rest.
  void Drive(std::function<void()> scenario) {
    NewActor([] {
      while (!Station().IsNil()) do_channel_out();
    });
    NewActor([] {
      while (!Station().IsNil()) do_channel_in();
    });
    NewActor([this, scenario] {
      scenario();
      const RAMReference xmit = station.XmitSemaphore();
      irlapClose(station);
      Send({0xFF});              // the listener sees the station gone
      Semaphore_Release(xmit);   // and so does the sender
    });
    RunNextFromHost();
    ended = AllEnded();
  }

  // Frames the peer took that match a fixture.
  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const SentFrame& f : peer.frames) n += Fixture(name).Matches(f.body) ? 1 : 0;
    return n;
  }
  size_t CountControl(uint8_t control) const {
    size_t n = 0;
    for (const SentFrame& f : peer.frames) n += f.body.size() == 2 && f.body[1] == control ? 1 : 0;
    return n;
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const Indication& i : up) k.push_back(i.kind);
    return k;
  }
  ConnView Conn() const { return ConnView(station.Conn()); }

  // Connects as the secondary: the peer's SNRM, answered with a UA.
  void ConnectAsSecondary(const std::string& snrm = "peer-snrm") { SendFrame(Fixture(snrm).With(0)); }

  StationView station;
  bool ended = false;  // every actor of the last Drive ended
  uint32_t start = 0;
  std::vector<Bytes> writes;
  std::vector<uint32_t> rates;
  PeerReceiver peer;
  std::function<void(const Bytes&)> answer;
  std::vector<Indication> up;

 private:
  RAMReference gate_;
  std::deque<uint8_t> incoming_;
};

}  // namespace irda_world
