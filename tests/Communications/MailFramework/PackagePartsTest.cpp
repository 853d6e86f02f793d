// Packages as mail parts: what the encoder claims, the body being the
// frozen package itself (with its changes only when the box for sending
// asks), a package in ROM or changed while it is written stopping the
// transfer after its announcement, the received package arriving in a copy
// of the box for received packages named after it, a package that cannot
// be read giving no box, and the box's placement on the card.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../Underpinnings/FrozenObjects/FrozenPackageWorld.h"
#include "Applications/Storeroom/StorageBoxes.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "LabelWorld.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/Geometry.h"

namespace {

using namespace frozen_package_world;

// What the test classes were asked, in order.
struct Record {
  static inline std::vector<std::string> said;
  static inline uint32_t writes = 0;
  // Number of the write at which the package is changed, counted from 1. Zero turns it off,
  // because the counter is raised before it is compared; failAtWrite works the same way.
  static inline uint32_t changeAtWrite = 0;
  static inline uint32_t failAtWrite = 0;
  static inline RAMReference failure;
  static inline RAMReference changed;
  static inline RAMReference device;
  static inline uint32_t missing = 0;
};

class PackagePartsTest : public FrozenPackageReaderTest {
 protected:
  static constexpr ClassNumber kAnnouncementClass{2052};
  static constexpr ClassNumber kDeviceClass{2053};
  static constexpr ClassNumber kNewItemsClass{2054};
  static constexpr ClassNumber kCardClass{2055};
  static constexpr ClassNumber kCountingStreamClass{2056};
  static constexpr ClassNumber kMailDecoderStandInClass{2057};
  static constexpr CodeWord kCode = SystemCode(24380);

