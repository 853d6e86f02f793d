// The host end of an Ethernet adapter for the tests of the Ethernet link: a
// TAP device (inside a network namespace of the test's own) with Linux's end
// of the wire configured on it. It gives what a driver of the link answers:
//   EthernetAddress      the adapter's six bytes (02:00:00:00:00:02)
//   Take                 the next frame Linux sent (Read waits on it)
//   Send                 a frame to Linux (Write)
//   Abort                every later Take and Send fails
// A host thread reads the device and queues each frame under the host
// mutex; the system's actors take them from the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostMutex.h"

namespace testsupport {

class TapDevice {
 public:
  // Opens the TAP device `name` and gives Linux's end `linuxAddress`
  // (dotted, with its prefix: "192.0.2.1/24"); nil with the reason when
  // it cannot be had (no device, no rights to configure it).
  static std::unique_ptr<TapDevice> Open(const std::string& name, const std::string& linuxAddress,
                                         std::string* why);
  ~TapDevice();
  TapDevice(const TapDevice&) = delete;
  TapDevice& operator=(const TapDevice&) = delete;

  static constexpr uint8_t kAdapterAddress[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
  static void EthernetAddress(uint8_t out[6]);
  // The oldest queued frame, taken from the queue; false when none is (or
  // after Abort).
  bool Take(std::vector<uint8_t>* frame);
  // Gives Linux one frame; false when the device refused it or after Abort.
  bool Send(const uint8_t* bytes, size_t length);
  void Abort() { aborted_ = true; }
  bool Aborted() const { return aborted_.load(); }
  // The frames the host thread read so far (every one, taken or not).
  uint64_t FramesRead() const { return framesRead_.load(); }

 private:
  explicit TapDevice(int descriptor);
  void ReadFrames();

  int descriptor_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> aborted_{false};
  std::atomic<uint64_t> framesRead_{0};
  Host::RecursiveMutex mutex_;
  std::deque<std::vector<uint8_t>> frames_;
  std::thread reader_;
};

}  // namespace testsupport
