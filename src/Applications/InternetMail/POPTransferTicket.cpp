/*
 * Runs a POP3 session and carries its results into the mailbox summary and the In box. LogIn comes
 * first, then ProcessTransfer, which refreshes the summary, marks items to collect or delete and
 * carries the marks out, and last POPQuit, at which the server performs the deletions.
 * WaitForReturnCode turns a refusal into a kStreamError; multi-line answers are read to their end
 * through POPMessageStream so that the next reply is found. The routines after the class do this
 * for an image object: they copy its list into a SummaryList, run the session and rebuild the
 * list.
 */
#include "Applications/InternetMail/POPTransferTicket.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Applications/InternetMail/InBoxDelivery.h"
#include "Applications/InternetMail/InternetMailService.h"
#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Applications/InternetMail/SummaryList.h"
#include "Applications/InternetMail/SummaryListItem.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

namespace internet_mail {

// A message of 8000 bytes needs 16000 + 1000 + 4096 = 21096. The size is widened to 64 bits before
// it is doubled, so a large one does not wrap.
uint64_t CollectSpaceNeeded(uint32_t size) { return 2 * uint64_t(size) + size / 8 + 4096; }

// The whole value has to be R or RO, in either case: ro counts as read, O does not. ReadTopHeaders
// trims the value first; a trailing blank would make the comparison fail.
bool HeaderMarkedRead(std::string_view value) {
  if (value.size() > 3) return false;
  std::string upper(value);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper == "R" || upper == "RO";
}

POPTransferTicket::POPTransferTicket(TransferDisplay& display, std::string providerName, std::string hostName,
                                     uint16_t port, std::string accountName, std::string password,
                                     MailboxDelivery& delivery)
    : InternetMailTransferTicket(display, std::move(providerName), std::move(hostName), port),
      accountName_(std::move(accountName)),
      password_(std::move(password)),
      delivery_(delivery) {}

namespace {

// The unsigned decimal number from the fourth character on, leading
// blanks skipped; `end` is left after it.
uint32_t NumberAfterStatus(const char* line, const char** end) {
  // For `+OK 12 3400` the result is 12 and `end` is left at the blank before 3400; a reply with no
  // number there gives 0. The test for the terminating zero keeps a reply shorter than three
  // characters from being overrun.
  const char* p = line;
  for (int i = 0; i < 3 && *p != '\0'; ++i) ++p;
  while (*p == ' ') ++p;
  uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + uint32_t(*p++ - '0');
  if (end != nullptr) *end = p;
  return value;
}

bool IsFailure(const MailFailure& failure, FailureKind kind) { return failure.kind == kind; }

}  // namespace

// Skips lines that start with neither + nor - and leaves the status line in `buffer`, which must
// hold kPOPLineBytes. A reply with - is thrown as kStreamError, so code after this call deals only
// with accepted commands; POPUIDL and LogIn catch that kind to treat a refusal in their own way.
void POPTransferTicket::WaitForReturnCode(char* buffer) {
  try {
    do {
      ReadLineAsLiteral(Wire(), buffer, kPOPLineBytes);
    } while (buffer[0] != '+' && buffer[0] != '-');
  } catch (const MailFailure& failure) {
    if (!IsFailure(failure, FailureKind::kServerConnectError)) throw;
    AnnounceAndAbort(texts::kPOPServerComProblem);
  }
  if (buffer[0] == '-') throw MailFailure(FailureKind::kStreamError);
}

// Waits for the reply before it returns, so it must not be called while requests sent ahead are
// unanswered: it would take the reply to an earlier request for its own.
uint32_t POPTransferTicket::POPCommand(const char* command, const char* argument) {
  std::string line = command;
  if (argument != nullptr) {
    line += ' ';
    line += argument;
  }
  line += "\r\n";
  Wire().WriteLiteral(line);
  char reply[kPOPLineBytes];
  WaitForReturnCode(reply);
  return NumberAfterStatus(reply, nullptr);
}

uint32_t POPTransferTicket::POPCommandNumeric(const char* command, uint32_t number) {
  return POPCommand(command, std::to_string(number).c_str());
}

// With `send` false it only reads the reply to a LIST that UpdateSummaryList sent earlier. In `+OK
// 3 1200` NumberAfterStatus stops after the 3, and the size 1200 is the result.
uint32_t POPTransferTicket::POPList(uint32_t number, bool send) {
  if (send) Wire().WriteLiteral("LIST " + std::to_string(number) + "\r\n");
  char reply[kPOPLineBytes];
  WaitForReturnCode(reply);
  const char* rest = nullptr;
  NumberAfterStatus(reply, &rest);
  while (*rest == ' ') ++rest;
  return uint32_t(std::strtoul(rest, nullptr, 10));
}

void POPTransferTicket::POPDelete(uint32_t number) {
  POPCommandNumeric("DELE", number);
  // Reached only when the server accepted DELE, as a refusal throws in the line before. POPQuit
  // and the image's ProcessTransfer read this mark to decide whether the In box has to be
  // committed.
  deleteSent_ = true;
}

// A `number` of 0 sends nothing and takes the answer to a TOP that is already on its way. POP3
// numbers messages from 1, so 0 is free for this.
void POPTransferTicket::POPTop(uint32_t number, SummaryListItem& item) {
  if (number != 0) Wire().WriteLiteral("TOP " + std::to_string(number) + " 0\r\n");
  char reply[kPOPLineBytes];
  WaitForReturnCode(reply);
  ReadTopHeaders(item);
}

namespace {

std::u16string Widened(std::string_view text) { return std::u16string(text.begin(), text.end()); }
std::string Narrowed(std::u16string_view text) {
  std::string out;
  // A character from 0x100 up does not fit in one byte and becomes a question mark.
  for (char16_t c : text) out += c < 0x100 ? char(c) : '?';
  return out;
}
std::string Trimmed(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
  return std::string(text.substr(a, b - a));
}

// The header fields the summary keeps, by their lower-case names.
constexpr const char* kDesiredHeaders[] = {"date", "from", "message-id", "status", "subject"};

// The position in kDesiredHeaders picks the case below, so the array and the switch must change
// together: `Subject` is found at 4 and sets itemSubject, while a name that is not found gives 5
// and ends in the default. When a field occurs twice, the later one replaces the earlier.
void ApplyHeader(SummaryListItem& item, const std::string& name, const std::string& value) {
  // A name longer than its 64-byte literal is ignored.
  if (name.size() > 63) return;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto* found = std::find_if(std::begin(kDesiredHeaders), std::end(kDesiredHeaders),
                                   [&](const char* desired) { return lower == desired; });
  switch (found - std::begin(kDesiredHeaders)) {
    case 0: {
      int32_t date = kNoItemDate;
      uint32_t time = kNoItemTime;
      // On failure both values are set back, so that nothing a failed parse may have left in them
      // reaches the item.
      if (!rfc822::ParseDateLine(value, date, time)) {
        date = kNoItemDate;
        time = kNoItemTime;
      }
      item.itemDate = date;
      item.itemTime = time;
      break;
    }
    case 1: {
      const rfc822::AddressInfo info = rfc822::ExtractRFC822Info(Widened(value), u"");
      item.itemSenderAddress = Narrowed(info.address);
      // Without a name the address stands in for it, so the delete rules, which test itemSender
      // alone, still have something to match.
      item.itemSender = info.name.empty() ? item.itemSenderAddress : Narrowed(info.name);
      break;
    }
    case 2:
      item.uniqueMessageID = value;
      break;
    case 3:
      item.wasRead = HeaderMarkedRead(value);
      break;
    case 4:
      item.itemSubject = value;
      break;
    default:
      break;
  }
}

}  // namespace

// Gathers one field at a time in `name` and `value` and applies it only once it is known to be
// complete: at the next field, at the blank line or at the end of the response.
void POPTransferTicket::ReadTopHeaders(SummaryListItem& item) {
  POPMessageStream stream(Wire());
  std::string line, name, value;
  bool inHeader = true;
  // An empty `name` means that no field is open, as after a line without a colon; there is then
  // nothing to apply.
  const auto finishField = [&] {
    if (!name.empty()) ApplyHeader(item, name, Trimmed(value));
    name.clear();
    value.clear();
  };
  while (stream.ReadLine(line)) {
    // Leaving the loop at the blank line would keep the rest of the response on the connection,
    // where a line beginning with + or - would pass for the status of the next reply.
    if (!inHeader) continue;  // the rest of the response is drained
    const std::string content = Trimmed(line).empty() ? std::string() : line;
    if (content.empty()) {
      finishField();
      inHeader = false;
    } else if ((line[0] == ' ' || line[0] == '\t') && !name.empty()) {
      value += ' ';
      value += Trimmed(line);
    } else {
      finishField();
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
      }
    }
  }
  // Needed when the response ends right after a header line. After a blank line `name` is already
  // empty and this does nothing.
  finishField();
  if (!stream.Terminated()) AnnounceAndAbort(texts::kPOPServerComProblem);
}

