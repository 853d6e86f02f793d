// The mailbox summary's items and lists and the POP3 response stream as the
// linked image binds them: objects of the image's classes, reached through
// dispatch, their natives entered at the boot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/InternetMail/InternetMailService.h"
#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SummaryList.h"
#include "Applications/InternetMail/SummaryListItem.h"
#include "Applications/InternetMail/SummaryListView.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

// Cuts each 16-bit unit down to one char, so only plain ASCII text survives unchanged. The strings
// written out in these tests are ASCII, so comparing the narrowed forms loses nothing.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
// Used only in failure messages. CR and LF are spelled out so that a wire prints on one line, and
// the limit of 60 counts the escaped characters. The long padded responses therefore all print as
// sixty p's and three dots.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return out.size() > 60 ? out.substr(0, 60) + "..." : out;
}

class LinkedImageSummaryTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can rely on a fully
  // booted system and on its globals, such as the screen and the post office, without checking the
  // stage again.
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  // A new fixture object is built for each test, so each starts with its own world, constructed
  // before SetUp powers the device on.
  SimulatorWorld world;

  // The result is cut to 32 bits. Where an operation yields only a byte or a halfword the callers
  // mask it with 0xFF or 0xFFFF, so the upper bits don't matter. Operations that take two or more
  // arguments go straight to ObjectMethod. A getter called through here is passed a zero argument.
  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a)));
  }
  // Makes a new text object at each call by widening the chars one by one, which is right for
  // ASCII only.
  static RAMReference Text(const char* characters) {
    const std::string narrow(characters);
    return NewTextOfCharacters(std::u16string(narrow.begin(), narrow.end()));
  }
  // A nil reference reads as "(nil)" and an empty text object as "", so an expectation can tell
  // the two apart.
  static std::string TextOf(uint32_t text) { return text == 0 ? "(nil)" : Narrow(TextCharacters(RAMReference(text))); }
};

TEST_F(LinkedImageSummaryTest, AnItemKeepsItsNumbersAndMarksInItsFieldsAndItsStringsOnTheirLines) {
  const RAMReference item = Object_NewTransient(kSummaryListItemClass, 0);
  // The item is itself a text, which is why its characters can be read directly further down.
  ASSERT_TRUE(Object_Implements(item, kTextClass));
  // A new item has no date, no time and no number in this connection.
  EXPECT_EQ(Send(item, operation_ItemDate), 0x7FFFFFFFu);
  // No time is all ones and not 0, because 0 is a time that an item can really hold, as one does
  // in the sorting test.
  EXPECT_EQ(Send(item, operation_ItemTime), 0xFFFFFFFFu);
  EXPECT_EQ(Send(item, operation_ItemNumber), 0u);
  EXPECT_EQ(Send(item, operation_UniquePOPID), 0u);

  Send(item, operation_SetItemSize, 123456);
  Send(item, operation_SetItemDate, 36500);
  Send(item, operation_SetItemTime, 754);
  // 65535 is the largest value a halfword holds. The check masks the result to 16 bits, so it
  // passes whether the getter extends the halfword with zeros or with its sign.
  Send(item, operation_SetItemNumber, 65535);
  EXPECT_EQ(Send(item, operation_ItemSize), 123456u);
  EXPECT_EQ(Send(item, operation_ItemDate), 36500u);
  EXPECT_EQ(Send(item, operation_ItemTime), 754u);
  EXPECT_EQ(Send(item, operation_ItemNumber) & 0xFFFF, 65535u);

  // The three marks are three bits of one byte: each is set and read
  // alone.
  const OperationNumber getters[] = {operation_WasRead, operation_ShouldCollect, operation_ShouldDelete};
  const OperationNumber setters[] = {operation_SetWasRead, operation_SetShouldCollect, operation_SetShouldDelete};
  // Each round writes all three marks and then reads all three. With set = 1 the setters get 0, 1,
  // 0 and the getters must give 0, 1, 0. With set = 0 the two zeros are written after the one, so
  // a setter that replaced the whole byte would wipe the first mark.
  for (int set = 0; set < 3; ++set) {
    for (int i = 0; i < 3; ++i) Send(item, setters[i], i == set);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Send(item, getters[i]) & 0xFF, i == set ? 1u : 0u) << set << " " << i;
  }
  // The marks share the item's fixed part with the size, so the nine mark writes above must leave
  // the size as it was.
  EXPECT_EQ(Send(item, operation_ItemSize), 123456u);

  // The strings go on lines 1, 2, 4, 6 and 7 of the item's own text,
  // whatever order they are set in.
  Send(item, operation_SetItemSenderAddress, Text("ann@mail.test").Value());
  Send(item, operation_SetItemSubject, Text("Lunch").Value());
  Send(item, operation_SetUniqueMessageID, Text("<1@mail.test>").Value());
  Send(item, operation_SetUniquePOPID, Text("UID-7").Value());
  Send(item, operation_SetItemSender, Text("Ann Smith").Value());
  EXPECT_EQ(Narrow(TextCharacters(item)), "<1@mail.test>\nAnn Smith\n\nLunch\n\nUID-7\nann@mail.test");
  EXPECT_EQ(TextOf(Send(item, operation_ItemSender)), "Ann Smith");
  EXPECT_EQ(TextOf(Send(item, operation_ItemSubject)), "Lunch");
  EXPECT_EQ(TextOf(Send(item, operation_UniqueMessageID)), "<1@mail.test>");
  EXPECT_EQ(TextOf(Send(item, operation_UniquePOPID)), "UID-7");
  EXPECT_EQ(TextOf(Send(item, operation_ItemSenderAddress)), "ann@mail.test");

  // A subject with a line feed stays on its line (it would otherwise push
  // the identifier and the address down a line); an empty one clears it.
  Send(item, operation_SetItemSubject, Text("two\nlines").Value());
  // The line feed is stored as a space, so the subject still takes up one line and the two strings
  // behind it are found where they were.
  EXPECT_EQ(TextOf(Send(item, operation_ItemSubject)), "two lines");
  EXPECT_EQ(TextOf(Send(item, operation_UniquePOPID)), "UID-7");
  EXPECT_EQ(TextOf(Send(item, operation_ItemSenderAddress)), "ann@mail.test");
  Send(item, operation_SetItemSubject, 0);
  EXPECT_EQ(Send(item, operation_ItemSubject), 0u);
  EXPECT_EQ(TextOf(Send(item, operation_UniquePOPID)), "UID-7");
}