  PackagePartsTest() {
    UseWriter();
    UseSystemMemoryStreams();
    label_world::EnterLabels(world);
    InstallStorageBoxesRoutines();
    // Failures are told apart by identity, so this error and iTransferAborted are separate objects
    // although they share a class and size.
    iSendingROMPackageError = world.classes.World().NewObject(ClassNumber(600), 8);
    iTransferAborted = world.classes.World().NewObject(ClassNumber(600), 8);
    Record::said.clear();
    // Clears what an earlier test left behind. A leftover failAtWrite would make the counting
    // stream fail in a test that expects its writes to succeed.
    Record::writes = Record::changeAtWrite = Record::failAtWrite = 0;
    Record::changed = Record::failure = nilObject;
    using R = NativeCodeTable;
    // Announcements say their own name.
    R::RegisterSystemRoutine(kCode + 0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Record::said.push_back("announce " + Said(RAMReference(uint32_t(s))));
      return 0;
    });
    Define(kAnnouncementClass, {1}, {NativeEntry(kAnnounceOperation.Value(), kCode + 0)}, 1);
    // The number stored in each announcement is its index in the names table of Said, so 1 is
    // recorded as "announce modified" and 4 as "announce memory".
    iMailModifiedWhileEncodingError = Named(kAnnouncementClass, 1);
    iMailSendingROMPackageError = Named(kAnnouncementClass, 2);
    iMailDecodingError = Named(kAnnouncementClass, 3);
    iMailMemoryError = Named(kAnnouncementClass, 4);
    // The device whose volume new items go to, and iNewItemsGoHere leading
    // to it.
    R::RegisterSystemRoutine(kCode + 1, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gRoster.Value();
    });
    // New items are found in three steps: iNewItemsGoHere answers its shadow container, which is
    // this device, and the device answers the roster address. Listed() later shows whether a
    // received package reached that roster.
    Define(kDeviceClass, {1}, {NativeEntry(kVolumeRosterAddressOperation.Value(), kCode + 1)}, 0);
    R::RegisterSystemRoutine(kCode + 2, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return Record::device.Value();
    });
    Define(kNewItemsClass, {1}, {NativeEntry(OperationNumber(operation_ShadowContainer).Value(), kCode + 2)}, 0);
    // May be set after the routines are registered, since they read gRoster and Record::device
    // when they are called and not when they are defined.
    gRoster = world.roster.GetAddress();
    Record::device = world.AddObject(cluster, 8, kDeviceClass);
    iNewItemsGoHere = world.AddObject(cluster, 8, kNewItemsClass);

    // The boxes: the storeroom's accessors, and the view operations the
    // placement uses, recorded.
    R::RegisterSystemRoutine(kCode + 3, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Records whether a container was given, so that being placed on a card and being taken out
      // of a container leave different traces.
      Record::said.push_back(a.words[0] != 0 ? "switch container" : "switch container to nil");
      return 0;
    });
    R::RegisterSystemRoutine(kCode + 4, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The argument word is a host pointer to a Dot and has to be read during the call; the
      // coordinates are copied into the record as text.
      const Dot* at = HostPointer<const Dot*>(a.words[0]);
      Record::said.push_back("origin " + std::to_string(at->h) + "," + std::to_string(at->v));
      return 0;
    });
    // The name a box is given: the package's (which answers nil here).
    R::RegisterSystemRoutine(kCode + 8, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      Record::said.push_back(a.words[0] == 0 ? "name from the package" : "another name");
      return 0;
    });
    std::vector<MethodEntry> box = label_world::EntriesOf(StorageBoxAccessorOperations());
    box.push_back(NativeEntry(kSetNameOperation.Value(), kCode + 8));
    box.push_back(NativeEntry(OperationNumber(operation_SwitchContainer).Value(), kCode + 3));
    box.push_back(NativeEntry(OperationNumber(operation_SetOrigin).Value(), kCode + 4));
    const uint32_t storage = kStorageBoxClass.Value();
    Define(kStorageBoxClass, {1}, box, kBoxWords);
    // The box for sending has one word more than the plain box, for its choice about sending
    // changes. It lists the storage box first in its precedence and so inherits the content
    // accessors.
    Define(kStorageBoxForSendingClass, {storage, 1}, label_world::EntriesOf(StorageBoxForSendingOperations()),
           kBoxWords + 1);
    // Adds no operations of its own. Content, name, container and origin are all answered through
    // the storage box class in its precedence.
    Define(kStorageBoxForReceivingClass, {storage, 1}, {}, kBoxWords);
    Define(kStoreroomPackageAdaptorClass, {1}, label_world::EntriesOf(StoreroomPackageAdaptorAccessorOperations()), 1);
    // The card answers (30, 40) as its next attachment position.
    R::RegisterSystemRoutine(kCode + 5, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *HostPointer<Dot*>(a.words[1]) = {30, 40};
      Record::said.push_back("attachment position");
      return 0;
    });
    Define(kCardClass, {1}, {NativeEntry(OperationNumber(operation_AttachmentPosition).Value(), kCode + 5)}, 0);
    // A stream that counts its writes and commits the package at one of
    // them, as a change during the sending would.
    R::RegisterSystemRoutine(kCode + 6, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Writing a new commit count into the package stands for a commit by someone else while the
      // body is going out. The bytes passed to the stream are ignored; only the number of the call
      // matters.
      if (++Record::writes == Record::changeAtWrite)
        WriteWordField(Record::changed, PersistentClusterFields::commitCountOffset, 99);
      // Comes after the change, so with equal numbers both would happen in one write, the commit
      // first.
      if (Record::writes == Record::failAtWrite) Fail(Record::failure);
      return 0;
    });
    Define(kCountingStreamClass, {1}, {NativeEntry(kStreamWriteOperation.Value(), kCode + 6)}, 0);

    Record::missing = 0;
    R::RegisterSystemRoutine(kCode + 7, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Adds one for a true flag and nothing for a false one. The word is narrowed to a byte
      // first, so higher bits of the argument do not count.
      Record::missing += uint8_t(a.words[0]) != 0;
      return 0;
    });
    Define(kMailDecoderStandInClass, {1},
           {NativeEntry(OperationNumber(operation_SetHasMissingParts).Value(), kCode + 7)}, 0);
    mailDecoder = world.AddObject(cluster, 4, kMailDecoderStandInClass);

    label_world::DefineCoder(world, kPackageEncoderClass, {1}, PackageEncoderOperations(), PartEncoderOperations(), 0);
    label_world::DefineCoder(world, kPackageDecoderClass, {1}, PackageDecoderOperations(), PartDecoderOperations(),
                             package_decoder_fields::kFixedWords);
    // The decoder hands out copies of this box. Its own content has to stay nil, which the test of
    // a received package checks afterwards.
    iPrototypeStorageBoxForReceiving = world.AddObject(cluster, kBoxWords * 4, kStorageBoxForReceivingClass);
  }
  // The globals refer to objects of this test's world, which ends with the fixture. They are set
  // to nil so that the next test does not start with references into a world that is gone.
  ~PackagePartsTest() override {
    label_world::ForgetLabels();
    iTransferAborted = iMailModifiedWhileEncodingError = iMailSendingROMPackageError = nilObject;
    iMailDecodingError = iMailMemoryError = iPrototypeStorageBoxForReceiving = iNewItemsGoHere = nilObject;
    gRoster = kNilAddress;
  }

  // A box's words: the view's (unused here), then the content.
  static constexpr uint32_t kBoxWords = storage_box_fields::kContent / 4 + 1;
  static inline Address gRoster = kNilAddress;

  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::vector<MethodEntry> methods, uint32_t words) {
    label_world::DefineClass(world, number, std::move(precedence), std::move(methods), words);
  }

  // An announcement whose first word tells which it is.
  RAMReference Named(ClassNumber classNumber, uint32_t which) {
    // One word is enough, because the announcement carries nothing but its number.
    const RAMReference object = world.AddObject(cluster, 4, classNumber);
    WriteWordField(object, 0, which);
    return object;
  }
  static std::string Said(RAMReference announcement) {
    // Index 0 and numbers above 4 give "?", so an announcement with an unexpected number shows up
    // as a failed comparison and not as a read beyond the table.
    static const char* names[] = {"?", "modified", "ROM", "decoding", "memory"};
    const uint32_t which = ReadWordField(announcement, 0);
    return which < 5 ? names[which] : "?";
  }

  // Makes a box of the given class with its content set through the real accessor. content may be
  // nil for an empty box; sendChanges has an effect only on the box for sending.
  RAMReference Box(ClassNumber boxClass, RAMReference content, bool sendChanges = false) {
    // One word is allocated beyond kBoxWords whatever the class, so the extra word of the box for
    // sending fits. The loop then zeroes kBoxWords + 1 words, the whole allocation.
    const RAMReference box = world.AddObject(cluster, (kBoxWords + 1) * 4, boxClass);
    for (uint32_t i = 0; i <= kBoxWords; ++i) WriteWordField(box, 4 * i, 0);
    ObjectMethod(box.Value(), operation_SetContent, Arguments(content.Value()));
    if (boxClass == kStorageBoxForSendingClass)
      ObjectMethod(box.Value(), operation_SetShouldSendChanges, Arguments(uint32_t(sendChanges)));
    return box;
  }
  // package may be nil, which gives an adaptor that presents nothing; the encoder has to refuse a
  // box holding such an adaptor.
  RAMReference Adaptor(RAMReference package) {
    const RAMReference adaptor = world.AddObject(cluster, 4, kStoreroomPackageAdaptorClass);
    ObjectMethod(adaptor.Value(), operation_SetAdaptedPackage, Arguments(package.Value()));
    return adaptor;
  }
  // Follows the two steps from box to adaptor to package. The content must already be an adaptor,
  // so callers check that first.
  static RAMReference AdaptedPackage(RAMReference box) {
    const RAMReference adaptor(uint32_t(ObjectMethod(box.Value(), operation_Content)));
    return RAMReference(uint32_t(ObjectMethod(adaptor.Value(), operation_AdaptedPackage)));
  }

  // What the encoder writes into a memory stream of its own.
  Bytes Encoded(RAMReference box) {
    // A new stream for each call keeps one body from running into the next. The bytes are taken
    // from the extra part of the stream's store after encoding.
    const RAMReference stream(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation)));
    MemoryStream_Open(stream, 0, true);
    PackageEncoder_EncodePart(box, stream);
    return ExtraOf(MemoryStream_Store(stream));
  }
  // Calls the flattener directly, without a box or an encoder, to get the bytes that an encoded
  // part is compared with.
  Bytes Frozen(RAMReference package, bool includeChanges) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenPackage(output, package, includeChanges);
    return output.Result();
  }
  RAMReference Decoded(const Bytes& body) {
    const RAMReference decoder = world.AddObject(cluster, 4, kPackageDecoderClass);
    const RAMReference label = NewContentTypeLabel("application", "X-Orvik-Tavel-Package-2.0", nullptr);
    return DecodePart(decoder, MemoryStreamOf(body), label, mailDecoder, cluster);
  }
  // Counts the frozen pair objects in the package, as a sign that its contents arrived and not
  // just an empty cluster.
  static size_t PairsOf(RAMReference package) {
    size_t pairs = 0;
    for (RAMReference object : ObjectsOf(package)) pairs += Object_ClassNumberOfObject(object) == kFrozenPairClass;
    return pairs;
  }

  RAMReference mailDecoder;
};