// An empty optional means that the server refused UIDL; an empty vector is an accepted listing
// without lines. The line `2 abc` is kept as `abc`: its number is skipped, so the position in the
// vector is what ties an identifier to its message.
std::optional<std::vector<std::string>> POPTransferTicket::POPUIDL() {
  try {
    POPCommand("UIDL", nullptr);
  } catch (const MailFailure& failure) {
    if (!IsFailure(failure, FailureKind::kStreamError)) throw;
    // No lines follow a refusal, so no stream may be opened here: it would wait for a terminator
    // that does not come.
    return std::nullopt;
  }
  POPMessageStream stream(Wire());
  std::vector<std::string> lines;
  std::string line;
  while (stream.ReadLine(line)) {
    size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i < line.size()) ++i;  // the one character after the number
    lines.push_back(Trimmed(line.substr(i)));
  }
  if (!stream.Terminated()) AnnounceAndAbort(texts::kPOPServerComProblem);
  return lines;
}

void POPTransferTicket::POPQuit() {
  // What was collected is made permanent before the server lets it go.
  if (deleteSent_) delivery_.CommitInBox();
  Wire().WriteLiteral("QUIT\r\n");
  deleteSent_ = false;
  // The reply confirms the deletions; a connection that is gone already
  // changes nothing here.
  try {
    char reply[kPOPLineBytes];
    // Read without WaitForReturnCode, which would announce a lost connection and abort the ticket,
    // and would throw on a reply with -.
    ReadLineAsLiteral(Wire(), reply, sizeof reply);
  } catch (const MailFailure&) {
  }
}

