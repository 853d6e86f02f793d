// The test automation's view of the screen (class Quality, 198, the one
// object iQuality, with its one field lastFrontWindow): answers to the
// queries a host sends about what is shown, the front window, hiding the
// info windows, and the small routines the monkey and the serial watcher
// share (command hashes, the point parser, the screen checksum).
//
// Everything it asks of views, scenes, cards, contacts, the post office and
// the keyboard goes by operation or intrinsic number; the indexicals it
// reads are host globals here until their subsystems bind them (nil: the
// query answers as for a missing object).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#define TAVEL_GENERATED_HEADER "Quality.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kQualityClass = Quality_;
inline constexpr OperationNumber kLastFrontWindowOperation = operation_LastFrontWindow;
inline constexpr OperationNumber kSetLastFrontWindowOperation = operation_SetLastFrontWindow;
inline constexpr IntrinsicNumber kGetFrontWindowIntrinsic = intrinsic_GetFrontWindow;
inline constexpr IntrinsicNumber kHideInfoWindowsIntrinsic = intrinsic_HideInfoWindows;
inline constexpr IntrinsicNumber kQueryObjectIntrinsic = intrinsic_QueryObject;
// Monkey's intrinsic, shared with the queries.
inline constexpr IntrinsicNumber kCountSubviewsIntrinsic{0x3a9};
inline constexpr uint32_t kQualityFixedWords = 1;
// InputEditStamp (32), a Stamp that can neither be swallowed nor change
// containers.
inline constexpr ClassNumber kInputEditStampClass{32};
inline constexpr OperationNumber kCanBeSwallowedOperation{0x418};
inline constexpr OperationNumber kCanChangeContainersOperation{0x1035};

namespace quality_services {
// Views.
inline constexpr OperationNumber kNextOperation{0x1};
using system_services::kFirstSubviewOperation;
using system_services::kShallowEachSubviewOperation;
inline constexpr OperationNumber kFirstSubviewOfClassOperation{0xa41};  // (class number) -> view or nil
inline constexpr IntrinsicNumber kHitTestIntrinsic{0xa7};              // (dot, 0, out view) -> view
// Scenes, cards and windows.
inline constexpr OperationNumber kStackOperation{0x27};
inline constexpr OperationNumber kCardNumberOperation{0x4df};
inline constexpr OperationNumber kPlaceNameOperation{0x32f};
inline constexpr OperationNumber kTitleBoxOperation{0x1058};  // (out box)
inline constexpr OperationNumber kTitleHeightOperation{0x105e};
// Contacts.
inline constexpr OperationNumber kContactOperation{0x203};
inline constexpr OperationNumber kAddressInfoByTypeNearOperation{0xac2};  // (cluster, type, 1)
inline constexpr OperationNumber kAbsolutePhoneNumberOperation{0x625};
// The post office.
inline constexpr OperationNumber kCollectServiceChoicesForCollectingMailOperation{0x639};

inline constexpr ClassNumber kStackSceneClass{110};
inline constexpr ClassNumber kInfoWindowClass{215};
inline constexpr ClassNumber kScrollArrowClass{252};
inline constexpr ClassNumber kPublicAddressClass{313};
// Provisional numbers, checked against the system's numbers in Quality.cpp.
inline constexpr ClassNumber kTitledWindowClass{2819};
inline constexpr ClassNumber kNameCardClass{2533};
}  // namespace quality_services

extern RAMReference iQuality;
extern RAMReference iInBoxIndexScene;
extern RAMReference iOutBoxIndexScene;
extern RAMReference iTrashWindow;
extern RAMReference iToteBagWindow;
extern RAMReference iPostOffice;

// n + the sum of b[i] x i x i over the signed bytes, modulo 2^32: the first
// byte never counts.
uint32_t SimpleHash(const uint8_t* bytes, uint32_t n);
// SimpleHash of the first n characters' low bytes, in lower case.
uint32_t HashASCII(const std::u16string& text, uint32_t n);
// "h,v" in signed numerals: true only with a comma and both numbers read;
// what was read is kept, the rest is 0.
bool TextToDot(const std::u16string& text, Dot* dot);
// The CRC register, from 0, over the whole frame buffer.
uint32_t GenerateScreenCRC();
RAMReference TextFromBoolean(bool value);

// Runs the function over the view's direct subviews (shallow) or all of
// them, with a host pointer to a uint32_t counter that starts at 0 as its
// parameter; answers the counter.
uint32_t CountSubviews(RAMReference view, system_services::SubviewFunction function, bool shallow);
// Counts every view that is no scroll arrow; answers 0 to go on.
uint32_t ExemptArrowsFilter(RAMReference view, void* counter);

// The last of the screen's subviews that is a titled window with a title
// bar (nil when none).
RAMReference GetFrontWindow();
// Hides every info window and public address among the screen's subviews.
void HideInfoWindows();
// The answer to a query line ("word" or "word h,v"), a new text.
RAMReference QueryObject(RAMReference text);
std::u16string QueryAnswer(const std::u16string& query);

void InstallQualityRoutines();