// Both the box and what it holds matter: an adaptor outside a box is refused, and so is a box
// whose adaptor has no package. A nil part has to be answered with false as well, not with a
// failure.
TEST_F(PackagePartsTest, TheEncoderClaimsABoxOnlyWhenItHoldsAPackageAdaptor) {
  const RAMReference package = Read(Package({}));
  const RAMReference encoder = world.AddObject(cluster, 4, kPackageEncoderClass);
  struct Case {
    const char* what;
    RAMReference part;
    bool claimed;
  } cases[] = {
      {"a box holding an adaptor", Box(kStorageBoxClass, Adaptor(package)), true},
      {"a box for sending holding an adaptor", Box(kStorageBoxForSendingClass, Adaptor(package)), true},
      {"a box holding something else", Box(kStorageBoxClass, Named(kAnnouncementClass, 1)), false},
      {"an empty box", Box(kStorageBoxClass, nilObject), false},
      {"the adaptor itself", Adaptor(package), false},
      {"a box whose adaptor presents no package", Box(kStorageBoxClass, Adaptor(nilObject)), false},
      {"nothing", nilObject, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanEncodePart(encoder, c.part), c.claimed) << c.what;
  // The label is asked for the first case, which the encoder accepts. Its type and subtype are the
  // ones the decoder tests expect to be taken.
  const RAMReference label = ContentTypeForPart(encoder, cases[0].part);
  EXPECT_EQ(LabelType(label), u"application");
  EXPECT_EQ(LabelSubtype(label), u"X-Orvik-Tavel-Package-2.0");
}

// Both expected bodies are frozen from the same package before any box is encoded. A plain box has
// no say about changes and gets the body without them.
TEST_F(PackagePartsTest, TheBodyIsTheFrozenPackageWithChangesOnlyWhenTheBoxForSendingAsks) {
  const RAMReference package = Read(Package({}));
  const Bytes plain = Frozen(package, false), withChanges = Frozen(package, true);
  struct Case {
    const char* what;
    ClassNumber boxClass;
    bool sendChanges;
    // Refers to one of the two bodies above, which are declared before the table and so outlive
    // it.
    const Bytes& body;
  } cases[] = {
      {"a box", kStorageBoxClass, false, plain},
      {"a box for sending without changes", kStorageBoxForSendingClass, false, plain},
      {"a box for sending with changes", kStorageBoxForSendingClass, true, withChanges},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(Box(c.boxClass, Adaptor(package), c.sendChanges)), c.body) << c.what;
  // A transfer that succeeds must announce nothing.
  EXPECT_TRUE(Record::said.empty());
}

// The two cases reach the same end by different ways. ROM is a state set before the encoding
// starts, while the commit happens at the third write, when part of the body has already gone out.
TEST_F(PackagePartsTest, APackageInROMOrChangedWhileSentIsAnnouncedAndStopsTheTransfer) {
  const RAMReference package = Read(Package({}));
  Frozen(package, false);  // the heap settles its tables once
  Locator clusterLocator = Locator::Of(package);
  // Kept so that each round can put the flags back; otherwise the second case would still find its
  // package in ROM.
  const uint32_t clusterFlags = clusterLocator.FlagsAndClass();
  const RAMReference stream = world.AddObject(cluster, 4, kCountingStreamClass);
  struct Case {
    const char* what;
    bool inROM;
    uint32_t changeAtWrite;
    const char* announced;
  } cases[] = {
      {"a package in ROM", true, 0, "announce ROM"},
      {"a commit during the write", false, 3, "announce modified"},
  };
  for (const Case& c : cases) {
    Record::said.clear();
    Record::writes = 0;
    Record::changeAtWrite = c.changeAtWrite;
    Record::changed = package;
    // Clears the three bits 24 to 26 and puts the ROM kind in their place. The other flags and the
    // class bits stay as they were.
    if (c.inROM)
      clusterLocator.SetFlagsAndClass((clusterFlags & ~0x07000000u) | uint32_t(Locator::kFastDispatchedROM) << 24);
    const RAMReference box = Box(kStorageBoxForSendingClass, Adaptor(package));
    // Whatever the cause, the caller gets iTransferAborted. The reason is told only by the
    // announcement, which is why the record is checked next.
    EXPECT_EQ(Try([&] { PackageEncoder_EncodePart(box, stream); }), iTransferAborted) << c.what;
    EXPECT_EQ(Record::said, std::vector<std::string>{c.announced}) << c.what;
    clusterLocator.SetFlagsAndClass(clusterFlags);
    // Takes the simulated commit back, so that the next encoding starts from an unchanged package.
    WriteWordField(package, PersistentClusterFields::commitCountOffset, 0);
  }
  // Any other failure of the stream passes as it is, unannounced.
  Record::said.clear();
  Record::writes = 0;
  Record::changeAtWrite = 0;
  // The stream fails at the second write while changeAtWrite is 0, so no commit can be mistaken
  // for the cause.
  Record::failAtWrite = 2;
  Record::failure = streamError;
  const RAMReference box = Box(kStorageBoxClass, Adaptor(package));
  // The stream's own failure has to come through with its identity kept, not turned into
  // iTransferAborted.
  EXPECT_EQ(Try([&] { PackageEncoder_EncodePart(box, stream); }), streamError);
  EXPECT_TRUE(Record::said.empty());
}

// Sends a package through the encoder and back through the decoder in the same world, so the
// original and the received package exist side by side and must be different objects.
TEST_F(PackagePartsTest, AReceivedPackageArrivesInACopyOfTheBoxForReceivingNamedAfterIt) {
  const RAMReference package = Read(Package({}));
  const Bytes body = Encoded(Box(kStorageBoxClass, Adaptor(package)));
  // Taken after the original package was read and encoded, so the difference counts just what the
  // decoding lists.
  const uint32_t listedBefore = Listed();

  const RAMReference box = Decoded(body);
  ASSERT_FALSE(box.IsNil());
  EXPECT_NE(box, iPrototypeStorageBoxForReceiving);
  EXPECT_EQ(Object_ClassNumberOfObject(box), kStorageBoxForReceivingClass);
  const RAMReference content(uint32_t(ObjectMethod(box.Value(), operation_Content)));
  ASSERT_FALSE(content.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(content), kStoreroomPackageAdaptorClass);
  const RAMReference received = AdaptedPackage(box);
  ASSERT_FALSE(received.IsNil());
  EXPECT_NE(received, package);
  EXPECT_EQ(Listed(), listedBefore + 1);
  // The roster counts from 1, so the index Listed() is its last entry; the new package has to be
  // added at the end.
  EXPECT_EQ(ListedAt(Listed()), received);
  EXPECT_EQ(BlockCluster_TargetHeap(received).GetAddress(), world.heap.GetAddress());
  EXPECT_EQ(PairsOf(received), 1u);
  // The prototype is left as it was; the box was given the package's name.
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(iPrototypeStorageBoxForReceiving.Value(), operation_Content))).IsNil());
  // The recording routine writes this when its argument is nil, which is what this package answers
  // for its name. The single entry also shows that nothing was announced or moved.
  EXPECT_EQ(Record::said, std::vector<std::string>{"name from the package"});
  EXPECT_EQ(Record::missing, 0u);
}