void POPTransferTicket::AbortForTicket() {
  try {
    if (Connected()) Wire().WriteLiteral("QUIT\r\n");
  } catch (const MailFailure&) {
  }
  AbortConnection();
}

// Waits for the server's greeting before it sends anything. The greeting is read outside the try,
// so a refusal there goes to the caller as it is, while a refused name or password is announced as
// kCantAccessMailbox.
void POPTransferTicket::LogIn() {
  char reply[kPOPLineBytes];
  WaitForReturnCode(reply);
  Display().SetHeading(texts::kContactedMailServer);
  try {
    Mapping().ReplaceLine(MappingKey::kUser, accountName_);
    Display().SetStatus(Mapping().MapText(texts::kAccessingMailbox));
    // A name or password that would end its command early, or not fit its
    // literal, could reach another mailbox: it is refused.
    if (!FitsCommandLiteral(accountName_, kPOPAccountCharacters) ||
        !FitsCommandLiteral(password_, kPOPAccountCharacters)) {
      // Takes the same way out as a refusal by the server. Both texts are tested before either is
      // sent, so a bad password also keeps the name from going out.
      throw MailFailure(FailureKind::kStreamError);
    }
    POPUser(accountName_);
    POPPassword(password_);
  } catch (const MailFailure& failure) {
    if (!IsFailure(failure, FailureKind::kStreamError)) throw;
    UpdateStatusAndForceRedraw(100);
    AnnounceAndAbort(texts::kCantAccessMailbox);
  }
}

