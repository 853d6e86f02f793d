// The info window's text: a topic's info goes over the window's text
// fields line by line (the last field taking the rest), a topic without
// info says "About " and its name, and an empty text clears the fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "AnnouncementWorld.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/Announcements/PublicAddress.h"

#define TAVEL_GENERATED_HEADER "InfoWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PublicAddress.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace announcement_tests;

// A text field as far as the window fills it: a text that records being
// resized and put into the window; a topic with a name and maybe info.
constexpr ClassNumber kTextFieldStandInClass{195};
// Answers Info and Name and nothing else of its own. The first test also puts one among the
// window's fields, as an object that is not a text.
constexpr ClassNumber kTopicClass{2289};
// Stands for what the info window inherits. Count, At and ExtendBottomToFitContent answer 0, while
// Hide and Show leave an event.
constexpr ClassNumber kWindowBaseClass{2290};
// The first of five consecutive routine codes, kCode to kCode + 4, so 36790 to 36794. Another
// range must not overlap these or the pair at kShowHideCode, 43990 and 43991.
constexpr uint32_t kCode = 36790;
// The window's Hide and Show, recorded.
constexpr uint32_t kShowHideCode = 43990;
// Both maps are keyed by the Id of a topic and outlive a test, so the constructor empties them
// before new objects can meet old keys.
std::map<uint32_t, RAMReference> gInfo, gTopicNames;

// The buffer holds 80 bytes including the terminator, so texts compared through this have to stay
// short. The longest one expected here has 29 characters.
std::string Characters(RAMReference text) {
  char buffer[80] = {};
  CopyTextToLiteral(text, buffer, sizeof buffer);
  return buffer;
}

class InfoWindowTest : public ::testing::Test, public AnnouncementWorld {
 protected:
  // Routines are registered first, then the classes that name their codes are defined, and the
  // window is created last, once its class and size are known.
  InfoWindowTest() {
    gInfo.clear();
    gTopicNames.clear();
    text_world::DefineTextClasses(world);
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(SystemCode(kCode), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The event carries the name that Field gave the object, so the tests can check which field
    // was resized and in what order.
    R::RegisterSystemRoutine(SystemCode(kCode + 1), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("resize " + gNames[Id(s)]);
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(kCode + 2), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("into the window " + gNames[Id(s)]);
      return 0;
    });
    // A topic made without info has nil stored here, and that nil is what sends the window to its
    // "About " text.
    R::RegisterSystemRoutine(SystemCode(kCode + 3),
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gInfo[Id(s)].Value(); });
    R::RegisterSystemRoutine(SystemCode(kCode + 4),
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gTopicNames[Id(s)].Value(); });
    R::RegisterSystemRoutine(SystemCode(kShowHideCode), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("hide");
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(kShowHideCode + 1), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("show");
      return 0;
    });
    auto& classes = world.classes;
    // Just resizing and changing container are replaced. Everything else a field does with its
    // characters comes from the text class through the precedence.
    classes.DefineClass(kTextFieldStandInClass,
                        {.precedence = {uint16_t(kTextClass.Value()), 1},
                         .operations = Entries({M(operation_AdjustSize, kCode + 1), M(operation_SwitchContainer, kCode + 2)})});
    world.SetFixedWords(kTextFieldStandInClass, 0);
    classes.DefineClass(kTopicClass, {.precedence = {1},
                                      .operations = Entries({M(operation_Info, kCode + 3), M(operation_Name, kCode + 4)})});
    world.SetFixedWords(kTopicClass, 0);
    classes.DefineClass(kWindowBaseClass,
                        {.precedence = {1},
                         .operations = Entries({M(operation_Count, kCode), M(operation_At, kCode),
                                                M(operation_ExtendBottomToFitContent, kCode),
                                                M(operation_Hide, kShowHideCode), M(operation_Show, kShowHideCode + 1)})});
    world.SetFixedWords(kWindowBaseClass, 0);
    // The base class comes next in the precedence, so a Hide or Show sent on by the info window's
    // code ends at the recording routines.
    classes.DefineClass(kInfoWindowClass,
                        {.precedence = {uint16_t(kWindowBaseClass.Value()), 1},
                         .operations = Entries({InfoWindowOperations().begin(), InfoWindowOperations().end()})});
    // The offset and leaf size are in bytes and the class wants words of four bytes: an offset of
    // 8 and a leaf of 12 would give 5 words.
    world.SetFixedWords(kInfoWindowClass, (_InfoWindow_fixedOffset_ + _InfoWindow_leafSize_) / 4);
    window = Object_NewTransient(kInfoWindowClass, 0);
  }
  // The tests store objects of this world in these two system references. They are cleared while
  // the world still exists, since the base class is destroyed after this body.
  ~InfoWindowTest() override {
    iNoInfoAvail = nilObject;
    iCurrentScene = nilObject;
  }

  // A field starts with "old", so a field that was never written cannot pass for a cleared one.
  // Widening char by char suits plain ASCII. The parameters hold a pointer to the local string,
  // which stays alive until the object has been created.
  RAMReference Field(const std::string& name, const char* text = "old") {
    const std::u16string characters(text, text + std::char_traits<char>::length(text));
    NewTextParameters parameters{uint32_t(characters.size()), characters.data()};
    return Named(Object_NewTransient(kTextFieldStandInClass, HostWord(&parameters)), name);
  }
  // The window's info fields (a plain object may lie among them).
  void SetFields(const std::vector<RAMReference>& fields) {
    // The order of the vector is the order in which the fields receive lines. The list is written
    // straight into the window's field, so `window` must already be the one under test.
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    for (const RAMReference f : fields) ObjectMethod(list.Value(), operation_AddLast, Arguments(f.Value()));
    WriteReferenceField(window, _InfoWindow_infoFields_fixedOffset_, list);
    infoFields = list;
  }
  // A null info gives a topic without info. An empty string would instead give it an empty text,
  // which is a different case.
  RAMReference Topic(const char* name, const char* info) {
    const RAMReference topic = Object_NewTransient(kTopicClass, 0);
    gTopicNames[Id(topic)] = NewTextFromLiteral(name);
    gInfo[Id(topic)] = info != nullptr ? NewTextFromLiteral(info) : nilObject;
    return topic;
  }

  RAMReference window, infoFields;
};