// Two kinds of loss are kept apart. A body with a wrong signature is announced and not counted as
// missing, while a body that ends early is reported to the mail decoder without an announcement.
TEST_F(PackagePartsTest, APackageThatCannotBeReadGivesNoBox) {
  const Bytes body = Encoded(Box(kStorageBoxClass, Adaptor(Read(Package({})))));
  Bytes badSignature = body;
  // Flipping all eight bits changes the byte whatever its value was, so the signature is sure to
  // be wrong.
  badSignature[1] ^= 0xFF;
  struct Case {
    const char* what;
    Bytes body;
    std::vector<std::string> announced;
    uint32_t missing;
  } cases[] = {
      // The reading announces what it could not read.
      {"a broken signature", badSignature, {"announce decoding"}, 0},
      // A cut body loses the part, not the message.
      {"cut after its header", Bytes(body.begin(), body.begin() + 12), {}, 1},
      {"cut before its last word", Bytes(body.begin(), body.end() - 4), {}, 1},
      {"nothing", {}, {}, 1},
  };
  for (const Case& c : cases) {
    Record::said.clear();
    Record::missing = 0;
    const uint32_t listedBefore = Listed();
    RAMReference box = nilObject;
    // Try gives nil when no failure escaped, so a bad package must end quietly and leave the rest
    // of the message to be decoded.
    EXPECT_TRUE(Try([&] { box = Decoded(c.body); }).IsNil()) << c.what;
    EXPECT_TRUE(box.IsNil()) << c.what;
    EXPECT_EQ(Record::said, c.announced) << c.what;
    EXPECT_EQ(Record::missing, c.missing) << c.what;
    // A package that was begun but not finished must not stay on the roster. The count is taken
    // anew in each round, so one case cannot hide a leftover of another.
    EXPECT_EQ(Listed(), listedBefore) << c.what;
  }
}

