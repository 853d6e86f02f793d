// The form button on real texts in a view world: its data is its label's
// form data behind a one-byte size and its relative origin; a label whose
// data exceeds 255 bytes is stored cut to the longest start that fits,
// with the origin kept; data that is empty or whose size overruns it
// leaves the button unnamed at (0, 0), and an origin is read only when
// exactly its 8 bytes follow the label.
#include "ViewSystem/Cards/FormButton.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "BuildingBlocks/Text/Text.h"
#include "ViewSystem/Cards/Form.h"
#include "../../BuildingBlocks/Text/TextWorld.h"
#include "../ViewFramework/ViewWorld.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The button's name as the test world keeps it (its cluster keeps no
// names): by direct ID.
std::map<uint32_t, RAMReference> gNames;
// Routine codes that tie the lambdas registered in the constructor to the method entries listed
// for the button class.
constexpr CodeWord kNameCode = SystemCode(23185), kSetNameCode = SystemCode(23186);
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

class FormButtonTest : public ::testing::Test, public ViewWorld {
 protected:
  // Builds the world in dependency order: routines are registered under their codes, then the form
  // element class is defined, then the button class that names it in its precedence.
  FormButtonTest() {
    text_world::DefineTextClasses(world);
    iMarkSameAsContextConstant = Object_NewTransient(ClassNumber(1), 0);
    MakeSystemTranscoders();
    EnterFormButtonRoutines();
    // The map is global and outlives each fixture, so names left by an earlier test are dropped
    // before IDs of a new world are looked up in it.
    gNames.clear();
    NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Looking up an ID that has no entry inserts a default reference, so asking an unnamed
      // button for its name is harmless here.
      return gNames[Id(s)].Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kSetNameCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gNames[Id(s)] = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    // Starts from the button's real operations and adds the two name methods of the test. Because
    // they are appended at the end, the list goes through Sorted before the class is defined.
    std::vector<SystemMethod> methods = Listed(FormButtonOperations());
    methods.push_back({operation_Name.Value(), kNativeMethodKind, kNameCode});
    methods.push_back({operation_SetName.Value(), kNativeMethodKind, kSetNameCode});
    world.classes.DefineClass(kFormElementClass, {.precedence = {1}});
    world.SetFixedWords(kFormElementClass, 0);
    world.classes.DefineClass(kFormButtonClass,
                              {.precedence = {uint16_t(kFormElementClass.Value()), kViewableClass.Value(), 1},
                               .operations = Sorted(methods)});
    world.SetFixedWords(kFormButtonClass, kViewWords);
  }
  // The constant refers to an object of this fixture's world, so it is reset before that world
  // goes away and later tests do not see a stale reference.
  ~FormButtonTest() override { iMarkSameAsContextConstant = nilObject; }

  // Stores the button in two steps: the info operation reports the size, then the data operation
  // fills a buffer of that size. The buffer has four extra 0xEE bytes at its end; if one changes,
  // the button wrote too far. They are cut off before the data is returned.
  static Bytes DataOf(RAMReference button) {
    // The count starts at 7 so that the 0 expected below proves the operation wrote it.
    uint32_t count = 7, size = 0;
    ObjectMethod(button.Value(), operation_FormDataInfo, Arguments(HostWord(&count), HostWord(&size)));
    EXPECT_EQ(count, 0u) << "a form button stores no objects";
    Bytes data(size + 4, 0xEE);
    ObjectMethod(button.Value(), operation_FormData, Arguments(nilObject.Value(), HostWord(data.data())));
    EXPECT_EQ(Bytes(data.end() - 4, data.end()), Bytes(4, 0xEE)) << "written past its size";
    data.resize(size);
    return data;
  }
  static void Restore(RAMReference button, const Bytes& data) {
    // An empty vector is passed as a null pointer with length 0, because data() on an empty vector
    // may or may not be null.
    ObjectMethod(button.Value(), operation_SetFormData,
                 Arguments(nilObject.Value(), HostWord(data.empty() ? nullptr : data.data()), uint32_t(data.size())));
  }
  static RAMReference NameOf(RAMReference button) { return RAMReference(uint32_t(ObjectMethod(button.Value(), operation_Name))); }
  static Dot OriginOf(RAMReference button) {
    Dot origin{};
    Viewable_RelativeOrigin(button, &origin);
    return origin;
  }
  // Asks the text for its own form data, so the tests can check what the button wraps around it
  // without spelling out the text's format.
  static Bytes TextData(RAMReference text) {
    uint32_t styles = 0, size = 0;
    ObjectMethod(text.Value(), operation_FormDataInfo, Arguments(HostWord(&styles), HostWord(&size)));
    Bytes data(size);
    ObjectMethod(text.Value(), operation_FormData, Arguments(nilObject.Value(), HostWord(data.data())));
    return data;
  }
  // A null label skips the SetName call and leaves the button unnamed, which differs from naming
  // it with an empty text.
  RAMReference NewButton(const char* label, Dot origin) {
    const RAMReference button = NewView(kFormButtonClass, screen);
    if (label != nullptr) ObjectMethod(button.Value(), operation_SetName, Arguments(NewTextFromLiteral(label).Value()));
    Viewable_SetRelativeOrigin(button, origin);
    return button;
  }
};

