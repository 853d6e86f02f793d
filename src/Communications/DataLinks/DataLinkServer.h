// DataLinkServer (provisional class 2420, a PDUServer): the base of every
// data link that carries IP packets.
//   Init (NewDataLinkServerParameters* or none)  the inherited Init; driver
//                        and local address from the parameters (none and 0
//                        without them); no users
//   Driver, SetDriver, UseCount, SetUseCount, LocalIPAddress,
//   SetLocalIPAddress    the fields
//   CheckDataLink        whether the driver is Connected (false without a
//                        driver)
//   Abort                detaches the link from the IP switch (iIPSwitch,
//                        when there is one), then the PDUServer's Abort
// The transfers that share a link keep its use count; the last one to let
// it go stops it (StartDataLink and StopDataLink are the concrete links').
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DataLinkServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDataLinkServerClass{2420};  // provisional

namespace data_link_operations {
inline constexpr OperationNumber kDriver = operation_Driver;
inline constexpr OperationNumber kSetDriver = operation_SetDriver;
inline constexpr OperationNumber kUseCount = operation_UseCount;
inline constexpr OperationNumber kSetUseCount = operation_SetUseCount;
inline constexpr OperationNumber kCheckDataLink = operation_CheckDataLink;
inline constexpr OperationNumber kLocalIPAddress = operation_LocalIPAddress;
inline constexpr OperationNumber kSetLocalIPAddress = operation_SetLocalIPAddress;
inline constexpr OperationNumber kStartDataLink = operation_StartDataLink;
inline constexpr OperationNumber kStopDataLink = operation_StopDataLink;
inline constexpr OperationNumber kDetachDataLink = operation_DetachDataLink;  // the IP switch's
}  // namespace data_link_operations

namespace data_link_fields {
inline constexpr uint32_t kDriver = _DataLinkServer_driver_fixedOffset_;
inline constexpr uint32_t kLocalIPAddress = _DataLinkServer_localIPAddress_fixedOffset_;
inline constexpr uint32_t kUseCount = _DataLinkServer_useCount_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_DataLinkServer_fixedOffset_ + _DataLinkServer_leafSize_) / 4;
}  // namespace data_link_fields

struct NewDataLinkServerParameters {
  RAMReference driver;
  uint32_t localIPAddress = 0;
};

// The IP switch the links are attached to (none until it is built into the
// image); Abort detaches the link from it.
extern RAMReference iIPSwitch;

void DataLinkServer_Init(RAMReference self, const NewDataLinkServerParameters* parameters);
bool DataLinkServer_CheckDataLink(RAMReference self);
void DataLinkServer_Abort(RAMReference self);

// The routines of a word field's automatic getter and setter, for the data
// links and their subclasses.
template <uint32_t Offset>
ArgumentWord WordFieldGetter(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return ReadWordField(RAMReference(uint32_t(self)), Offset);
}
template <uint32_t Offset>
ArgumentWord WordFieldSetter(ArgumentWord self, const ArgumentWords& arguments, uint32_t) {
  WriteWordField(RAMReference(uint32_t(self)), Offset, uint32_t(arguments.words[0]));
  return 0;
}

void InstallDataLinkServerRoutines();