// The item's fixed part as the image lays it out, byte by byte: the date,
// the time and the size as big-endian words, the number a halfword, then the
// read, collect and delete bits from the top of one byte.
TEST_F(LinkedImageSummaryTest, AnItemsFieldsLieWhereTheTableOfItsFieldsPutsThem) {
  const RAMReference item = Object_NewTransient(kSummaryListItemClass, 0);
  Send(item, operation_SetItemDate, 0x01020304);
  Send(item, operation_SetItemTime, 0x05060708);
  Send(item, operation_SetItemSize, 0x090A0B0C);
  Send(item, operation_SetItemNumber, 0x0D0E);
  Send(item, operation_SetWasRead, 1);
  Send(item, operation_SetShouldDelete, 1);
  // The bytes 01 to 0E all differ, so a swapped or shifted field shows up at its own offset. In
  // the last byte read is 0x80, collect 0x40 and delete 0x20. Read and delete together give 0xA0,
  // which also needs the collect bit of a new item to be clear.
  const uint8_t expected[15] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xA0};
  for (uint32_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(ReadByteField(item, i), expected[i]) << "byte " << i;
  Send(item, operation_SetShouldDelete, 0);
  Send(item, operation_SetShouldCollect, 1);
  // Read was never cleared, so with delete off and collect on the byte is 0x80 + 0x40 = 0xC0.
  EXPECT_EQ(ReadByteField(item, 14), 0xC0u);
}