// `show` only spares redraws: the step is added either way, so the next value shown catches up.
void POPTransferTicket::ProgressStep(uint32_t& progress, uint32_t step, bool show) {
  progress += step;
  if (show) UpdateStatusAndForceRedraw(progress);
}

// With a UIDL listing, items are matched by identifier and headers are fetched only for messages
// not yet known. Without one, the headers of all messages are fetched and compared through
// FindMatchingItem. Either way, items no longer on the server are erased and the rest get their
// message numbers for this session. `count` must not be 0, which ProcessTransfer sees to.
void POPTransferTicket::UpdateSummaryList(SummaryList& summary, uint32_t count) {
  Display().SetStatus(onlyUpdateSummary_ ? texts::kUpdatingMailboxSummary : texts::kCheckingForNewMessages);
  std::optional<std::vector<std::string>> listing = POPUIDL();
  uint32_t unknown = count;
  if (listing) {
    // Gives the listing one entry for each message number, so that (*listing)[n - 1] stays in
    // range below. Entries added here are empty, and such messages are not fetched.
    listing->resize(count);
    uint32_t known = 0;
    // Runs from the back, so that erasing an item does not move the ones still to be looked at.
    for (size_t i = summary.items.size(); i-- > 0;) {
      SummaryListItem& item = summary.items[i];
      const auto line = std::find(listing->begin(), listing->end(), item.uniquePOPID);
      // The identifier is tested too, because an item without one would match a line that is empty
      // or was cleared.
      if (!item.uniquePOPID.empty() && line != listing->end()) {
        item.itemNumber = uint16_t(line - listing->begin() + 1);
        // An empty line marks the message as known: it stays out of `wanted`, and a second item
        // cannot claim it. With the lines a, b, c and one item b, the item gets number 2, and
        // messages 1 and 3 are wanted.
        line->clear();
        ++known;
      } else {
        summary.items.erase(summary.items.begin() + ptrdiff_t(i));
      }
    }
    // Nothing is left to fetch. Returning here also keeps `unknown` above 0 for the division
    // below.
    if (known >= count) return;
    unknown = count - known;
  } else {
    // As 0 is no message number, it marks items not yet found on the server; those still at 0
    // after the loop are erased.
    for (SummaryListItem& item : summary.items) item.itemNumber = 0;
  }
  // Spreads the stretch from 30 to 100 over the messages, rounded down: 3 messages give 23 each
  // and end at 99, and more than 70 give a step of 0.
  const uint32_t step = 70 / unknown;
  uint32_t progress = 30;

  std::vector<uint32_t> wanted;
  for (uint32_t n = 1; n <= count; ++n) {
    if (!listing || !(*listing)[n - 1].empty()) wanted.push_back(n);
  }
  const auto sendPair = [&](uint32_t n) {
    Wire().WriteLiteral("LIST " + std::to_string(n) + "\r\nTOP " + std::to_string(n) + " 0\r\n");
  };
  // Several requests go out before a reply is read, which saves a round trip for each message. The
  // replies must then be read in the order sent, LIST before TOP, with no other command in
  // between.
  for (size_t i = 0; i < wanted.size() && i < kOutstandingPairs; ++i) sendPair(wanted[i]);
  for (size_t i = 0; i < wanted.size(); ++i) {
    const uint32_t n = wanted[i];
    SummaryListItem fresh;
    fresh.itemSize = POPList(n, false);
    POPTop(0, fresh);
    // One pair has been answered in full, so one more is sent; the number on the way never exceeds
    // kOutstandingPairs.
    if (i + kOutstandingPairs < wanted.size()) sendPair(wanted[i + kOutstandingPairs]);
    SummaryListItem* kept = nullptr;
    if (listing) {
      fresh.uniquePOPID = (*listing)[n - 1];
    } else {
      kept = summary.FindMatchingItem(fresh);
    }
    if (kept != nullptr) {
      // The old item stays with its marks and takes over only the new number; the fresh one is
      // dropped.
      kept->itemNumber = uint16_t(n);
    } else {
      fresh.itemNumber = uint16_t(n);
      summary.items.push_back(std::move(fresh));
    }
    ProgressStep(progress, step, n % 4 == 0);
  }
  if (!listing) {
    std::erase_if(summary.items, [](const SummaryListItem& item) { return item.itemNumber == 0; });
  }
}

