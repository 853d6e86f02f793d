// The scripted peer (Communications/irlmp/IrDAPeerWorld.h) as an IAS
// client: it connects to LSAP 0 from its LSAP 0x10 as the primary, sends
// queries as I-frames with P, takes this side's I-frames in order, and
// lists the IAS answers it got.
#pragma once

#include <string>
#include <vector>

#include "Communications/irlmp/IrDAPeerWorld.h"

namespace ias_peer_world {

using namespace irda_world;

class IASPeerWorld : public IrDAPeerWorld {
 protected:
  IASPeerWorld() { TakeInOrder(); }

  // The peer as the primary: it takes this side's I-frames in order.
  void TakeInOrder() {
    answer = [this](const Bytes& frame) {
      if (frame.size() >= 2 && (frame[1] & 1) == 0 && ((frame[1] >> 1) & 7) == peerVr) {
        peerVr = (peerVr + 1) & 7;
        received.emplace_back(frame.begin() + 2, frame.end());
      }
    };
  }

  // An I-frame of the peer with P: the line passes to this side.
  void PeerData(const Bytes& lm) {
    Bytes frame = {0x5B, uint8_t(peerVr << 5 | peerVs << 1 | 0x10)};
    frame.insert(frame.end(), lm.begin(), lm.end());
    peerVs = (peerVs + 1) & 7;
    SendFrame(frame);
    DelayMilliseconds(10);
  }
  // An IAS frame from the peer's LSAP 0x10 to LSAP 0.
  void Query(const Bytes& ias) {
    Bytes lm = {0x00, 0x10};
    lm.insert(lm.end(), ias.begin(), ias.end());
    PeerData(lm);
  }
  void Connect() {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    PeerData({0x80, 0x10, 0x01, 0x00});
  }

  static Bytes GetValueByClass(const std::string& klass, const std::string& attribute, uint8_t control = 0x84) {
    Bytes q = {control, uint8_t(klass.size())};
    q.insert(q.end(), klass.begin(), klass.end());
    q.push_back(uint8_t(attribute.size()));
    q.insert(q.end(), attribute.begin(), attribute.end());
    return q;
  }
  // The IAS answers this side sent (the LM selectors taken off).
  std::vector<std::string> Answers() const {
    std::vector<std::string> out;
    for (const Bytes& b : received)
      if (b.size() > 2 && b[0] == 0x10 && b[1] == 0x00) out.push_back(Hex(Bytes(b.begin() + 2, b.end())));
    return out;
  }

  std::vector<Bytes> received;
  uint32_t peerVr = 0, peerVs = 0;
};

}  // namespace ias_peer_world