TEST_F(LinkedImageSummaryTest, ASummaryCountsItsMarkedItemsAndNamesItsSecondarySortKeys) {
  const RAMReference summary = Object_NewTransient(kSummaryListClass, 0);
  ASSERT_TRUE(Object_Implements(summary, kObjectListClass));
  EXPECT_EQ(Send(summary, operation_LatestUpdateDate), 0x7FFFFFFFu);
  Send(summary, operation_SetLatestUpdateDate, 36600);
  Send(summary, operation_SetLatestUpdateTime, 600);
  EXPECT_EQ(Send(summary, operation_LatestUpdateDate), 36600u);
  EXPECT_EQ(Send(summary, operation_LatestUpdateTime), 600u);
  // A sort key is the number of the operation that reads the value from an item, so a column, its
  // sort key and its getter share one number.
  Send(summary, operation_SetSortKey, operation_ItemDate.Value());
  Send(summary, operation_SetReverseOrder, 1);
  EXPECT_EQ(Send(summary, operation_SortKey), operation_ItemDate.Value());
  EXPECT_EQ(Send(summary, operation_ReverseOrder) & 0xFF, 1u);
  // Counting takes the number of a mark's getter, and on an empty list it gives 0.
  EXPECT_EQ(Send(summary, operation_CountActionType, operation_ShouldCollect.Value()), 0u);

  const struct {
    bool read, collect, remove;
  } marks[] = {{true, false, false}, {false, true, true}, {false, true, false}, {true, true, false}};
  // Collect is set in the last three rows, delete in the second only, and read in the first and
  // the last. That gives the counts 3, 1 and 2 below, so a count taken from the wrong mark can't
  // match by chance.
  for (const auto& m : marks) {
    const RAMReference item = Object_NewTransient(kSummaryListItemClass, 0);
    Send(item, operation_SetWasRead, m.read);
    Send(item, operation_SetShouldCollect, m.collect);
    Send(item, operation_SetShouldDelete, m.remove);
    Send(summary, operation_AddTo, item.Value());
  }
  EXPECT_EQ(Send(summary, operation_Count), 4u);
  EXPECT_EQ(Send(summary, operation_CountActionType, operation_ShouldCollect.Value()), 3u);
  EXPECT_EQ(Send(summary, operation_CountActionType, operation_ShouldDelete.Value()), 1u);
  EXPECT_EQ(Send(summary, operation_CountActionType, operation_WasRead.Value()), 2u);

  const RAMReference keys = Object_NewTransient(kOperationNumberListClass, 0);
  // The caller supplies an empty list and the summary fills it, so the answer is read from keys
  // and not from the call's result.
  Send(summary, operation_SecondarySortKeys, keys.Value());
  std::vector<uint32_t> got;
  const uint32_t count = Send(keys, operation_Count);
  // List positions start at 1, and operation numbers are compared as 16-bit values.
  for (uint32_t i = 1; i <= count; ++i) got.push_back(Send(keys, operation_OperationNumberAt, i) & 0xFFFF);
  // The order matters as well as the contents: the keys are tried in turn when the chosen key
  // leaves two items equal, so the sender decides first.
  const std::vector<uint32_t> expected = {operation_ItemSender.Value(), operation_ItemSubject.Value(),
                                          operation_ItemSize.Value(), operation_ItemDate.Value(),
                                          operation_TinyImage.Value()};
  EXPECT_EQ(got, expected);
}

TEST_F(LinkedImageSummaryTest, ASummarySortsByEachColumnWithNewerLargerMarkedAndUnreadItemsFirst) {
  // Needed before any sorting by sender: "Ann Smith" has to sort under Smith, and the formatter is
  // what supplies that form. Size and mark ties fall back on the sender too, so most of the orders
  // below depend on it.
  ASSERT_FALSE(iDefaultNameFormatter.IsNil()) << "senders sort by their sort names";
  const RAMReference summary = Object_NewTransient(kSummaryListClass, 0);
  // The values are picked to make ties. Lunch and Agenda share a date and differ in time, Lunch
  // and Minutes share a size, and each mark is set on two of the four items.
  const struct {
    const char *subject, *sender;
    uint32_t date, time, size;
    bool read, collect, remove;
  } items[] = {
      {"Lunch", "Ann Smith", 36500, 100, 300, true, false, false},
      {"Agenda", "Bob Adams", 36500, 900, 100, false, true, false},
      {"Zoo", "Cy Brown", 36400, 0, 500, false, true, true},
      // No Date field.
      {"Minutes", "Dee Jones", 0x7FFFFFFF, 0xFFFFFFFF, 300, true, false, true},
  };
  for (const auto& i : items) {
    const RAMReference item = Object_NewTransient(kSummaryListItemClass, 0);
    Send(item, operation_SetItemSubject, Text(i.subject).Value());
    Send(item, operation_SetItemSender, Text(i.sender).Value());
    Send(item, operation_SetItemDate, i.date);
    Send(item, operation_SetItemTime, i.time);
    Send(item, operation_SetItemSize, i.size);
    Send(item, operation_SetWasRead, i.read);
    Send(item, operation_SetShouldCollect, i.collect);
    Send(item, operation_SetShouldDelete, i.remove);
    Send(summary, operation_AddTo, item.Value());
  }
  // The order as the first letters of the subjects.
  const auto order = [&] {
    // One letter for each item is enough because the four subjects start with different letters.
    std::string letters;
    for (uint32_t i = 1, n = Send(summary, operation_Count); i <= n; ++i)
      letters += TextOf(Send(RAMReference(Send(summary, operation_At, i)), operation_ItemSubject))[0];
    return letters;
  };
  const struct {
    OperationNumber key;
    // Reversing turns round the chosen key only, not the tie-break. By size, 500, 300, 300, 100
    // gives ZMLA, and reversed it gives AMLZ: Minutes (Jones) stays ahead of Lunch (Smith) in
    // both. Turning the whole list round would have given ALMZ.
    bool reverse;
    const char* order;
  } cases[] = {
      {operation_ItemSubject, false, "ALMZ"},
      // Adams, Brown, Jones, Smith.
      {operation_ItemSender, false, "AZML"},
      // Newest first; a message without a date counts as the newest.
      {operation_ItemDate, false, "MALZ"},
      // Equal sizes go by the sender, the first secondary key.
      {operation_ItemSize, false, "ZMLA"},
      {operation_ItemSize, true, "AMLZ"},
      {operation_ShouldCollect, false, "AZML"},
      {operation_ShouldDelete, false, "ZMAL"},
      // The status column: unread first.
      {operation_TinyImage, false, "AZML"},
  };
  // Each case sorts the list as the case before left it, so the result has to come from the keys
  // and not from the order in which the items were added.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    Send(summary, operation_SetSortKey, c.key.Value());
    Send(summary, operation_SetReverseOrder, c.reverse);
    Send(summary, operation_MakeSorted);
    EXPECT_EQ(order(), c.order);
  }
  // The same item compares equal, and a missing one comes first.
  const RAMReference first = RAMReference(Send(summary, operation_At, 1));
  const auto compare = [&](RAMReference a, RAMReference b) {
    // The two positions, 1 and 2, come before the items themselves. The answer is a signed
    // halfword, so it is cut to 16 bits before its sign is read: 0xFFFF becomes -1.
    return int16_t(uint16_t(ObjectMethod(summary.Value(), operation_CompareItems, Arguments(1u, 2u, a.Value(), b.Value()))));
  };
  EXPECT_EQ(compare(first, first), 0);
  EXPECT_EQ(compare(nilObject, first), -1);
  EXPECT_EQ(compare(first, nilObject), 1);
}

