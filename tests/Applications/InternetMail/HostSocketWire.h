// A wire over a host TCP socket, for the tests that talk to real mail
// servers inside their own network namespace. A look-ahead waits at most a
// bounded time for the server's bytes and then counts as the end.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Applications/InternetMail/InternetMailTransferTicket.h"

namespace internet_mail_test {

class HostSocketWire : public internet_mail::MailWire {
 public:
  // Tries a few times, as a server that was just started may not listen yet.
  bool Connect(const char* address, uint16_t port) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      fd_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      inet_pton(AF_INET, address, &a.sin_addr);
      if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
      close(fd_);
      fd_ = -1;
      usleep(100000);
    }
    return false;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~HostSocketWire() override { Close(); }

  void Write(const uint8_t* bytes, size_t count) override {
    while (count > 0 && fd_ >= 0) {
      const ssize_t n = send(fd_, bytes, count, MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes += n;
      count -= size_t(n);
    }
  }
  size_t LookAhead(uint8_t* destination, size_t count) override {
    if (fd_ < 0) return 0;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kWaitMs) <= 0) return 0;
    const ssize_t n = recv(fd_, destination, count, MSG_PEEK);
    return n > 0 ? size_t(n) : 0;
  }
  void Consume(size_t count) override {
    uint8_t discard[512];
    while (count > 0 && fd_ >= 0) {
      const ssize_t n = recv(fd_, discard, count < sizeof discard ? count : sizeof discard, 0);
      if (n <= 0) return;
      count -= size_t(n);
    }
  }

 private:
  static constexpr int kWaitMs = 10000;
  int fd_ = -1;
};

// Connection services over a host socket to one address and port.
class HostServices : public internet_mail::ConnectionServices {
 public:
  HostServices(const char* address, uint16_t port) : address_(address), port_(port) {}
  bool connected = false;
  void AcquireDataLink() override {}
  void ReleaseDataLink() override {}
  uint32_t MakeIPAddress(const std::string&) override { return 0x7F000001; }
  internet_mail::MailWire& Connect(uint32_t, uint16_t) override {
    connected = wire.Connect(address_, port_);
    if (!connected) throw internet_mail::MailFailure(internet_mail::FailureKind::kServerConnectError);
    return wire;
  }
  void Disconnect() override { wire.Close(); }
  void AdjustDataLinkUseCount(int) override {}
  HostSocketWire wire;

 private:
  const char* address_;
  uint16_t port_;
};

}  // namespace internet_mail_test