void POPTransferTicket::DecideSummaryActions(SummaryList& summary) {
  // In a summary-only run the items keep the marks they came with, and ProcessSummaryActions
  // carries those out.
  if (onlyUpdateSummary_) return;
  const POPMessageFilter filter = MakePOPMessageFilter(mode_, rules_);
  uint32_t filtered = 0;
  for (SummaryListItem& item : summary.items) {
    item.shouldCollect = false;
    item.shouldDelete = false;
    const uint32_t reason = filter.FilterMessageFromCollect(item);
    // Mode 1 collects whatever the reason says. The filter enables deleting only in mode 0, so in
    // mode 1 shouldDelete stays false.
    if (reason == 0 || mode_ == 1) {
      item.shouldCollect = true;
      item.shouldDelete = filter.FilterMessageFromDelete(item) == 0;
    }
    // Reason 2, already read, is not counted: of six messages, four read and two held back by a
    // rule, the text below speaks of 2.
    if (!item.shouldCollect && reason != 2) ++filtered;
  }
  const size_t toCollect = summary.CountActionType(&SummaryListItem::shouldCollect);
  Mapping().ReplaceLine(MappingKey::kCount, std::to_string(toCollect));
  if (toCollect == 1) Display().SetHeading(texts::kOneNewMessage);
  if (toCollect > 1) Display().SetHeading(Mapping().MapText(texts::kXNewMessages));
  if (toCollect == 0) {
    Mapping().ReplaceLine(MappingKey::kUser, accountName_);
    std::string text;
    if (filtered == 0) {
      text = Mapping().MapText(texts::kNoNewMessagesFor);
    } else {
      Mapping().ReplaceLine(MappingKey::kCount, std::to_string(filtered));
      text = Mapping().MapText(texts::kFilteredNoNewMessages1) +
             Mapping().MapText(filtered == 1 ? texts::kFilteredNoNewMessages2 : texts::kFilteredNoNewMessages2Pl);
    }
    Display().AnnounceInfo(text);
    delivery_.PostNoNewMessages();
  }
}