// A response read through the image's stream over a line reader of a
// memory stream: the body the stream gives and the bytes the line reader
// still holds after it.
struct ReadResponse {
  // What is missing from rest shows how far the stream read ahead: a byte taken beyond the dot
  // line would be lost to whoever uses the connection next.
  std::string body, rest;
  uint32_t state = 0;
};
// Builds a chain of three: the response stream reads from the line reader, which reads from the
// memory stream holding the wire bytes. The memory is opened once to be filled and again to be
// read from its start.
ReadResponse ReadThroughImage(const std::string& wire, uint32_t readSize) {
  const RAMReference memory = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(memory, 0, true);
  MemoryStream_Write(memory, reinterpret_cast<const uint8_t*>(wire.data()), uint32_t(wire.size()));
  MemoryStream_Open(memory, 0, false);
  const RAMReference lineReader = Object_NewTransient(kStreamReaderClass, 0);
  Reader_OpenReader(lineReader);
  ObjectMethod(lineReader.Value(), kStreamSetTargetOperation, Arguments(memory.Value()));
  const RAMReference stream = Object_NewTransient(kPOPMessageStreamClass, 0);
  Reader_OpenReader(stream);
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(lineReader.Value()));
  ReadResponse read;
  std::vector<uint8_t> piece(readSize);
  // A read may return fewer bytes than asked for, so only the first n are kept. The first read
  // that returns 0 ends the body, whether the dot line or the end of the data caused it.
  for (uint32_t n; (n = uint32_t(ObjectMethod(stream.Value(), kGetBytesOperation,
                                              Arguments(HostWord(piece.data()), readSize)))) != 0;)
    read.body.append(piece.begin(), piece.begin() + n);
  read.state = POPMessageStream_ScannerState(stream);
  // The line reader is now read directly, without the response stream, so what follows the dot
  // line arrives with its dots untouched.
  uint8_t byte;
  while (Reader_GetBytes(lineReader, &byte, 1) == 1) read.rest.push_back(char(byte));
  return read;
}

