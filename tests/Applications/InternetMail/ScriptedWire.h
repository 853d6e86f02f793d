// A wire whose server side is a script: the bytes it sends arrive in the
// chunks the test gives (each look-ahead sees at most what is left of one
// chunk), what the ticket writes is recorded with its Write boundaries, and
// a responder may answer each complete line the ticket writes.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Applications/InternetMail/InternetMailTransferTicket.h"

namespace internet_mail_test {

class ScriptedWire : public internet_mail::MailWire {
 public:
  std::deque<std::string> incoming;
  std::string written;
  std::vector<std::string> writes;
  std::vector<std::string> lines;  // every CR LF line written, without its CR LF
  std::function<void(const std::string& line)> onLine;
  size_t mostQueued = 0;  // the most reply chunks waiting when a line came

  void Send(std::string chunk) {
    if (!chunk.empty()) incoming.push_back(std::move(chunk));
  }
  void Write(const uint8_t* bytes, size_t count) override {
    const std::string chunk(reinterpret_cast<const char*>(bytes), count);
    writes.push_back(chunk);
    written += chunk;
    partial_ += chunk;
    for (size_t end; (end = partial_.find("\r\n")) != std::string::npos;) {
      std::string line = partial_.substr(0, end);
      partial_.erase(0, end + 2);
      lines.push_back(line);
      mostQueued = std::max(mostQueued, incoming.size());
      if (onLine) onLine(line);
    }
  }
  size_t LookAhead(uint8_t* destination, size_t count) override {
    if (incoming.empty()) return 0;
    const size_t n = std::min(count, incoming.front().size());
    std::memcpy(destination, incoming.front().data(), n);
    return n;
  }
  void Consume(size_t count) override {
    while (count > 0 && !incoming.empty()) {
      const size_t n = std::min(count, incoming.front().size());
      incoming.front().erase(0, n);
      count -= n;
      if (incoming.front().empty()) incoming.pop_front();
    }
  }

 private:
  std::string partial_;
};

// A display that keeps what it was shown.
class RecordingDisplay : public internet_mail::TransferDisplay {
 public:
  std::vector<std::string> headings, statuses, errors, infos;
  std::vector<uint32_t> indicator;
  void SetHeading(const std::string& text) override { headings.push_back(text); }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void UpdateStatusIndicator(uint32_t percent) override { indicator.push_back(percent); }
  void AnnounceError(const std::string& text) override { errors.push_back(text); }
  void AnnounceInfo(const std::string& text) override { infos.push_back(text); }
};

// Connection services over one scripted wire, counting what was asked.
class ScriptedServices : public internet_mail::ConnectionServices {
 public:
  explicit ScriptedServices(internet_mail::MailWire& wire) : wires{&wire} {}
  // The wires the connections go over, one after the other (the last
  // again when they run out).
  std::vector<internet_mail::MailWire*> wires;
  int linkUses = 0, acquires = 0, connects = 0, disconnects = 0, adjustments = 0;
  std::function<void()> onDisconnect;
  std::vector<std::string> lookups;
  // A lookup of this name fails so.
  std::string failingName;
  internet_mail::FailureKind failure = internet_mail::FailureKind::kDNSLookupFailed;
  std::function<void()> onAcquire;

  void AcquireDataLink() override {
    ++linkUses;
    ++acquires;
    if (onAcquire) onAcquire();
  }
  void ReleaseDataLink() override { --linkUses; }
  uint32_t MakeIPAddress(const std::string& name) override {
    lookups.push_back(name);
    if (name == failingName) throw internet_mail::MailFailure(failure);
    return 0x0A000202;
  }
  internet_mail::MailWire& Connect(uint32_t, uint16_t) override {
    const size_t index = std::min(size_t(connects++), wires.size() - 1);
    return *wires[index];
  }
  void Disconnect() override {
    ++disconnects;
    if (onDisconnect) onDisconnect();
  }
  void AdjustDataLinkUseCount(int delta) override {
    linkUses += delta;
    ++adjustments;
  }
};

}  // namespace internet_mail_test