// Within an item, collecting comes before deleting, so DELE is sent for a message that was
// delivered or that is marked for deleting alone. The walk goes from the last item to the first,
// which allows erasing on the way. The other item numbers stay valid after a DELE, since POP3 does
// not renumber messages during a session.
void POPTransferTicket::ProcessSummaryActions(SummaryList& summary) {
  const size_t toCollect = summary.CountActionType(&SummaryListItem::shouldCollect);
  uint32_t progress = 30, step = 0, k = 1, tooLarge = 0;
  if (toCollect > 0) {
    UpdateStatusAndForceRedraw(progress);
    step = uint32_t(70 / toCollect);
  }
  for (size_t i = summary.items.size(); i-- > 0;) {
    SummaryListItem& item = summary.items[i];
    if (item.shouldCollect) {
      Mapping().ReplaceLine(MappingKey::kNumber, std::to_string(k++));
      Mapping().ReplaceLine(MappingKey::kCount, std::to_string(toCollect));
      Display().SetStatus(Mapping().MapText(texts::kRetrievingMessageXofX));
      // Free space is asked for again before each message, as earlier deliveries may have used
      // some. Having exactly the space needed counts as too little.
      if (CollectSpaceNeeded(item.itemSize) < delivery_.TotalFreeBytes()) {
        CollectMessage(item.itemNumber);
        // Outside mode 1 this makes the next pass give reason 2, so a message that stays on the
        // server is not collected again.
        item.wasRead = true;
        item.shouldCollect = false;
      } else {
        // wasRead is left as it was, so a later pass can choose the message again when there is
        // more room.
        ++tooLarge;
        item.shouldDelete = false;  // a message not collected is never deleted
      }
      ProgressStep(progress, step, true);
    }
    if (item.shouldDelete) {
      POPDelete(item.itemNumber);
      // `item` refers into the vector and must not be used after this erase.
      summary.items.erase(summary.items.begin() + ptrdiff_t(i));
    }
  }
  if (tooLarge == 1) Display().AnnounceInfo(texts::kSingularCollectSize);
  if (tooLarge > 1) {
    static constexpr const char* kWords[] = {"zero", "one", "two",   "three", "four", "five",
                                             "six",  "seven", "eight", "nine",  "ten"};
    // Counts up to ten are written as words: 3 gives `three`, 11 gives `11`.
    Mapping().ReplaceLine(MappingKey::kCount,
                          tooLarge < std::size(kWords) ? kWords[tooLarge] : std::to_string(tooLarge));
    Display().AnnounceInfo(Mapping().MapText(texts::kPluralCollectSize));
  }
  if (toCollect > 0) delivery_.PostDoneCollecting();
}

// The whole message is gathered in memory and its terminator checked before the delivery, so a
// response that was cut short goes to AnnounceAndAbort first.
void POPTransferTicket::CollectMessage(uint32_t number) {
  POPRetrieve(number);
  POPMessageStream stream(Wire());
  std::string message = stream.ReadToEnd();
  if (!stream.Terminated()) AnnounceAndAbort(texts::kPOPServerComProblem);
  delivery_.DeliverMessage(message);
}

void POPTransferTicket::ProcessTransfer(SummaryList& summary) {
  UpdateStatusAndForceRedraw(30);
  const uint32_t count = POPStatus();
  // Handled apart because UpdateSummaryList needs at least one message. The items are cleared, as
  // none of them is on the server any more.
  if (count == 0) {
    summary.items.clear();
    Display().AnnounceInfo(texts::kYourMailboxIsEmpty);
    delivery_.PostNoNewMessages();
  } else {
    UpdateSummaryList(summary, count);
    DecideSummaryActions(summary);
    ProcessSummaryActions(summary);
  }
  UpdateStatusAndForceRedraw(100);
  SetTransferDone(false);
}

}  // namespace internet_mail

// The ticket in the image: its account, the HasAccountInfo accessors over
// its own fields, the POP3 log-in and goodbye over its connection, and the
// transfer of a report, which brings the ticket's summary list up to date
// with the server's mailbox and, collecting or for the report's marks,
// delivers the messages it retrieves to the In box as message cards.

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;
namespace pf = pop_transfer_ticket_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The text obtained from the item is destroyed here once it is read, so it must be the caller's
// own copy. A missing text gives an empty string.
std::string LineOf(RAMReference item, SummaryLine line) {
  const RAMReference text = SummaryListItem_Line(item, line);
  std::string narrow;
  if (!Exists(text)) return narrow;
  for (char16_t c : TextCharacters(text)) narrow += c < 0x100 ? char(c) : '?';
  Object_Destroy(text);
  return narrow;
}

// The text is destroyed right after the call, so this relies on SummaryListItem_SetLine not
// keeping the reference it is given.
void SetLineOf(RAMReference item, SummaryLine line, const std::string& value) {
  const RAMReference text = NewTextOfCharacters(std::u16string(value.begin(), value.end()));
  SummaryListItem_SetLine(item, line, text);
  Object_Destroy(text);
}