TEST_F(LinkedImageSummaryTest, TheResponseStreamUndoesDotStuffingAndEndsAtTheDotLineWithoutReadingPastIt) {
  // With zero to seven more characters and CR LF the line is 238 to 245 bytes long, so the dot
  // line behind it starts at each of those eight offsets in turn.
  const std::string pad(236, 'p');
  struct Case {
    std::string wire, body, rest;
  };
  // A dot at the start of a line is dropped, and it ends the response only if CR LF follows at
  // once. So "..b" gives ".b" and ".z" gives "z", while a dot, a CR and a b give the CR and the b.
  // The dot inside "x.y" is left alone.
  std::vector<Case> cases = {
      {"a\r\n..b\r\n.\r\n+OK next\r\n", "a\r\n.b\r\n", "+OK next\r\n"},
      {".\r\nafter", "", "after"},
      {"..\r\n.\r\n", ".\r\n", ""},
      {"x.y\r\n.z\r\n.\r\n", "x.y\r\nz\r\n", ""},
      {"a\r\n.\rb\r\n.\r\n", "a\r\n\rb\r\n", ""},
      {"a\r\n\r\n.\r\n", "a\r\n\r\n", ""},
      // The connection ended without the terminating line.
      {"cut\r\n", "cut\r\n", ""},
  };
  // The terminator split between two fills of the line reader, at every
  // place.
  for (size_t extra = 0; extra < 8; ++extra) {
    const std::string line = pad + std::string(extra, 'q') + "\r\n";
    cases.push_back({line + ".\r\nrest", line, "rest"});
  }
  for (const Case& c : cases) {
    // The longest wire is 252 bytes, so 512 asks for more than the whole response at once.
    // Single-byte reads make the stream remember between calls where it stands in a line.
    for (uint32_t readSize : {512u, 1u}) {
      const ReadResponse read = ReadThroughImage(c.wire, readSize);
      EXPECT_EQ(read.body, c.body) << Printable(c.wire) << " in reads of " << readSize;
      EXPECT_EQ(read.rest, c.rest) << Printable(c.wire);
    }
  }
  // The body alone can't show why reading stopped, since a connection that breaks off also ends in
  // a read of 0 bytes. The scanner's state tells that the dot line was met.
  EXPECT_EQ(ReadThroughImage("a\r\n.\r\n", 512).state, uint32_t(internet_mail::kPOPResponseEnded));
}

}  // namespace