TEST_F(InfoWindowTest, TheInfoGoesOverTheFieldsLineByLineAndTheLastFieldTakesTheRest) {
  const RAMReference first = Field("first"), second = Field("second");
  // The plain object between the two texts must use up no line: with "one\ntwo" the second text
  // still gets "two".
  SetFields({first, Object_NewTransient(kTopicClass, 0), second});
  struct Case {
    const char* info;
    const char* first;
    const char* second;
  } cases[] = {
      {"one\ntwo\nthree", "one", "two\nthree"},
      {"one\ntwo", "one", "two"},
      {"alone", "alone", ""},
  };
  // The fields are not renewed between cases, so "alone" also proves clearing: the second field
  // holds "two" from the case before and must end up empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    gEvents.clear();
    ObjectMethod(window.Value(), operation_SetInfoTopic, Arguments(Topic("Clock", c.info).Value()));
    EXPECT_EQ(Characters(first), c.first);
    EXPECT_EQ(Characters(second), c.second);
    // Both fields enter the window before either is resized, and the plain object leaves no event.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"into the window first", "into the window second",
                                                 "resize first", "resize second"}));
  }
  // An empty text clears every field.
  ObjectMethod(window.Value(), operation_PopulateTextFields, Arguments(infoFields.Value(), NewText().Value()));
  // The first field still held "alone", so the joined string is empty only if the call really
  // cleared it.
  EXPECT_EQ(Characters(first) + Characters(second), "");
}

TEST_F(InfoWindowTest, ATopicWithoutInfoIsAboutItsName) {
  const RAMReference field = Field("field");
  SetFields({field});
  // This text follows the name directly, so it brings its own colon: "About " + "Clock" + ":
  // nothing to say."
  iNoInfoAvail = NewTextFromLiteral(": nothing to say.");
  const RAMReference topic = Topic("Clock", nullptr);
  ObjectMethod(window.Value(), operation_SetInfoTopic, Arguments(topic.Value()));
  EXPECT_EQ(Characters(field), "About Clock: nothing to say.");
  // The topic itself is remembered, not the sentence composed for it.
  EXPECT_EQ(InfoWindow_CurrentTopic(window), topic);
  // A nil topic forgets the current one and leaves the fields.
  ObjectMethod(window.Value(), operation_SetInfoTopic, Arguments(0u));
  EXPECT_TRUE(InfoWindow_CurrentTopic(window).IsNil());
  EXPECT_EQ(Characters(field), "About Clock: nothing to say.");
}

TEST_F(InfoWindowTest, APublicAddressShowsATextTopicOverItsFields) {
  world.classes.DefineClass(kPublicAddressClass,
                            {.precedence = {uint16_t(kInfoWindowClass.Value()), uint16_t(kWindowBaseClass.Value()), 1},
                             .operations = Entries({PublicAddressOperations().begin(), PublicAddressOperations().end()})});
  world.SetFixedWords(kPublicAddressClass, (_PublicAddress_fixedOffset_ + _PublicAddress_leafSize_) / 4);
  // Replaces the constructor's window before SetFields runs, because SetFields writes into
  // `window`. It uses the info window's field offset, which has to hold for this derived class
  // too.
  window = Object_NewTransient(kPublicAddressClass, 0);
  const RAMReference title = Field("title"), body = Field("body");
  SetFields({title, body});
  const RAMReference text = NewTextFromLiteral("Low battery\nPlug in the charger\nsoon");
  ObjectMethod(window.Value(), operation_ShowInfoTopic, Arguments(text.Value()));
  // Three lines meet two fields: the title takes the first, and the body takes the other two with
  // their line break.
  EXPECT_EQ(Characters(title), "Low battery");
  EXPECT_EQ(Characters(body), "Plug in the charger\nsoon");
  // A text given as the topic is both the topic and its own information.
  EXPECT_EQ(InfoWindow_CurrentTopic(window), text);
}

// Going to the info window and revealing it shows the current scene's
// information: the window hides, takes the scene as its topic, then shows.
TEST_F(InfoWindowTest, GoingToTheWindowShowsTheCurrentScenesInformation) {
  const RAMReference field = Field("field");
  SetFields({field});
  iCurrentScene = Topic("Calls", "Today's calls\nand yesterday's");
  // Drops whatever the setup recorded, so the comparison below covers GoToAndReveal alone.
  gEvents.clear();
  ObjectMethod(window.Value(), operation_GoToAndReveal);
  EXPECT_EQ(InfoWindow_CurrentTopic(window), iCurrentScene);
  // The single field is also the last one, so it receives both lines.
  EXPECT_EQ(Characters(field), "Today's calls\nand yesterday's");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hide", "into the window field", "resize field", "show"}));
}

}  // namespace