// An item of the image's list as the protocol's summary holds it, and back.
internet_mail::SummaryListItem HostItem(RAMReference item) {
  internet_mail::SummaryListItem host;
  host.itemNumber = uint16_t(Ask(item, operation_ItemNumber));
  host.itemDate = int32_t(Ask(item, operation_ItemDate));
  host.itemTime = Ask(item, operation_ItemTime);
  host.itemSize = Ask(item, operation_ItemSize);
  // Only the low byte of the answer carries the flag, here and in the next two lines.
  host.wasRead = (Ask(item, operation_WasRead) & 0xFF) != 0;
  host.shouldCollect = (Ask(item, operation_ShouldCollect) & 0xFF) != 0;
  host.shouldDelete = (Ask(item, operation_ShouldDelete) & 0xFF) != 0;
  host.uniqueMessageID = LineOf(item, SummaryLine::kUniqueMessageID);
  host.itemSender = LineOf(item, SummaryLine::kSender);
  host.itemSubject = LineOf(item, SummaryLine::kSubject);
  host.uniquePOPID = LineOf(item, SummaryLine::kUniquePOPID);
  host.itemSenderAddress = LineOf(item, SummaryLine::kSenderAddress);
  return host;
}

// Has to set each field that HostItem reads: the image's list is rebuilt from these items after a
// transfer, and a field left out would be lost.
RAMReference NewImageItem(RAMReference near, const internet_mail::SummaryListItem& host) {
  const RAMReference item = Object_NewNear(kSummaryListItemClass, near, kNoInitParameters);
  Ask(item, operation_SetItemNumber, Arguments(uint32_t(host.itemNumber)));
  Ask(item, operation_SetItemDate, Arguments(uint32_t(host.itemDate)));
  Ask(item, operation_SetItemTime, Arguments(host.itemTime));
  Ask(item, operation_SetItemSize, Arguments(host.itemSize));
  Ask(item, operation_SetWasRead, Arguments(uint32_t(host.wasRead)));
  Ask(item, operation_SetShouldCollect, Arguments(uint32_t(host.shouldCollect)));
  Ask(item, operation_SetShouldDelete, Arguments(uint32_t(host.shouldDelete)));
  SetLineOf(item, SummaryLine::kUniqueMessageID, host.uniqueMessageID);
  SetLineOf(item, SummaryLine::kSender, host.itemSender);
  SetLineOf(item, SummaryLine::kSubject, host.itemSubject);
  SetLineOf(item, SummaryLine::kUniquePOPID, host.uniquePOPID);
  SetLineOf(item, SummaryLine::kSenderAddress, host.itemSenderAddress);
  return item;
}

// The ticket's working summary, made near the ticket when it has none.
RAMReference SummaryListOf(RAMReference self) {
  RAMReference list = ReadReferenceField(self, pf::kSummaryList);
  if (!Exists(list)) {
    list = Object_NewNear(kSummaryListClass, self, kNoInitParameters);
    // Kept in the ticket, so that the next transfer finds the identifiers and read marks of this
    // one.
    WriteReferenceField(self, pf::kSummaryList, list);
  }
  return list;
}

// The mode of the service the ticket's choice names (1 collects every
// message whatever the rules); 0 when it names none.
uint32_t ServiceModeOf(RAMReference self) {
  const RAMReference choice = ReadReferenceField(self, transfer_ticket_fields::kServiceChoice);
  if (!Exists(choice)) return 0;
  const RAMReference service = RAMReference(Ask(choice, operation_Service));
  // The mode is asked only of a service of the Internet mail class, since another object need not
  // answer operation_Mode.
  return Exists(service) && Object_Implements(service, kInternetMailServiceClass) ? Ask(service, operation_Mode) : 0;
}

