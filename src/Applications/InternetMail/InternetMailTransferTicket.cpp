#include "Applications/InternetMail/InternetMailTransferTicket.h"

#include <cstring>

namespace internet_mail {

size_t ReadLineAsLiteral(MailWire& wire, char* buffer, size_t size) {
  size_t used = 0;
  bool sawCR = false;
  for (;;) {
    if (used >= size) throw MailFailure(FailureKind::kStreamError);
    auto* room = reinterpret_cast<uint8_t*>(buffer + used);
    const size_t peeked = wire.LookAhead(room, size - used);
    if (peeked == 0) throw MailFailure(FailureKind::kServerConnectError);
    size_t scanned = 0;
    bool complete = false;
    while (scanned < peeked && !complete) {
      const uint8_t byte = room[scanned++];
      complete = sawCR && byte == '\n';
      sawCR = byte == '\r';
    }
    wire.Consume(scanned);
    used += scanned;
    if (complete) {
      buffer[used - 2] = '\0';
      return used - 2;
    }
  }
}

std::string InternetMailTextMapping::MapText(std::string_view text) const {
  static constexpr const char* kKeys[] = {"provider", "host", "user", "count", "number", "reason", "address"};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '/') {
      const size_t end = text.find('/', i + 1);
      if (end != std::string_view::npos) {
        const std::string_view key = text.substr(i + 1, end - i - 1);
        bool mapped = false;
        for (size_t k = 0; k < std::size(kKeys); ++k) {
          if (key == kKeys[k]) {
            out += values_[k];
            mapped = true;
            break;
          }
        }
        if (mapped) {
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

InternetMailTransferTicket::InternetMailTransferTicket(TransferDisplay& display, std::string providerName,
                                                       std::string hostName, uint16_t port)
    : display_(display), providerName_(std::move(providerName)), hostName_(std::move(hostName)), port_(port) {}

MailWire& InternetMailTransferTicket::Wire() {
  if (wire_ == nullptr) throw MailFailure(FailureKind::kServerConnectError);
  return *wire_;
}

void InternetMailTransferTicket::AnnounceAndAbort(const char* text) {
  const std::string expanded = mapping_.MapText(text);
  display_.AnnounceError(expanded);
  throw MailFailure(FailureKind::kTransferAborted, expanded);
}

void InternetMailTransferTicket::UpdateStatusAndForceRedraw(uint32_t percent) {
  display_.UpdateStatusIndicator(percent);
  CheckForStop();
}

void InternetMailTransferTicket::SetTransferDone(bool failed) {
  transferFailed_ = transferFailed_ || failed;
  transferDone_ = true;
}

void InternetMailTransferTicket::InitiateConnection(ConnectionServices& services) {
  mapping_.ReplaceLine(MappingKey::kProvider, providerName_);
  display_.SetHeading(mapping_.MapText(texts::kConnectingToService));
  ConnectForTicket(services);
}

void InternetMailTransferTicket::ConnectForTicket(ConnectionServices& services) {
  disconnecting_ = false;
  services_ = &services;
  uint32_t address = 0;
  try {
    UpdateStatusAndForceRedraw(10);
    // A link handed on by the ticket before is kept as it is.
    if (!dataLinkHeld_) services.AcquireDataLink();
    dataLinkHeld_ = true;
    UpdateStatusAndForceRedraw(15);
    display_.SetHeading(texts::kContactingMailServer);
    mapping_.ReplaceLine(MappingKey::kHost, hostName_);
    display_.SetStatus(mapping_.MapText(texts::kLookingUpMailServer));
    address = services.MakeIPAddress(hostName_);
  } catch (const MailFailure& failure) {
    if (failure.kind != FailureKind::kDNSLookupFailed && failure.kind != FailureKind::kNoDNSRegistered) throw;
    mapping_.ReplaceLine(MappingKey::kHost, hostName_);
    mapping_.ReplaceLine(MappingKey::kProvider, providerName_);
    AnnounceAndAbort(failure.kind == FailureKind::kDNSLookupFailed ? texts::kDNSLookupFailed : texts::kNoDNS);
  }
  wire_ = &services.Connect(address, port_);
  LogIn();
  UpdateStatusAndForceRedraw(20);
}

void InternetMailTransferTicket::CloseConnection(bool quit) {
  disconnecting_ = true;
  if (wire_ != nullptr) {
    if (quit) {
      try {
        Quit();
      } catch (const MailFailure&) {
        // The connection is closed below whatever the server made of the QUIT.
      }
    }
    wire_ = nullptr;
    if (services_ != nullptr) services_->Disconnect();
  }
  if (dataLinkHeld_ && services_ != nullptr) {
    dataLinkHeld_ = false;
    services_->ReleaseDataLink();
  }
}

void InternetMailTransferTicket::DisconnectForTicket() { CloseConnection(true); }

void InternetMailTransferTicket::AbortConnection() {
  CloseConnection(false);
  SetTransferDone(true);
}

void InternetMailTransferTicket::TakeConnection(InternetMailTransferTicket& old) {
  services_ = old.services_;
  wire_ = old.wire_;
  dataLinkHeld_ = old.dataLinkHeld_;
  old.wire_ = nullptr;
  old.dataLinkHeld_ = false;
  disconnecting_ = false;
}

void InternetMailTransferTicket::TakeDataLink(InternetMailTransferTicket& old) {
  services_ = old.services_;
  dataLinkHeld_ = old.dataLinkHeld_;
  old.dataLinkHeld_ = false;
}

void InternetMailTransferTicket::Abort() {
  if (disconnecting_) return;
  display_.SetStatus(texts::kStoppingTransfer);
  stopRequested_ = true;
}

void InternetMailTransferTicket::CheckForStop() {
  if (!stopRequested_) return;
  stopRequested_ = false;
  throw MailFailure(FailureKind::kTransferAborted);
}

}  // namespace internet_mail
