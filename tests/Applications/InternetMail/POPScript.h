// A scripted POP3 server over a ScriptedWire: a mailbox of messages, each
// with its unique identifier, answering USER, PASS, STAT, UIDL (or "-ERR"
// when told to), LIST, TOP, RETR, DELE and QUIT as RFC 1939 has them; the
// deletions take effect at QUIT. Every command is kept.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Applications/InternetMail/POPTransferTicket.h"
#include "ScriptedWire.h"

namespace internet_mail_test {

// A whole collection as the post office runs it: connect, transfer,
// disconnect; the failure that ended it, if any.
inline std::optional<internet_mail::MailFailure> RunCollection(internet_mail::POPTransferTicket& ticket,
                                                              internet_mail::ConnectionServices& services,
                                                              internet_mail::SummaryList& summary) {
  // A MailFailure from one step skips the steps after it, so a failed transfer returns without
  // DisconnectForTicket having been called.
  try {
    ticket.InitiateConnection(services);
    ticket.ProcessTransfer(summary);
    ticket.DisconnectForTicket();
  } catch (const internet_mail::MailFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

struct POPScript {
  struct Message {
    std::string bytes;  // CR LF line ends
    std::string uid;
  };
  ScriptedWire wire;
  std::vector<Message> mailbox;
  std::string password = "secret";
  bool refuseUIDL = false;
  bool quitSeen = false;
  std::set<size_t> marked;  // numbers marked for deletion
  std::vector<std::string> commands;

  // Doubles each dot that starts a line and adds the closing dot line: ".x\r\n" becomes
  // "..x\r\n.\r\n". The text must end in its own CR LF, or the closing dot would be joined to its
  // last line.
  static std::string Stuffed(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
      if (lineStart && c == '.') out += '.';
      out += c;
      lineStart = c == '\n';
    }
    return out + ".\r\n";
  }
  // Keeps the blank line that ends the headers: end + 4 counts in the four bytes CR LF CR LF. A
  // message without a blank line is returned whole.
  static std::string HeadOf(const std::string& message) {
    const size_t end = message.find("\r\n\r\n");
    return end == std::string::npos ? message : message.substr(0, end + 4);
  }

  POPScript() {
    wire.Send("+OK POP3 ready\r\n");
    // The responder holds this object's address, so a POPScript must stay where it was
    // constructed; a copy's wire would still call Answer on the first object.
    wire.onLine = [this](const std::string& line) { Answer(line); };
  }

  // stoul stops at the first character that is no digit, so "TOP 2 0" gives 2 and the line count
  // is ignored. A command without a number makes substr or stoul throw.
  size_t Number(const std::string& line, size_t from) const { return size_t(std::stoul(line.substr(from))); }
  // Message numbers start at 1, so callers index with n - 1 only after this check has ruled out 0.
  // A marked number is refused, but the others are not renumbered before QUIT.
  bool Valid(size_t n) const { return n >= 1 && n <= mailbox.size() && !marked.count(n); }

  void Answer(const std::string& line) {
    commands.push_back(line);
    // Verbs are compared as four characters, which is why TOP is matched with its trailing space.
    const std::string verb = line.substr(0, 4);
    if (verb == "USER") {
      wire.Send("+OK\r\n");
    } else if (verb == "PASS") {
      wire.Send(line.substr(5) == password ? "+OK logged in\r\n" : "-ERR [AUTH] Authentication failed.\r\n");
    } else if (verb == "STAT") {
      size_t size = 0;
      for (const Message& m : mailbox) size += m.bytes.size();
      wire.Send("+OK " + std::to_string(mailbox.size()) + " " + std::to_string(size) + "\r\n");
    } else if (verb == "UIDL") {
      if (refuseUIDL) {
        wire.Send("-ERR not supported\r\n");
        return;
      }
      std::string out = "+OK\r\n";
      for (size_t i = 0; i < mailbox.size(); ++i) out += std::to_string(i + 1) + " " + mailbox[i].uid + "\r\n";
      wire.Send(out + ".\r\n");
    } else if (verb == "LIST") {
      const size_t n = Number(line, 5);
      wire.Send(Valid(n) ? "+OK " + std::to_string(n) + " " + std::to_string(mailbox[n - 1].bytes.size()) + "\r\n"
                         : "-ERR no such message\r\n");
    } else if (verb == "TOP ") {
      const size_t n = Number(line, 4);
      wire.Send(Valid(n) ? "+OK\r\n" + Stuffed(HeadOf(mailbox[n - 1].bytes)) : "-ERR no such message\r\n");
    } else if (verb == "RETR") {
      const size_t n = Number(line, 5);
      wire.Send(Valid(n) ? "+OK\r\n" + Stuffed(mailbox[n - 1].bytes) : "-ERR no such message\r\n");
    } else if (verb == "DELE") {
      const size_t n = Number(line, 5);
      if (Valid(n)) {
        marked.insert(n);
        wire.Send("+OK deleted\r\n");
      } else {
        wire.Send("-ERR no such message\r\n");
      }
    } else if (verb == "QUIT") {
      quitSeen = true;
      // Marks are 1-based, hence i + 1. The survivors move up: of three messages with 2 marked,
      // message 3 becomes number 2, so the old marks must be cleared along with the old numbering.
      std::vector<Message> kept;
      for (size_t i = 0; i < mailbox.size(); ++i) {
        if (!marked.count(i + 1)) kept.push_back(mailbox[i]);
      }
      mailbox = kept;
      marked.clear();
      wire.Send("+OK bye\r\n");
    } else {
      wire.Send("-ERR unknown command\r\n");
    }
  }

  size_t Count(const std::string& verb) const {
    size_t n = 0;
    // rfind from position 0 matches only at the start of a command, so a verb inside an argument
    // is not counted.
    for (const std::string& c : commands) n += c.rfind(verb, 0) == 0 ? 1 : 0;
    return n;
  }
};

}  // namespace internet_mail_test
