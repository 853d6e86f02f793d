// PDUServiceInterface (provisional class 2412, a Server): the interface of
// every packet service. Open, Close, RegisterClient, UnregisterClient,
// MaximumWritePDUSize and MaximumReadPDUSize fail with iCannotDoThatYet
// unless a service gives them; RecommendedWritePDUSize answers
// MaximumWritePDUSize. WritePDU (pdu) and ReadPDU () are the concrete
// services' own; HandlePDU (pdu) is the receiver's (PDUClientInterface).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PDUServiceInterface.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPDUServiceInterfaceClass{2412};  // provisional

namespace pdu_service_operations {
inline constexpr OperationNumber kUnregisterClient = operation_UnregisterClient;
inline constexpr OperationNumber kRecommendedWritePDUSize = operation_RecommendedWritePDUSize;
inline constexpr OperationNumber kMaximumWritePDUSize = operation_MaximumWritePDUSize;
inline constexpr OperationNumber kMaximumReadPDUSize = operation_MaximumReadPDUSize;
inline constexpr OperationNumber kOpen = operation_Open;
inline constexpr OperationNumber kClose = operation_Close;
inline constexpr OperationNumber kRegisterClient = operation_RegisterClient;
inline constexpr OperationNumber kWritePDU = operation_WritePDU;
inline constexpr OperationNumber kReadPDU = operation_ReadPDU;
inline constexpr OperationNumber kHandlePDU = operation_HandlePDU;
}  // namespace pdu_service_operations

// Raised by an operation a service does not give (bound at bring-up).
extern RAMReference iCannotDoThatYet;

void InstallPDUServiceInterfaceRoutines();