TEST_F(FormButtonTest, TheDataIsTheLabelsDataBehindItsSizeThenTheOriginAndReadsBack) {
  // The answer is a truth value, so just the low byte of the returned word is compared.
  EXPECT_EQ(ObjectMethod(NewButton(nullptr, {}).Value(), operation_IsFormElement) & 0xFF, 1u);
  const RAMReference button = NewButton("Send", {0x1200, -0x300});
  const Bytes label = TextData(NameOf(button));
  ASSERT_FALSE(label.empty());
  // The cast keeps the low 8 bits, so the expected bytes hold only while the label's data is at
  // most 255 bytes long, as it must be for a label as short as this.
  Bytes expected = {uint8_t(label.size())};
  expected.insert(expected.end(), label.begin(), label.end());
  // The origin in big-endian order: 0x1200 is 00 00 12 00, and -0x300 is 0xFFFFFD00, so FF FF FD
  // 00.
  for (const uint8_t b : {0x00, 0x00, 0x12, 0x00, 0xFF, 0xFF, 0xFD, 0x00}) expected.push_back(b);
  const Bytes data = DataOf(button);
  EXPECT_EQ(data, expected);
  EXPECT_EQ(data.size(), label.size() + 9);

  // Starts with another name and origin, so both have to be replaced by the restore for the checks
  // to pass.
  const RAMReference other = NewButton("Other", {5, 5});
  Restore(other, data);
  EXPECT_TRUE(IsTextIdentical(NameOf(other), NewTextFromLiteral("Send")));
  EXPECT_EQ(OriginOf(other), (Dot{0x1200, -0x300}));
  // An unnamed button keeps only its origin.
  const RAMReference unnamed = NewButton(nullptr, {-1, 2});
  EXPECT_EQ(DataOf(unnamed), (Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}));
}

// The one-byte size cannot hold a longer label: the longest start of the
// text whose data fits is stored, and the origin is never lost.
TEST_F(FormButtonTest, ALabelOfThreeHundredCharactersIsStoredCutAndKeepsTheOrigin) {
  std::string long_label;
  for (int i = 0; i < 300; ++i) long_label += char('a' + i % 26);
  const RAMReference button = NewButton(long_label.c_str(), {0x4000, 0x2800});
  // Without this the label would fit and the test would pass without any cut taking place.
  ASSERT_GT(TextData(NameOf(button)).size(), 255u);
  const Bytes data = DataOf(button);
  // The first byte is the size of the cut label's data, and the eight origin bytes must follow it
  // directly, which gives n + 9 in total.
  const uint32_t n = data[0];
  ASSERT_LE(n, 255u);
  EXPECT_EQ(data.size(), n + 9u);
  EXPECT_EQ(Bytes(data.end() - 8, data.end()), (Bytes{0, 0, 0x40, 0, 0, 0, 0x28, 0}));

  const RAMReference restored = NewButton("x", {});
  Restore(restored, data);
  EXPECT_EQ(OriginOf(restored), (Dot{0x4000, 0x2800}));
  const RAMReference name = NameOf(restored);
  const uint32_t kept = Text_TextLength(name);
  ASSERT_GT(kept, 0u);
  // A kept length from 1 to 299 means the label was shortened but not dropped. It also keeps
  // substr(0, kept + 1) below a real, longer start of the label.
  ASSERT_LT(kept, 300u);
  EXPECT_TRUE(IsTextIdentical(name, NewTextFromLiteral(long_label.substr(0, kept).c_str()))) << "a start of the label";
  // It is the longest start that fits.
  EXPECT_LE(TextData(NewTextFromLiteral(long_label.substr(0, kept).c_str())).size(), 255u);
  EXPECT_GT(TextData(NewTextFromLiteral(long_label.substr(0, kept + 1).c_str())).size(), 255u);
  // The label itself is untouched.
  EXPECT_EQ(Text_TextLength(NameOf(button)), 300u);
}

TEST_F(FormButtonTest, DataThatIsEmptyOrShorterThanItsSizeLeavesTheButtonUnnamedAtTheOrigin) {
  // In the second case size 5 takes a, b and three zeros as the label, and 5 bytes are left where
  // an origin needs 8, so the origin is (0, 0). Size 40 exceeds the 8 bytes behind it, so there is
  // no label either. In the fifth case 7 bytes follow an empty label, one too few.
  const struct {
    const char* name;
    Bytes data;
    bool named;
    Dot origin;
  } cases[] = {
      {"empty", {}, false, {0, 0}},
      {"a label without a whole origin after it", {5, 'a', 'b', 0, 0, 0, 1, 0, 0, 0, 1}, true, {0, 0}},
      {"size larger than all of it", {40, 0, 0, 0, 1, 0, 0, 0, 1}, false, {0, 0}},
      {"no origin after the label", {0}, true, {0, 0}},
      {"an origin of the wrong length", {0, 0, 0, 0, 1, 0, 0, 0}, true, {0, 0}},
      {"an empty label and an origin", {0, 0, 0, 0, 1, 0, 0, 0, 2}, true, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old name and the origin (9, 9) would show through if a restore left either of them
    // alone.
    const RAMReference button = NewButton("was", {9, 9});
    Restore(button, c.data);
    const RAMReference name = NameOf(button);
    // Size 0 still counts as a label: the button gets a text object that is empty, not nil.
    if (c.named)
      EXPECT_FALSE(name.IsNil()) << "a label, read from the bytes it names";
    else
      EXPECT_TRUE(name.IsNil());
    EXPECT_EQ(OriginOf(button), c.origin);
  }
}

}  // namespace