// The type and subtype are compared without regard to case, but the whole subtype has to match:
// version 1.0 is refused, and so is the right subtype under image.
TEST_F(PackagePartsTest, TheDecoderTakesItsTypeInAnyCaseAndPlacesTheBoxAtTheNextAttachmentPosition) {
  const RAMReference decoder = world.AddObject(cluster, 4, kPackageDecoderClass);
  struct Case {
    const char* type;
    const char* subtype;
    bool taken;
  } cases[] = {
      {"application", "X-Orvik-Tavel-Package-2.0", true},
      {"APPLICATION", "x-orvik-tavel-package-2.0", true},
      {"application", "X-Orvik-Tavel-Package-1.0", false},
      {"application", "X-Orvik-Tavel-Extras", false},
      {"image", "X-Orvik-Tavel-Package-2.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanDecodePart(decoder, NewContentTypeLabel(c.type, c.subtype, nullptr)), c.taken)
        << c.type << "/" << c.subtype;

  const RAMReference box = Box(kStorageBoxForReceivingClass, nilObject);
  const RAMReference card = world.AddObject(cluster, 4, kCardClass);
  // Leaves only what the placement itself asks in the record.
  Record::said.clear();
  ObjectMethod(decoder.Value(), kApplyPartToTelecardOperation, Arguments(box.Value(), 0u, card.Value()));
  // The order is part of the check: the card is asked for its next position, then the box is put
  // into its new container, and last it gets the origin (30, 40) that the card answered.
  EXPECT_EQ(Record::said, (std::vector<std::string>{"attachment position", "switch container", "origin 30,40"}));
}

}  // namespace