namespace {

// A reference can be non-nil after its object has been destroyed, so the object itself is looked
// up as well. The checks that an old summary is gone rely on this.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

TEST_F(LinkedImageSummaryTest, TheReportViewKeepsOneSummaryForEachPOPServiceOfferedAndPutsARefreshedOneInItsPlace) {
  namespace cf = internet_service_choice_fields;
  namespace sf = internet_service_info_fields;
  namespace lf = summary_list_fields;
  // One provider with two POP mailboxes, a choice for each.
  iInternetProviders = Object_NewTransient(kInternetProviderListClass, kNoInitParameters);
  const RAMReference provider = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  ObjectMethod(iInternetProviders.Value(), operation_AddLast, Arguments(provider.Value()));
  // This is the provider's own list. Adding an info to it offers a mailbox, and removing one later
  // withdraws it.
  const RAMReference infos = RAMReference(Send(provider, operation_ServiceInfoList));
  ASSERT_TRUE(Exists(infos));
  // The list and the choice refer to the same info object. 110 is the well-known POP3 port.
  const auto choiceOf = [&](const char* host) {
    const RAMReference info = Object_NewTransient(kInternetServiceInfoClass, kNoInitParameters);
    WriteWordField(info, sf::kServiceType, 110);
    WriteWordField(info, sf::kHostPort, 110);
    WriteReferenceField(info, sf::kHostName, Text(host));
    ObjectMethod(infos.Value(), operation_AddLast, Arguments(info.Value()));
    const RAMReference choice = Object_NewTransient(kInternetServiceChoiceClass, kNoInitParameters);
    WriteReferenceField(choice, cf::kInternetProviderName, Text("Fjord Net"));
    WriteReferenceField(choice, cf::kInternetServiceInfo, info);
    return choice;
  };
  // The declarators are evaluated from left to right, so a.test is the first entry of the
  // provider's list and b.test the second. The removal at position 2 near the end depends on that.
  const RAMReference a = choiceOf("a.test"), b = choiceOf("b.test");
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference view = Object_NewTransient(kSummaryListViewClass, HostWord(&parameters));
  ASSERT_TRUE(Object_Implements(view, ClassNumber(ListView_)));
  const auto find = [&](RAMReference choice, bool update) {
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_FindSummaryList,
                                              Arguments(choice.Value(), uint32_t(update)))));
  };
  // The field is read afresh at each use, so the checks see the view's current list.
  const auto summaries = [&] { return ReadReferenceField(view, summary_list_view_fields::kSummaries); };
  const auto choiceHost = [&](RAMReference summary) {
    const RAMReference choice = ReadReferenceField(summary, lf::kServiceChoice);
    return Exists(choice) ? TextOf(ReadReferenceField(ReadReferenceField(choice, cf::kInternetServiceInfo),
                                                      sf::kHostName).Value())
                          : std::string("(nil)");
  };

  // A service seen first gets a new, never refreshed summary with its own
  // copy of the choice; asked again, the same summary.
  const RAMReference first = find(a, false);
  ASSERT_TRUE(Exists(first));
  EXPECT_EQ(Object_ClassNumberOfObject(first), kSummaryListClass);
  EXPECT_EQ(Send(first, operation_LatestUpdateDate), 0x7FFFFFFFu);
  // The summary holds a copy of the choice, so comparing references would not find it again. The
  // next look-up with the same choice must still arrive at this summary.
  EXPECT_NE(ReadReferenceField(first, lf::kServiceChoice), a);
  EXPECT_EQ(choiceHost(first), "a.test");
  EXPECT_EQ(find(a, false), first);
  const RAMReference second = find(b, false);
  EXPECT_NE(second, first);
  EXPECT_EQ(choiceHost(second), "b.test");
  EXPECT_EQ(Send(summaries(), operation_Count), 2u);

  // A refreshed summary takes the old one's place, sort key and order,
  // dated now; the old one goes and the view shows the new one.
  Send(first, operation_SetSortKey, operation_ItemDate.Value());
  Send(first, operation_SetReverseOrder, 1);
  const RAMReference fresh = Object_NewTransient(kSummaryListClass, kNoInitParameters);
  const int32_t today = LocalDate();
  // Shown before its first refresh, a summary tells no time.
  Send(view, operation_SetList, first.Value());
  EXPECT_EQ(Send(view, operation_LastUpdated), 0u);
  // Today's message shows its time, an older one its date, one without a
  // date nothing; sizes in K.
  struct Row {
    int32_t date;
    uint32_t time, size;
    // The expected dates and times come from the system's own formatters, so only the choice
    // between time, date and nothing is tested. For the sizes, 2048 / 1024 is 2, while 100 / 1024
    // is just under 0.1 and shows as "<0.1 KB". An empty message shows a plain 0.
    std::string when, size_;
  } rows[] = {
      {today, 600, 2048, TextOf(TimeAsTextWithFormat(600, 0x100).Value()), "2 KB"},
      {today - 40, 600, 100, TextOf(DateAsTextWithFormat(today - 40, 4).Value()), "<0.1 KB"},
      {0x7FFFFFFF, 0xFFFFFFFF, 0, "(nil)", "0 KB"},
  };
  for (const Row& row : rows) {
    const RAMReference item = Object_NewTransient(kSummaryListItemClass, 0);
    Send(item, operation_SetItemDate, uint32_t(row.date));
    Send(item, operation_SetItemTime, row.time);
    Send(item, operation_SetItemSize, row.size);
    ObjectMethod(fresh.Value(), operation_AddLast, Arguments(item.Value()));
  }
  ObjectMethod(view.Value(), operation_ReplaceSummaryList, Arguments(a.Value(), fresh.Value()));
  // Two columns are enough here. Column and row numbers start at 1, and CellValue takes the column
  // first.
  ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(2u));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, operation_ItemDate.Value()));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(2u, operation_ItemSize.Value()));
  // The rows are expected in the order the items were added, although the new summary has taken
  // over a reversed sort by date: taking over a key does not sort the items.
  for (uint32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(TextOf(uint32_t(ObjectMethod(view.Value(), operation_CellValue, Arguments(1u, r)))), rows[r - 1].when) << r;
    EXPECT_EQ(TextOf(uint32_t(ObjectMethod(view.Value(), operation_CellValue, Arguments(2u, r)))), rows[r - 1].size_)
        << r;
  }
  EXPECT_EQ(TextOf(Send(view, operation_LastUpdated)),
            "3 messages as of " + TextOf(TimeAsTextWithFormat(Send(fresh, operation_LatestUpdateTime), 0x100).Value()));
  // The old summary must be destroyed and not merely dropped from the list. The new one stands at
  // position 1, with b.test's summary still behind it.
  EXPECT_FALSE(Exists(first));
  EXPECT_EQ(Send(summaries(), operation_Count), 2u);
  EXPECT_EQ(RAMReference(Send(summaries(), operation_At, 1)), fresh);
  EXPECT_EQ(RAMReference(Send(summaries(), operation_At, 2)), second);
  EXPECT_EQ(int32_t(Send(fresh, operation_LatestUpdateDate)), today);
  EXPECT_EQ(Send(fresh, operation_SortKey), operation_ItemDate.Value());
  EXPECT_EQ(Send(fresh, operation_ReverseOrder) & 0xFF, 1u);
  EXPECT_EQ(RAMReference(Send(view, operation_List)), fresh);

  // A mailbox the provider no longer offers loses its summary at the next
  // look-up; the other's stays.
  Send(infos, operation_RemoveAt, 2);
  // The look-up itself clears out summaries whose mailbox is gone, so it has to run before the two
  // checks below it. Asking for a.test is enough to remove b.test's.
  EXPECT_EQ(find(a, false), fresh);
  EXPECT_FALSE(Exists(second));
  EXPECT_EQ(Send(summaries(), operation_Count), 1u);
  // Lets go of the provider list that this test installed in the system's global.
  iInternetProviders = nilObject;
}

