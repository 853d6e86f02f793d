#include "TestSupport/TapEthernetDriver.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestSupport/NetworkNamespace.h"

namespace testsupport {

std::unique_ptr<TapDevice> TapDevice::Open(const std::string& name, const std::string& linuxAddress,
                                           std::string* why) {
  const int descriptor = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    *why = std::string("no TAP device: ") + std::strerror(errno);
    return nullptr;
  }
  ifreq request{};
  request.ifr_flags = IFF_TAP | IFF_NO_PI;
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  if (ioctl(descriptor, TUNSETIFF, &request) != 0) {
    *why = std::string("no TAP device: ") + std::strerror(errno);
    close(descriptor);
    return nullptr;
  }
  std::string output;
  if (RunShellCommand("ip link set lo up && ip addr add " + linuxAddress + " dev " + name + " && ip link set " + name + " up",
          &output) != 0) {
    *why = name + " not configured: " + output;
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<TapDevice>(new TapDevice(descriptor));
}

TapDevice::TapDevice(int descriptor) : descriptor_(descriptor), reader_([this] { ReadFrames(); }) {}

TapDevice::~TapDevice() {
  stop_ = true;
  reader_.join();
  close(descriptor_);
}

void TapDevice::ReadFrames() {
  std::vector<uint8_t> buffer(2048);
  while (!stop_) {
    pollfd p{descriptor_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = read(descriptor_, buffer.data(), buffer.size());
    if (n <= 0) continue;
    mutex_.Lock();
    frames_.emplace_back(buffer.begin(), buffer.begin() + n);
    mutex_.Unlock();
    ++framesRead_;
  }
}

void TapDevice::EthernetAddress(uint8_t out[6]) { std::memcpy(out, kAdapterAddress, sizeof kAdapterAddress); }

bool TapDevice::Take(std::vector<uint8_t>* frame) {
  if (aborted_) return false;
  mutex_.Lock();
  const bool any = !frames_.empty();
  if (any) {
    *frame = std::move(frames_.front());
    frames_.pop_front();
  }
  mutex_.Unlock();
  return any;
}

bool TapDevice::Send(const uint8_t* bytes, size_t length) {
  if (aborted_) return false;
  return write(descriptor_, bytes, length) == ssize_t(length);
}

}  // namespace testsupport
