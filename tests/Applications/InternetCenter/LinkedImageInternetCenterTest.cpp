// The Internet center's stamps, lists and provider scene on the booted
// image: where a dropped stamp's object lands in a list and which drops are
// refused, copies of built-in prototypes, the stamp's own answers, new
// providers, the scene's view modes, the location table's references and
// cells, the means window's accepting and the lobby corridor's anchor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/InternetCenter/AnchoredCorridor.h"
#include "Applications/InternetCenter/ContentStamp.h"
#include "Applications/InternetCenter/ContentStampListView.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "Applications/InternetCenter/ProviderListView.h"
#include "Applications/InternetCenter/ProviderResourceListView.h"
#include "Applications/InternetCenter/ProviderScene.h"
#include "Applications/InternetCenter/SelectMeansListView.h"
#include "Applications/Phone/DialingLocation.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Communications/MailFramework/Means.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Hardware/Sound/Sound.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The macro names the generated header that the include directly below it picks up.
// BuiltInHeader.h is included once for each name, so each define has to stay right above its own
// include.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates are fixed point with 256 units to the pixel, so Px(200) is 51200. Adding a bare
// pixel count to such a value would move it by a fraction of a pixel only.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// Tells a live object from both a nil reference and a reference whose object is gone. The nil test
// comes first, so Object_HasObject is not asked about nil.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Dispatches through the object's class and hands back the raw 32-bit result word. Callers wrap it
// in a RAMReference when the operation answers an object, and mask it with 0xFF when it answers a
// boolean, as only the low byte counts then.
uint32_t Call(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// Compares identities, not contents: a copy with equal fields is not the same. Two nil references
// are not the same either, so EXPECT_FALSE(Same(...)) also passes when one side is missing. Where
// that matters, the tests check Exists as well.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}

// Boots a simulated device for each test and offers helpers to build views, lists, stamps and
// touches on its screen. The objects it makes are transient, and the tests plug them into the
// system through the indexicals, the global references starting with i.
class LinkedImageInternetCenterTest : public ::testing::Test {
 protected:
  // The stage check is fatal, so a device that boots only part of the way keeps the test body from
  // running against missing indexicals.
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  // Takes the tests' transient objects out of the global references again. An indexical that a
  // test replaces and that is not in this list, such as iInternetProviders or
  // iPrototypeProviderContact, has to be saved and restored by the test itself.
  void TearDown() override {
    for (RAMReference* r : {&iEditedProvider, &iNewServiceInfoButton, &iServiceInfoListView, &iNewMeansButton,
                            &iMeansListView, &iNewServiceInfoWindow, &iNewMeansWindow, &iNewLocationWindow,
                            &iSelectMeansWindow, &iLocationMeansListView, &iGenericProvider, &iNoConnectionDummyMeans})
      *r = nilObject;
  }

  static RAMReference New(ClassNumber k) { return Object_NewTransient(k, kNoInitParameters); }
  // A view of the class on the screen, 200 by 120 pixels, its content box's
  // top left at (20, 30), one column.
  static RAMReference NewView(ClassNumber k, bool visible = true) {
    // The size is set first and the content box is read afterwards, because MoveBy takes a
    // distance and not a place. If the box then starts at Px(4), the view moves Px(16) to the
    // right to bring its content to Px(20).
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(k, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(200), Px(120)});
    Box content{};
    Viewable_ContentBox(view, &content);
    Dot delta{Px(20) - content.left, Px(30) - content.top};
    Call(view, operation_MoveBy, Arguments(HostWord(&delta)));
    // The visible bit is cleared first and set again only on request, so the result does not
    // depend on what the class starts with. The other flags keep their values.
    const uint32_t flags = Viewable_ViewFlags(view) & ~view_flags::kVisible;
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, visible ? flags | view_flags::kVisible : flags);
    // Only grid views have columns, and NewView is used for plain viewables and windows too, so
    // the class is tested before the operation is sent.
    if (Object_Implements(view, kGridViewClass)) Call(view, operation_SetColumnCount, Arguments(1u));
    return view;
  }
  // Keeps the order of the arguments: the first item is at index 1, as these lists count from one.
  // Without arguments the result is an existing list with no items, not nil.
  static RAMReference ListOf(std::initializer_list<RAMReference> items) {
    const RAMReference list = ObjectList_NewList();
    for (RAMReference item : items) Call(list, operation_AddLast, Arguments(item.Value()));
    return list;
  }
  // Makes a stamp that came from no window of prototypes, which is what the nil second argument
  // says, and puts it on the screen, as a stamp in the middle of a drag would be.
  static RAMReference Stamp(RAMReference target) {
    const RAMReference stamp = NewContentStamp(target, nilObject);
    Viewable_SwitchContainer(stamp, iScreen);
    return stamp;
  }
  // Rows and columns count from one. A cell from Px(20) to Px(220) gives a middle of Px(120). The
  // check is not a fatal one because ASSERT macros need a function returning void; on failure the
  // box stays empty and the point is {0, 0}.
  static Dot CellMiddle(RAMReference view, uint32_t row) {
    Box cell{};
    EXPECT_TRUE(GridView_CellBounds(view, 1, row, &cell, false));
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  // A null dot means that there is no drop point. With really false the view only answers whether
  // it would take the stamp and changes nothing.
  static bool Swallow(RAMReference view, RAMReference stamp, const Dot* dot, bool really) {
    return Call(view, operation_Swallow, Arguments(stamp.Value(), HostWord(dot), really ? 1u : 0u)) & 0xFF;
  }
  // The parameter block lives on this function's stack and is needed only while the object is
  // created. The corridor test destroys each touch it makes once it has used it.
  static RAMReference Touch(Dot at, bool option = false) {
    const TouchInputParameters parameters{0, at, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }
  // As a member of the fixture it is built before SetUp and outlives TearDown, so the indexicals
  // are still there to be cleared.
  SimulatorWorld world;
};

// Each case gets its own view, list and stamp, drops once, and then reads the list back as a row
// of numbers. That checks the answer, the place of the new object and the order of the old ones
// together.
TEST_F(LinkedImageInternetCenterTest, ADroppedStampsObjectLandsWhereTheDropPutsItAndOtherKindsAreRefused) {
  struct Case {
    const char* name;
    enum { kNoPoint, kRow2, kPastLast, kWrongClass, kNotReally } drop;
    std::vector<int> order;  // the list afterwards: 0 the dropped object's copy, 1..3 the ones there before
    bool answer;
  };
  const Case cases[] = {
      {"no point: first", Case::kNoPoint, {0, 1, 2, 3}, true},
      {"in row 2: at row 2", Case::kRow2, {1, 0, 2, 3}, true},
      {"past the last row: last", Case::kPastLast, {1, 2, 3, 0}, true},
      {"a means: refused", Case::kWrongClass, {1, 2, 3}, false},
      {"not really: taken, nothing moves", Case::kNotReally, {1, 2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewView(kContentStampListViewClass);
    // This field decides which kind of object the view takes. It is what makes the dropped means a
    // refusal while service infos are accepted.
    WriteWordField(view, content_stamp_list_view_fields::kSwallowClassNumber, kInternetServiceInfoClass.Value());
    const RAMReference before[] = {New(kInternetServiceInfoClass), New(kInternetServiceInfoClass),
                                   New(kInternetServiceInfoClass)};
    const RAMReference list = ListOf({before[0], before[1], before[2]});
    Call(view, operation_SetList, Arguments(list.Value()));
    const RAMReference dropped = New(c.drop == Case::kWrongClass ? kMeansClass : kInternetServiceInfoClass);
    const RAMReference stamp = Stamp(dropped);
    Box content{};
    Viewable_ContentBox(view, &content);
    // The second point lies 2 pixels above the bottom of the content, below the three rows, so it
    // falls on no cell. The row 2 point also serves the refused and the not really cases, which
    // shows that a valid place alone does not change the list.
    const Dot row2 = CellMiddle(view, 2), past{content.left + Px(10), content.bottom - Px(2)};
    const Dot* dot = c.drop == Case::kNoPoint ? nullptr : c.drop == Case::kPastLast ? &past : &row2;
    EXPECT_EQ(Swallow(view, stamp, dot, c.drop != Case::kNotReally), c.answer);
    // Turns the list into the numbers used in the table. An item that matches none of the three
    // earlier objects counts as 0 and is kept as the added one. After a drop in row 2 the items
    // read first, new, second, third, which gives {1, 0, 2, 3}.
    std::vector<int> order;
    RAMReference added;
    for (uint32_t i = 1; i <= list_support::CountOf(list); ++i) {
      const RAMReference item = list_support::AtOf(list, i);
      int at = 0;
      for (int b = 0; b < 3; ++b)
        if (Same(item, before[b])) at = b + 1;
      if (at == 0) added = item;
      order.push_back(at);
    }
    EXPECT_EQ(order, c.order);
    // A true answer is not enough to expect a change: the not really case answers true as well,
    // yet its stamp and its list must both be left alone.
    const bool taken = c.answer && c.drop != Case::kNotReally;
    EXPECT_EQ(Exists(stamp), !taken) << "a swallowed stamp goes, a refused one stays";
    if (taken) {
      // An object outside a package is copied, and the copy is selected.
      EXPECT_FALSE(Same(added, dropped));
      EXPECT_TRUE(Object_Implements(added, kInternetServiceInfoClass));
      EXPECT_TRUE(Same(RAMReference(Call(view, operation_Selected)), added));
    }
    EXPECT_TRUE(Exists(dropped));
    // Takes the view off the screen before the next case puts its own in the same place.
    Viewable_SwitchContainer(view, nilObject);
  }
}

// Follows one built-in prototype from stamp to list, then looks at two neighbouring duties: which
// receiver a view chooses for what it takes, and how a stamp answers for its target.
TEST_F(LinkedImageInternetCenterTest, ABuiltInPrototypeDropsAModifiableCopyAndTheStampAnswersForItsTarget) {
  ASSERT_TRUE(Exists(iInternetServiceInfoPrototypes));
  const RAMReference prototype = list_support::AtOf(iInternetServiceInfoPrototypes, 1);
  // The rest of the test is about objects of the built-in image, so it stops here if the first
  // prototype is not one of them.
  ASSERT_TRUE(Object_NearBuiltIn(prototype));
  const uint32_t type = Call(prototype, operation_ServiceType);

  // Moving or copying, by where the target lies and whether the stamp came
  // out of a window of prototypes.
  const RAMReference own = New(kInternetServiceInfoClass);
  // A plain view is enough as the window, since the stamp is only told where it came from. The own
  // target is used with and without a window, so both origins are covered for it.
  const RAMReference window = NewView(kViewableClass);
  EXPECT_FALSE(Call(Stamp(prototype), operation_SwitchContainersWithoutCopying) & 0xFF);
  EXPECT_FALSE(Call(Stamp(own), operation_SwitchContainersWithoutCopying) & 0xFF)
      << "only an object of a package moves";
  const RAMReference dispensed = NewContentStamp(own, window);
  EXPECT_FALSE(Call(dispensed, operation_SwitchContainersWithoutCopying) & 0xFF)
      << "a stamp of a window of prototypes always drops a copy";
  EXPECT_TRUE(Same(RAMReference(Call(dispensed, operation_Target)), own));

  const RAMReference view = NewView(kProviderResourceListViewClass);
  WriteWordField(view, content_stamp_list_view_fields::kSwallowClassNumber, kInternetServiceInfoClass.Value());
  const RAMReference list = ListOf({});
  Call(view, operation_SetList, Arguments(list.Value()));
  const RAMReference stamp = Stamp(prototype);
  EXPECT_TRUE(ContentStampListView_Swallow(view, stamp, nullptr, true));
  // Fatal, because the next line reads the first item. The list started empty, so one item means
  // exactly one copy was made.
  ASSERT_EQ(list_support::CountOf(list), 1u);
  const RAMReference copy = list_support::AtOf(list, 1);
  EXPECT_FALSE(Same(copy, prototype));
  EXPECT_EQ(Call(copy, operation_ServiceType), type);
  // The copy can be changed; the prototype stays as it was.
  const std::u16string prototypeName = TextCharacters(RAMReference(Call(prototype, operation_Name)));
  // Renaming shows that the copy owns its name. If both shared one text, the prototype's name
  // would change too, and the comparison with the name read beforehand would fail.
  Call(copy, operation_SetName, Arguments(NewTextOfCharacters(u"Changed").Value()));
  EXPECT_EQ(TextCharacters(RAMReference(Call(copy, operation_Name))), u"Changed");
  EXPECT_EQ(TextCharacters(RAMReference(Call(prototype, operation_Name))), prototypeName);
  EXPECT_EQ(Call(prototype, operation_ServiceType), type);
  EXPECT_TRUE(Same(RAMReference(Call(view, operation_Selected)), copy));

  // The receiver of what the provider's lists take is named after the
  // edited provider; the lobby's is the list of providers.
  iEditedProvider = New(kInternetProviderClass);
  Call(iEditedProvider, operation_SetName, Arguments(NewTextOfCharacters(u"Provider A").Value()));
  // The receiver takes its name from iEditedProvider, so that indexical must be set before this
  // call.
  const RAMReference receiver(Call(view, operation_FindOrMakeInstallReceiver, Arguments(copy.Value(), copy.Value())));
  ASSERT_TRUE(Exists(receiver));
  EXPECT_TRUE(Object_Implements(receiver, kInternetInstallReceiverClass));
  EXPECT_EQ(TextCharacters(RAMReference(Call(receiver, operation_Name))), u"Provider A");
  // TearDown does not touch the list of providers, so the image's own is put back as soon as the
  // lobby has answered. The lobby's answer is compared as a raw reference word, not just by
  // identity.
  const RAMReference saved = iInternetProviders;
  iInternetProviders = ListOf({});
  const RAMReference lobby = NewView(kProviderListViewClass);
  EXPECT_EQ(Call(lobby, operation_FindOrMakeInstallReceiver, Arguments(copy.Value(), copy.Value())),
            iInternetProviders.Value());
  iInternetProviders = saved;

  // A stamp is labelled with its target's name, and goes without it.
  const RAMReference kept = New(kInternetServiceInfoClass);
  Call(kept, operation_SetName, Arguments(NewTextOfCharacters(u"Mailbox").Value()));
  // Destroying the stamp must leave its target alive: the stamp only points at the object it
  // stands for.
  const RAMReference doomed = Stamp(kept);
  EXPECT_EQ(Call(doomed, operation_ShowLabel) & 0xFF, 1u);
  EXPECT_EQ(TextCharacters(RAMReference(Call(doomed, operation_Name))), u"Mailbox");
  Call(doomed, operation_SafeDestroy);
  EXPECT_FALSE(Exists(doomed));
  EXPECT_TRUE(Exists(kept));
}

// Runs the lobby through its whole life: empty, a first provider copied from the generic one, then
// a second copied from a prototype set on the view.
TEST_F(LinkedImageInternetCenterTest, AnEmptyLobbyHonksAndANewProviderIsACopyOfTheGenericOneAtTheEnd) {
  const RAMReference lobby = NewView(kProviderListViewClass);
  const RAMReference empty = ListOf({});
  Call(lobby, operation_SetList, Arguments(empty.Value()));
  // The count is running and not reset, so the tests compare it with a value taken just before the
  // action.
  const uint32_t honks = HonkCount();
  EXPECT_TRUE(ProviderListView_Touch(lobby));
  EXPECT_EQ(HonkCount(), honks + 1);

  // The user's providers, when the image's store has no list of them yet.
  const RAMReference saved = iInternetProviders;
  if (!Exists(iInternetProviders)) iInternetProviders = ListOf({});
  iGenericProvider = New(kInternetProviderClass);
  Call(iGenericProvider, operation_SetName, Arguments(NewTextOfCharacters(u"Generic").Value()));
  // The image may already hold providers, so all later positions are relative to this count. With
  // 0 at the start the new ones land at 1 and 2, with 3 at 4 and 5.
  const uint32_t count = list_support::CountOf(iInternetProviders);
  Call(lobby, operation_SetList, Arguments(iInternetProviders.Value()));
  // Without provider prototypes the generic provider is copied, whatever
  // the view was set to use.
  ProviderListView_SetUseProviderPrototype(lobby, true);
  // The fallback tested here happens only while there are no provider prototypes. If the image
  // gained one, this stops the test rather than letting it fail somewhere less clear.
  ASSERT_EQ(list_support::CountOf(iInternetProviderPrototypes), 0u);
  // Besides adding the provider, the call turns off the view's use of its own prototype, as the
  // next line checks. That is why the setting has to be turned on again before the second
  // provider.
  Call(lobby, operation_ShowPrototypesOrNewProvider);
  EXPECT_FALSE(ProviderListView_UseProviderPrototype(lobby));
  ASSERT_EQ(list_support::CountOf(iInternetProviders), count + 1);
  const RAMReference provider = list_support::AtOf(iInternetProviders, count + 1);
  ASSERT_TRUE(Exists(provider));
  EXPECT_FALSE(Same(provider, iGenericProvider));
  ASSERT_EQ(list_support::CountOf(iInternetProviders), count + 1);
  EXPECT_EQ(TextCharacters(RAMReference(Call(provider, operation_Name))), u"Generic");
  EXPECT_TRUE(Same(RAMReference(Call(lobby, operation_Selected)), provider));
  EXPECT_TRUE(Same(RAMReference(Call(ipDefaultProviderSetup, operation_EditStepsTarget)), provider))
      << "the new provider's set-up is opened on it";
  EXPECT_FALSE(ProviderListView_Touch(lobby)) << "a list with providers leaves the touch to the list";

  // With a prototype of its own the view copies that one.
  const RAMReference special = New(kInternetProviderClass);
  Call(special, operation_SetName, Arguments(NewTextOfCharacters(u"Special").Value()));
  ProviderListView_SetProviderPrototype(lobby, special);
  ProviderListView_SetUseProviderPrototype(lobby, true);
  Call(lobby, operation_NewProvider);
  ASSERT_EQ(list_support::CountOf(iInternetProviders), count + 2);
  const RAMReference second = list_support::AtOf(iInternetProviders, count + 2);
  EXPECT_FALSE(Same(second, special));
  EXPECT_EQ(TextCharacters(RAMReference(Call(second, operation_Name))), u"Special");

  // Adding a provider opened its set-up, so the window is hidden, editing ended and the target
  // cleared before the providers leave the list. Otherwise the image's shared set-up would still
  // point at an object of this test.
  if (Exists(iCurrentAttributeWindow)) Call(iCurrentAttributeWindow, operation_Hide);
  Call(ipDefaultProviderSetup, operation_StopEditing);
  Call(ipDefaultProviderSetup, operation_SetEditStepsTarget, Arguments(0u));
  // The later item goes first. Removing count + 1 first would move the second provider down to
  // that index, and count + 2 would then lie past the end.
  Call(iInternetProviders, operation_RemoveAt, Arguments(count + 2));
  Call(iInternetProviders, operation_RemoveAt, Arguments(count + 1));
  iInternetProviders = saved;
}

// Drives a fresh scene whose parts are views made here and reached through the indexicals, so the
// effects of changing the mode can be seen without the image's own scene.
TEST_F(LinkedImageInternetCenterTest, EachViewModeShowsItsOwnViewAndClosesTheWindows) {
  const RAMReference scene = New(kProviderSceneClass);
  // The buttons and lists start out hidden, so one that is visible after the first change of mode
  // was shown by the scene.
  iNewServiceInfoButton = NewView(kViewableClass, false);
  iServiceInfoListView = NewView(kViewableClass, false);
  iNewMeansButton = NewView(kViewableClass, false);
  iMeansListView = NewView(kViewableClass, false);
  iNewServiceInfoWindow = NewView(Window_, false);
  iNewMeansWindow = NewView(Window_, false);
  iSelectMeansWindow = NewView(Window_, false);
  iLocationMeansListView = NewView(kLocationMeansListViewClass);
  iEditedProvider = New(kInternetProviderClass);
  struct Case {
    uint32_t mode;
    bool services, means, table;
  };
  // The services mode comes twice, the second time after both others, so that coming back to a
  // mode is checked as well as entering it for the first time.
  const Case cases[] = {{kServicesMode, true, false, false}, {kMeansMode, false, true, false},
                        {kLocationsMode, false, false, true}, {kServicesMode, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The windows are shown again for every case and confirmed to be on the screen. Without that,
    // a window closed by an earlier case would make the later checks pass by themselves.
    for (RAMReference window : {iNewServiceInfoWindow, iNewMeansWindow, iSelectMeansWindow}) {
      Call(window, operation_Show);
      ASSERT_TRUE(Same(Viewable_Superview(window), iScreen));
    }
    // Emptied before each change of mode, so a reference list found afterwards must have been
    // built by this change and not left from an earlier one.
    LocationMeansListView_SetMeansReferenceList(iLocationMeansListView, nilObject);
    Call(scene, operation_SetViewMode, Arguments(c.mode));
    EXPECT_EQ(Call(scene, operation_ViewMode), c.mode);
    const auto visible = [](RAMReference view) { return (Viewable_ViewFlags(view) & view_flags::kVisible) != 0; };
    EXPECT_EQ(visible(iNewServiceInfoButton), c.services);
    EXPECT_EQ(visible(iServiceInfoListView), c.services);
    EXPECT_EQ(visible(iNewMeansButton), c.means);
    EXPECT_EQ(visible(iMeansListView), c.means);
    for (RAMReference window : {iNewServiceInfoWindow, iNewMeansWindow, iSelectMeansWindow})
      EXPECT_FALSE(Same(Viewable_Superview(window), iScreen)) << "the windows are closed";
    EXPECT_EQ(Exists(LocationMeansListView_MeansReferenceList(iLocationMeansListView)), c.table)
        << "the location table is rebuilt for mode 3 only";
  }
  EXPECT_EQ(TextCharacters(RAMReference(Call(scene, operation_PlaceName))),
            TextCharacters(RAMReference(Call(iEditedProvider, operation_Name))));
}

// A reference ties a location to the means it uses for one provider. The test keeps one location
// and one reference and varies the stored and the preferred means.
TEST_F(LinkedImageInternetCenterTest, ALocationsReferenceIsMadeOnceAndFollowsThePreferredMeansWhenItsMeansIsGone) {
  const RAMReference location = New(kDialingLocationClass);
  const RAMReference provider = New(kInternetProviderClass);
  const RAMReference first = New(kMeansClass), second = New(kMeansClass), gone = New(kMeansClass);
  // The provider knows only the first two means. The third exists as an object but is not in the
  // list, which is how a means that the provider has lost looks.
  Call(provider, operation_SetMeansList, Arguments(ListOf({first, second}).Value()));

  const RAMReference reference = FindOrMakeMeansReference(location, provider, first);
  ASSERT_TRUE(Exists(reference));
  EXPECT_TRUE(Same(RAMReference(Call(reference, operation_Means)), first)) << "a new reference takes the preferred means";
  struct Case {
    const char* name;
    RAMReference stored, preferred, expected;
  };
  // The stored means wins while the provider still lists it, whatever is preferred: second stays
  // although first is preferred. A means outside the list or nil is replaced by the preferred one.
  const Case cases[] = {
      {"a means the provider has stays", second, first, second},
      {"a means the provider lost gives way", gone, first, first},
      {"no means gives way", nilObject, second, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call(reference, operation_SetMeans, Arguments(c.stored.Value()));
    const RAMReference again = FindOrMakeMeansReference(location, provider, c.preferred);
    EXPECT_TRUE(Same(again, reference)) << "the location keeps one reference per provider";
    EXPECT_TRUE(Same(RAMReference(Call(again, operation_Means)), c.expected));
  }
  const RAMReference other = FindOrMakeMeansReference(location, New(kInternetProviderClass), nilObject);
  EXPECT_FALSE(Same(other, reference));
}

TEST_F(LinkedImageInternetCenterTest, TheTableShowsEachRowsMeansAndTheMeansWindowTakesTheSelection) {
  const RAMReference table = NewView(kLocationMeansListViewClass);
  // The picker further down is never handed the table. It reaches the selected row through this
  // indexical.
  iLocationMeansListView = table;
  // Column 1 is the last one filled from the list of locations itself. Column 2 lies beyond it and
  // gets its values from the means references instead.
  WriteWordField(table, location_means_list_view_fields::kLastListColumn, 1);
  Call(table, operation_SetColumnCount, Arguments(2u));
  // A column's key is the number of the operation whose result the cell shows. With Name as the
  // key, cell (2, 1) shows the name of the means in row 1.
  Call(table, operation_SetColumnKey, Arguments(2u, operation_Name.Value()));
  const RAMReference home = New(kDialingLocationClass), away = New(kDialingLocationClass);
  Call(table, operation_SetList, Arguments(ListOf({home, away}).Value()));
  const RAMReference withName = New(kMeansClass);
  Call(withName, operation_SetName, Arguments(NewTextOfCharacters(u"Modem").Value()));
  iNoConnectionDummyMeans = New(kMeansClass);
  Call(iNoConnectionDummyMeans, operation_SetName, Arguments(NewTextOfCharacters(u"None").Value()));
  const RAMReference homeReference = New(MeansReference_), awayReference = New(MeansReference_);
  Call(homeReference, operation_SetMeans, Arguments(withName.Value()));
  // The references go with the locations by position: the first belongs to home in row 1, the
  // second to away in row 2. The second is left without a means on purpose, which brings in the
  // dummy.
  LocationMeansListView_SetMeansReferenceList(table, ListOf({homeReference, awayReference}));

  // A nil value is turned into a visible marker, so a failed check tells a missing value from an
  // empty text, and no characters are read from nil.
  const auto name = [&](uint32_t column, uint32_t row) {
    const RAMReference value(Call(table, operation_CellValue, Arguments(column, row)));
    return Exists(value) ? TextCharacters(value) : u"<nil>";
  };
  EXPECT_EQ(name(2, 1), u"Modem");
  EXPECT_EQ(name(2, 2), u"None") << "a location without means shows the dummy means";
  Call(table, operation_SetColumnKey, Arguments(2u, 0u));
  EXPECT_EQ(name(2, 1), u"<nil>") << "a column without a key shows nothing";
  EXPECT_EQ(Call(table, operation_RowHeight, Arguments(1u)), uint32_t(kInternetCenterRowHeight));

  // Made valid twice, the table is on the make-active list once.
  ASSERT_TRUE(Exists(iMakeActiveList));
  // The list may already have entries, so the check is for one more than before although MakeValid
  // runs twice. The entry is removed by index afterwards, because the list belongs to the system.
  const uint32_t listed = list_support::CountOf(iMakeActiveList);
  LocationMeansListView_MakeValid(table);
  LocationMeansListView_MakeValid(table);
  EXPECT_EQ(list_support::CountOf(iMakeActiveList), listed + 1);
  Call(iMakeActiveList, operation_RemoveAt, Arguments(listed + 1));

  const RAMReference picker = NewView(kSelectMeansListViewClass);
  const RAMReference chosen = New(kMeansClass);
  Call(picker, operation_SetList, Arguments(ListOf({chosen}).Value()));
  const uint32_t honks = HonkCount();
  // Without a selected means the picker honks and leaves the references alone. The count is
  // compared with the same value again after the accepted choice, which shows that success is
  // silent.
  Call(picker, operation_AcceptSelectedMeans);
  EXPECT_EQ(HonkCount(), honks + 1) << "nothing selected";
  // The row selected in the table decides which reference changes, the picker's selection which
  // means it gets. Here row 2 receives the chosen means, and row 1 must keep its own.
  Call(table, operation_SetSelectedRow, Arguments(2u));
  Call(picker, operation_SetSelected, Arguments(chosen.Value()));
  Call(picker, operation_AcceptSelectedMeans);
  EXPECT_EQ(HonkCount(), honks + 1);
  EXPECT_TRUE(Same(RAMReference(Call(awayReference, operation_Means)), chosen));
  EXPECT_TRUE(Same(RAMReference(Call(homeReference, operation_Means)), withName));
}

// The anchor's right edge is the limit for grabbing the corridor. Each refusal is heard as one
// honk, and an allowed touch makes no sound.
TEST_F(LinkedImageInternetCenterTest, TheLobbyCorridorCannotBeGrabbedAtOrLeftOfItsAnchor) {
  const RAMReference corridor = NewView(kAnchoredCorridorClass);
  const RAMReference anchor = NewView(kViewableClass);
  Viewable_SetContentSize(anchor, {Px(50), Px(50)});
  AnchoredCorridor_SetAnchorItem(corridor, anchor);
  Box bounds{};
  // Read after the resize, as the edges depend on it.
  Viewable_BoundsBox(anchor, &bounds);
  struct Case {
    int32_t h;
    bool refused;
  };
  // The right edge itself still belongs to the refused side. If the anchor ran from 20 to 70
  // pixels, touches at 21 and 70 would be refused and one at 71 allowed.
  const Case cases[] = {{bounds.left + Px(1), true}, {bounds.right, true}, {bounds.right + Px(1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    const uint32_t honks = HonkCount();
    const RAMReference touch = Touch({c.h, bounds.top + Px(5)});
    EXPECT_EQ(AnchoredCorridor_RefusesTouch(corridor, touch), c.refused);
    EXPECT_EQ(HonkCount(), honks + (c.refused ? 1 : 0));
    Object_Destroy(touch);
  }
  // Refused through the corridor's own operation too, without scrolling.
  const uint32_t honks = HonkCount();
  const RAMReference touch = Touch({bounds.left + Px(1), bounds.top + Px(5)});
  Call(corridor, operation_MoveTouch, Arguments(touch.Value()));
  EXPECT_EQ(HonkCount(), honks + 1);
  Object_Destroy(touch);
}

}  // namespace

namespace {

TEST_F(LinkedImageInternetCenterTest, TheImagesProviderSceneShowsOneOfItsListsAtATime) {
  ASSERT_TRUE(Exists(iInternetCenterScene));
  ASSERT_TRUE(Exists(iProviderScene));
  EXPECT_TRUE(Object_Implements(iProviderScene, kProviderSceneClass));
  EXPECT_TRUE(Object_Implements(iProviderListView, kProviderListViewClass));
  EXPECT_EQ(ContentStampListView_SwallowClassNumber(iProviderListView), kInternetProviderClass);
  EXPECT_EQ(ContentStampListView_SwallowClassNumber(iServiceInfoListView), kInternetServiceInfoClass);
  EXPECT_EQ(ContentStampListView_SwallowClassNumber(iMeansListView), kMeansClass);
  EXPECT_TRUE(Object_Implements(iLocationMeansListView, kLocationMeansListViewClass));
  EXPECT_TRUE(Object_Implements(iSelectMeansListView, kSelectMeansListViewClass));
  EXPECT_TRUE(Object_Implements(iGenericProvider, kInternetProviderClass));
  EXPECT_EQ(list_support::CountOf(iInternetProviderPrototypes), 0u);
  EXPECT_EQ(TextCharacters(RAMReference(Call(iNoConnectionDummyMeans, operation_Name))), u"No connection");

  // A provider is being edited while the modes change, as the scene shows the lists of that
  // provider.
  iEditedProvider = New(kInternetProviderClass);
  const auto visible = [](RAMReference view) { return (Viewable_ViewFlags(view) & view_flags::kVisible) != 0; };
  for (uint32_t mode : {kMeansMode, kServicesMode}) {
    SCOPED_TRACE(mode);
    Call(iProviderScene, operation_SetViewMode, Arguments(mode));
    EXPECT_EQ(visible(iServiceInfoListView), mode == kServicesMode);
    EXPECT_EQ(visible(iMeansListView), mode == kMeansMode);
  }
}

}  // namespace

namespace {

// Large enough for the whole table of NewView, whose content box ends at 220 across and 150 down,
// with a margin all round in which stray drawing would show up.
constexpr int32_t kMapWidth = 240, kMapHeight = 160;
// Clears the map and also serves as the table's own colour. Blank paper reads back as pixel value
// 0, so any other value counts as ink in the comparisons.
constexpr uint32_t kWhite = 0xFF000000;

// The table drawn into a 2-bit map of its own.
class LocationTableDrawingTest : public LinkedImageInternetCenterTest {
 protected:
  // The device must be booted before there is a canvas to save or a map to make. SetCurrentClip
  // returns the clip it replaces, and that is kept for TearDown.
  void SetUp() override {
    LinkedImageInternetCenterTest::SetUp();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(kMapWidth, kMapHeight);
  }
  // Puts the drawing state back first and lets the base class clean up last, in the reverse order
  // of SetUp.
  void TearDown() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    iCurrentDialingLocation = savedLocation_;
    LinkedImageInternetCenterTest::TearDown();
  }
  // Clears the whole map before each drawing, so two results can be compared pixel by pixel. They
  // come row by row: the pixel at h, v has the index v * 240 + h. The map stays the current canvas
  // afterwards.
  std::vector<uint32_t> Drawn(RAMReference view) {
    SetCurrentCanvas(map_);
    const Box all{0, 0, Px(kMapWidth), Px(kMapHeight)};
    FillBox(map_, nilObject, &all, kWhite, 0);
    Call(view, operation_Draw);
    return map_pixels::Pixels(map_, kMapWidth, kMapHeight);
  }
  // The table (content box 200 by 120 pixels at (20, 30), the locations'
  // own column 100 pixels wide) over the given number of locations.
  RAMReference Table(uint32_t rows) {
    const RAMReference table = NewView(kLocationMeansListViewClass);
    // White paper, as the image's lists have.
    WriteWordField(table, _Viewable_color_fixedOffset_, kWhite);
    WriteReferenceField(table, _GridView_cellTextStyle_fixedOffset_, iBook12);
    WriteWordField(table, location_means_list_view_fields::kLastListColumn, 1);
    Call(table, operation_SetColumnCount, Arguments(2u));
    // The second column starts 100 pixels in, so the first cell runs from 20 to 120 on the map.
    // The position expected for the dot depends on this number.
    Call(table, operation_SetColumnOffset, Arguments(2u, uint32_t(Px(100))));
    const RAMReference locations = ListOf({});
    for (uint32_t i = 0; i < rows; ++i) Call(locations, operation_AddLast, Arguments(New(kDialingLocationClass).Value()));
    Call(table, operation_SetList, Arguments(locations.Value()));
    return table;
  }
  // savedLocation_ is read while the fixture is being constructed, before SetUp boots the device.
  // The other three get their values in SetUp.
  RAMReference savedCanvas_, savedClip_, map_, savedLocation_ = iCurrentDialingLocation;
};

// Draws the same table once without a current location and once for each row, so everything but
// the dot can be taken from the first drawing.
TEST_F(LocationTableDrawingTest, TheCurrentLocationsRowHasTheTinyDotAtItsFirstCellsRightEdge) {
  ASSERT_TRUE(Exists(iTinyDotImage));
  const RAMReference table = Table(2);
  const RAMReference locations(Call(table, operation_List));
  // With no current location no row has the dot, which makes this drawing the baseline for both
  // cases.
  iCurrentDialingLocation = nilObject;
  const std::vector<uint32_t> without = Drawn(table);
  struct Case {
    uint32_t row;
    int32_t top;  // the dot's first line: the row's middle less two
  };
  // Rows are 38 pixels high from the content box's top at 30.
  const Case cases[] = {{1, 30 + 19 - 2}, {2, 30 + 38 + 19 - 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    iCurrentDialingLocation = list_support::AtOf(locations, c.row);
    const std::vector<uint32_t> with = Drawn(table);
    map_pixels::Picture("location-table-dot-" + std::to_string(c.row), with, kMapWidth, kMapHeight);
    // The dot, 5 pixels square with its corners cut, ends at h 119 (the
    // first cell runs from 20 to 120).
    static const char* const kDot[] = {".###.", "#####", "#####", "#####", ".###."};
    size_t wrong = 0;
    for (int32_t v = 0; v < kMapHeight; ++v)
      for (int32_t h = 0; h < kMapWidth; ++h) {
        const bool inDot = v >= c.top && v < c.top + 5 && h >= 115 && h < 120 && kDot[v - c.top][h - 115] == '#';
        const size_t i = size_t(v * kMapWidth + h);
        const uint32_t expected = inDot ? 3u : without[i];
        // The counter goes up for every wrong pixel, but only the first five are reported, so a
        // shifted drawing does not flood the log. The total is checked after the loop.
        if (with[i] != expected && wrong++ < 5) ADD_FAILURE() << "at " << h << ", " << v;
      }
    EXPECT_EQ(wrong, 0u);
  }
}

// The message needs a free height of at least one row, 38 pixels, and at least one row above it.
// Two rows leave 120 - 76 = 44, which is enough, and three leave 120 - 114 = 6. With no rows it is
// not drawn although all 120 pixels are free.
TEST_F(LocationTableDrawingTest, TheMessageIsDrawnBelowTheRowsOnlyWhenARowsHeightIsFreeThere) {
  const RAMReference message = NewTextOfCharacters(u"Tap a place");
  struct Case {
    const char* name;
    uint32_t rows;
    bool withMessage, drawn;
  };
  // 120 pixels of content: two rows leave 44, three leave 6.
  const Case cases[] = {
      {"two rows", 2, true, true},
      {"no rows", 0, true, false},
      {"three rows", 3, true, false},
      {"no message", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference table = Table(c.rows);
    // Taken before the message is written into the table, so it shows the rows alone. Where no
    // message is expected, the second drawing has to equal this one exactly.
    const std::vector<uint32_t> without = Drawn(table);
    if (c.withMessage) WriteReferenceField(table, location_means_list_view_fields::kSpecialMessage, message);
    const std::vector<uint32_t> with = Drawn(table);
    map_pixels::Picture(std::string("location-table-") + c.name, with, kMapWidth, kMapHeight);
    std::vector<uint32_t> expected = without;
    if (c.drawn) {
      // Bold, centred across the 200 pixels, its baseline half way down
      // the 44 free pixels below the rows' 76.
      SetCurrentCanvas(map_);
      const Box all{0, 0, Px(kMapWidth), Px(kMapHeight)};
      FillBox(map_, nilObject, &all, kWhite, 0);
      const RAMReference bold = TextStyle_MakeBold(iBook12, true);
      // A text 60 pixels wide would start at 20 + (200 - 60) / 2 = 90. The baseline is at 30 + 76
      // + 22 = 128, which is 22 pixels, half of the free 44, below the last row.
      const Dot at{Px(20) + (Px(200) - TextWidthInStyle(message, bold)) / 2, Px(30 + 76 + 22)};
      PaintText(message, &at, bold);
      const std::vector<uint32_t> text = map_pixels::Pixels(map_, kMapWidth, kMapHeight);
      // Makes sure that the expected picture really contains text. With an empty one the
      // comparison would ask for no message at all.
      EXPECT_GT(map_pixels::Ink(text), 50u);
      // Only the inked pixels are laid over the baseline. Copying the white ones too would wipe
      // the rows out of the expected picture.
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != 0) expected[i] = text[i];
    }
    size_t wrong = 0;
    for (size_t i = 0; i < with.size(); ++i)
      if (with[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % kMapWidth << ", " << i / kMapWidth;
    EXPECT_EQ(wrong, 0u);
    Viewable_SwitchContainer(table, nilObject);
  }
}

}  // namespace

namespace {

// Asks for the card twice, first with no prototype card and then with one, so the difference comes
// from that indexical alone. The first call uses the function directly, the second goes through
// the provider's operation.
TEST_F(LinkedImageInternetCenterTest, AProviderWithoutANameCardMakesOneFromThePrototypeCard) {
  ASSERT_TRUE(Exists(iContactsMasterList));
  const RAMReference provider = New(kInternetProviderClass);
  Call(provider, operation_SetName, Arguments(NewTextOfCharacters(u"Zeta Net").Value()));
  const RAMReference saved = iPrototypeProviderContact;
  iPrototypeProviderContact = nilObject;
  EXPECT_FALSE(Exists(InternetProvider_FindOrMakeProviderContact(provider, false))) << "nothing to copy";

  // The prototype is a plain new contact. The card made from it must be a different object and
  // carry the provider category.
  iPrototypeProviderContact = New(kFullContactClass);
  const RAMReference card(Call(provider, operation_FindOrMakeProviderContact, Arguments(1u)));
  ASSERT_TRUE(Exists(card));
  EXPECT_FALSE(Same(card, iPrototypeProviderContact));
  EXPECT_EQ(Call(card, operation_Category), kProviderContactCategory);
  // The prototype card is not among the references that TearDown clears, so the image's value is
  // put back here.
  iPrototypeProviderContact = saved;
}

}  // namespace

namespace {

TEST_F(LinkedImageInternetCenterTest, RemovingTheEditedProviderTakesItOutOfTheProviders) {
  const RAMReference saved = iInternetProviders;
  const RAMReference keep = New(kInternetProviderClass), doomed = New(kInternetProviderClass);
  // A list of its own with two known providers makes the result exact: one left, and it is the one
  // that was not being edited.
  iInternetProviders = ListOf({keep, doomed});
  iEditedProvider = doomed;
  // Sent to the image's own scene, which finds the provider through iEditedProvider. That
  // reference must be nil afterwards, so nothing goes on editing a provider that was removed.
  Call(iProviderScene, operation_RemoveEditedProvider);
  EXPECT_TRUE(iEditedProvider.IsNil());
  ASSERT_EQ(list_support::CountOf(iInternetProviders), 1u);
  EXPECT_TRUE(Same(list_support::AtOf(iInternetProviders, 1), keep));
  iInternetProviders = saved;
}

}  // namespace

namespace {

// A stamp dropped from a window has to find its own list among the views of the current scene. The
// test offers three and lets only the last one qualify.
TEST_F(LinkedImageInternetCenterTest, AStampDroppedFromAWindowGoesToTheVisibleListThatTakesItsKind) {
  const RAMReference scene = CurrentScene();
  ASSERT_TRUE(Exists(scene));
  struct Lists {
    RAMReference view, list;
  };
  // A hidden list of the right kind, a visible one of another kind, then
  // the visible one of the right kind, in the scene's order.
  const auto make = [&](ClassNumber kind, bool visible) {
    // NewView puts the view on the screen, and it is moved into the scene only after its class and
    // list are set. Each list starts with one object, so a count still at 1 means nothing was
    // dropped there.
    const RAMReference view = NewView(kContentStampListViewClass, visible);
    WriteWordField(view, content_stamp_list_view_fields::kSwallowClassNumber, kind.Value());
    const RAMReference list = ListOf({New(kind)});
    Call(view, operation_SetList, Arguments(list.Value()));
    Viewable_SwitchContainer(view, scene);
    return Lists{view, list};
  };
  // The declarations are evaluated from left to right, so the views enter the scene in this order.
  // The two unsuitable ones come first, and a search that took the first view it met would end in
  // the wrong list.
  const Lists hidden = make(kInternetServiceInfoClass, false), other = make(kMeansClass, true),
              right = make(kInternetServiceInfoClass, true);
  const RAMReference stamp = Stamp(New(kInternetServiceInfoClass));
  Call(stamp, operation_DroppedFromWindow, Arguments(0u));
  EXPECT_EQ(list_support::CountOf(hidden.list), 1u);
  EXPECT_EQ(list_support::CountOf(other.list), 1u);
  ASSERT_EQ(list_support::CountOf(right.list), 2u);
  EXPECT_TRUE(Object_Implements(list_support::AtOf(right.list, 1), kInternetServiceInfoClass))
      << "without a drop point the object goes first";
  // The scene belongs to the image and not to the test, so all three views are taken out of it
  // again.
  for (const Lists& l : {hidden, other, right}) Viewable_SwitchContainer(l.view, nilObject);
}

}  // namespace