namespace {

// A report view on the screen showing a summary of three unmarked items,
// the summary belonging to a POP service of the Internet mail service.
struct ReportOnScreen {
  RAMReference view, summary, service, choice;
  // Links the summary to its choice by hand, without the view's look-up, and gives it to the view
  // last, when its three items are in place.
  ReportOnScreen() {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    view = Object_NewTransient(kSummaryListViewClass, HostWord(&parameters));
    // The width is greater than the last column's edge, 0x1B200, so the Delete column has room for
    // a touch.
    Viewable_SetContentSize(view, {0x1E000, 0x6000});
    service = Object_NewTransient(kInternetMailServiceClass, kNoInitParameters);
    choice = Object_NewTransient(kInternetServiceChoiceClass, kNoInitParameters);
    WriteReferenceField(choice, internet_service_choice_fields::kInternetProviderName,
                        NewTextOfCharacters(u"Fjord Net"));
    // Ties the report to a service object, which is what a transfer ticket is matched against when
    // marks or updates are refused.
    ObjectMethod(choice.Value(), operation_SetService, Arguments(service.Value()));
    summary = Object_NewTransient(kSummaryListClass, kNoInitParameters);
    WriteReferenceField(summary, summary_list_fields::kServiceChoice, choice);
    for (int i = 0; i < 3; ++i)
      ObjectMethod(summary.Value(), operation_AddLast,
                   Arguments(Object_NewTransient(kSummaryListItemClass, kNoInitParameters).Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(summary.Value()));
  }
  // The marks of the items, "c" for collect and "d" for delete, "-" for
  // neither, one a row.
  std::string Marks() const {
    // An item with both marks reads "cd", so a summary may give "cd c -".
    std::string marks;
    for (uint32_t i = 1; i <= 3; ++i) {
      const RAMReference item(uint32_t(ObjectMethod(summary.Value(), operation_At, Arguments(i))));
      const bool collect = (ObjectMethod(item.Value(), operation_ShouldCollect) & 0xFF) != 0;
      const bool remove = (ObjectMethod(item.Value(), operation_ShouldDelete) & 0xFF) != 0;
      marks += std::string(i > 1 ? " " : "") + (collect ? "c" : "") + (remove ? "d" : "") + (collect || remove ? "" : "-");
    }
    return marks;
  }
  // The cell's bounds are asked for at each tap and the touch lands in its centre. The assertion
  // leaves only this helper when it fails, so the caller still goes on to compare the marks.
  void Tap(uint32_t column, uint32_t row, bool option) const {
    Box cell{};
    ASSERT_TRUE(GridView_CellBounds(view, column, row, &cell, false)) << column << "," << row;
    Viewable_TapHere(view, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, option);
  }
};

}  // namespace

TEST_F(LinkedImageSummaryTest, TheReportsColumnsStandAtTheirEdgesUnderTheirTitles) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference view = Object_NewTransient(kSummaryListViewClass, HostWord(&parameters));
  const struct {
    OperationNumber key;
    uint32_t edge, flags;
    // The first column's title must be an empty text object: a nil title would read as "(nil)" and
    // fail.
    const char* title;
  } columns[] = {
      {operation_TinyImage, 0x400, 0, ""},       {operation_ItemSender, 0x2A00, 0, "From"},
      {operation_ItemSubject, 0x9B00, 0, "About"},     {operation_ItemDate, 0x10E00, 0, "When"},
      {operation_ItemSize, 0x15400, 0x20, "Size"},     {operation_ShouldCollect, 0x17A00, 0, "Collect"},
      {operation_ShouldDelete, 0x1B200, 0, "Delete"},
  };
  // Stops the test if the count is off, as the loop below pairs the view's columns with this table
  // by position.
  ASSERT_EQ(Send(view, operation_ColumnCount), uint32_t(std::size(columns)));
  for (uint32_t i = 1; i <= std::size(columns); ++i) {
    SCOPED_TRACE(i);
    const auto& c = columns[i - 1];
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_ColumnKey, Arguments(i))) & 0xFFFF, c.key.Value());
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_ColumnOffset, Arguments(i))), c.edge);
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_ColumnFlags, Arguments(i))), c.flags);
    EXPECT_EQ(TextOf(uint32_t(ObjectMethod(view.Value(), operation_ColumnTitle, Arguments(i)))), c.title);
  }
}