// Works on a copy of the summary. The image's items are replaced only after the connection work
// has returned, so a failure thrown out of it leaves them as they were.
void POPTransferTicket_ProcessTransfer(RAMReference self) {
  const bool onlyUpdateSummary = ReadBitField(self, POP_TICKET_ONLY_UPDATE_SUMMARY) != 0;
  const RAMReference list = SummaryListOf(self);
  internet_mail::SummaryList summary;
  summary.latestUpdateDate = int32_t(ReadWordField(list, summary_list_fields::kLatestUpdateDate));
  summary.latestUpdateTime = ReadWordField(list, summary_list_fields::kLatestUpdateTime);
  // Positions in the image's list count from 1, unlike those in summary.items.
  for (uint32_t i = 1, n = list_support::CountOf(list); i <= n; ++i)
    summary.items.push_back(HostItem(list_support::AtOf(list, i)));
  internet_mail::InBoxDelivery delivery(self);
  const uint32_t mode = ServiceModeOf(self);
  InternetMailTransferTicket_OnConnection(
      self,
      [&](internet_mail::InternetMailTransferTicket& base) {
        // The cast tests nothing: it relies on the connection of a ticket of this class being a
        // POPTransferTicket.
        auto& ticket = static_cast<internet_mail::POPTransferTicket&>(base);
        ticket.SetOnlyUpdateSummary(onlyUpdateSummary);
        ticket.SetRules(mode, internet_mail::MailRules{});
        ticket.ProcessTransfer(summary);
        // The goodbye is a step of its own, after this one: what it lets
        // the server delete is made permanent here.
        if (ticket.DeleteSent()) delivery.CommitInBox();
      },
      &delivery);
  // The list holds the server's messages in its order, as the refresh
  // left them.
  while (list_support::CountOf(list) != 0) {
    const RAMReference item = list_support::AtOf(list, 1);
    // Taken out of the list before it is destroyed, so that the list does not refer to an object
    // that is gone; the next item then stands at position 1.
    Ask(list, kRemoveOperation, Arguments(item.Value()));
    if (Exists(item)) Object_Destroy(item);
  }
  for (const internet_mail::SummaryListItem& host : summary.items)
    Ask(list, kAddLastOperation, Arguments(NewImageItem(list, host).Value()));
  TransferTicket_SetTransferDone(self, true);
  if (Exists(iPostOffice)) PostOffice_ProcessTransfers(iPostOffice);
}

constexpr NamedMethod kMethods[] = {
    {operation_ProcessTransfer.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       POPTransferTicket_ProcessTransfer(Ref(s));
       return 0;
     },
     "POPTransferTicket_ProcessTransfer"},
    {operation_LogIn.Value(), InternetMailTransferTicket_LogInRoutine, "POPTransferTicket_LogIn"},
    {operation_Quit.Value(), InternetMailTransferTicket_QuitRoutine, "POPTransferTicket_Quit"},
    {operation_AccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), pf::kAccountName).Value(); },
     "POPTransferTicket_AccountName"},
    {operation_SetAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), pf::kAccountName, Ref(a.words[0]));
       return 0;
     },
     "POPTransferTicket_SetAccountName"},
    {operation_Password.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), pf::kPassword).Value(); },
     "POPTransferTicket_Password"},
    {operation_SetPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), pf::kPassword, Ref(a.words[0]));
       return 0;
     },
     "POPTransferTicket_SetPassword"},
    {operation_PromptForPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), POP_TICKET_PROMPT_FOR_PASSWORD);
     },
     "POPTransferTicket_PromptForPassword"},
    {operation_SetPromptForPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument counts: 1 sets the bit, while 0 and 0x100 clear it.
       WriteBitField(Ref(s), POP_TICKET_PROMPT_FOR_PASSWORD, uint8_t(a.words[0]) != 0);
       return 0;
     },
     "POPTransferTicket_SetPromptForPassword"},
};
// Numbered from the same first number and table that the install routine uses, so the entries and
// the routines stay in step.
constexpr auto kEntries = MethodEntries(kMethods, kPOPTransferTicketFirst);

}  // namespace

std::span<const SystemMethod> POPTransferTicketOperations() { return kEntries; }
void InstallPOPTransferTicketRoutines() { InstallMethods(kMethods, kPOPTransferTicketFirst); }