TEST_F(LinkedImageSummaryTest, ATouchInACellFlipsThatRowsMarkAndAnOptionTouchEveryRows) {
  const ReportOnScreen report;
  // The steps build on each other: each starts from the marks the one before left. Columns 6 and 7
  // are Collect and Delete.
  const struct {
    const char* what;
    uint32_t column, row;
    // An option touch gives every row the opposite of the touched row's mark. From "d - -", row 1
    // is not collected, so all become collected: "cd c c". Row 1 is marked for deletion, so that
    // mark is then cleared everywhere, leaving "c c c".
    bool option;
    const char* marks;
  } steps[] = {
      {"Collect of row 2", 6, 2, false, "- c -"},
      {"Collect of row 2 again", 6, 2, false, "- - -"},
      {"Delete of row 1", 7, 1, false, "d - -"},
      // Any column but Delete changes the collect mark.
      {"From of row 3", 2, 3, false, "d - c"},
      {"Size of row 3", 5, 3, false, "d - -"},
      // The touched row's mark decides the new one, for every row.
      {"option Collect of row 1", 6, 1, true, "cd c c"},
      {"option Delete of row 1", 7, 1, true, "c c c"},
      {"option Collect of row 2", 6, 2, true, "- - -"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    report.Tap(step.column, step.row, step.option);
    EXPECT_EQ(report.Marks(), step.marks);
  }
}

TEST_F(LinkedImageSummaryTest, WhileItsServiceTransfersTheReportKeepsItsMarksAndAsksForNoUpdate) {
  const ReportOnScreen report;
  const RAMReference inProgress = ReadReferenceField(iPostOffice, post_office_fields::kTransfersInProgress);
  ASSERT_TRUE(Exists(inProgress));
  // Counts the waiting POP tickets that ask only for a summary. The class is tested first, so that
  // other kinds of ticket are not asked an operation of this one. A queue that does not exist
  // counts as empty.
  const auto queuedReports = [&] {
    uint32_t count = 0;
    for (uint32_t i = 1, n = Exists(iTransferOutQueue) ? Send(iTransferOutQueue, operation_Count) : 0; i <= n; ++i) {
      const RAMReference ticket(Send(iTransferOutQueue, operation_At, i));
      if (Object_Implements(ticket, kPOPTransferTicketClass) &&
          (ObjectMethod(ticket.Value(), operation_OnlyUpdateSummary) & 0xFF) != 0)
        ++count;
    }
    return count;
  };
  // Each ticket gets a choice of its own, so it has only the service object in common with the
  // report. The match has to be made by service, not by choice.
  const auto ticketOf = [&](RAMReference service) {
    const RAMReference choice = Object_NewTransient(kServiceChoiceClass, kNoInitParameters);
    ObjectMethod(choice.Value(), operation_SetService, Arguments(service.Value()));
    const RAMReference ticket = Object_NewTransient(kPOPTransferTicketClass, kNoInitParameters);
    WriteReferenceField(ticket, transfer_ticket_fields::kServiceChoice, choice);
    return ticket;
  };
  // A transfer of another service: the report's update waits in the queue
  // behind it.
  const RAMReference other = ticketOf(Object_NewTransient(kInternetMailServiceClass, kNoInitParameters));
  ObjectMethod(inProgress.Value(), operation_AddLast, Arguments(other.Value()));
  // The queue is measured against this count, so tickets already waiting do not matter.
  const uint32_t before = queuedReports();
  ObjectMethod(report.view.Value(), operation_UpdateSummary);
  EXPECT_EQ(queuedReports(), before + 1);
  report.Tap(6, 1, false);
  EXPECT_EQ(report.Marks(), "c - -");
  // A transfer of the report's own service: neither marks nor updates.
  const RAMReference own = ticketOf(report.service);
  // The ticket goes in behind the other service's, so the report has to look past the first
  // transfer in progress to find its own.
  ObjectMethod(inProgress.Value(), operation_AddLast, Arguments(own.Value()));
  ObjectMethod(report.view.Value(), operation_UpdateSummary);
  EXPECT_EQ(queuedReports(), before + 1);
  report.Tap(6, 1, false);
  // Had the two touches been accepted, the first would have cleared row 1 and the second marked
  // all three rows for deletion, giving "d d d".
  report.Tap(7, 2, true);
  EXPECT_EQ(report.Marks(), "c - -");
  // Takes both tickets made by hand out of the post office's list again.
  ObjectMethod(inProgress.Value(), operation_Remove, Arguments(own.Value()));
  ObjectMethod(inProgress.Value(), operation_Remove, Arguments(other.Value()));
}
