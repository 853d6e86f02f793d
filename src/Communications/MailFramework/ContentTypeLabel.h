// ContentTypeLabel (188): a MIME part's content type ("type/subtype"), its
// parameters (texts "name=value" in an object list, made on first need)
// and its other header fields as tags: tag names are the lines of the
// headerTags text, tag values the label's own elements (an object list).
// Type, subtype, parameter and tag names are compared without regard to
// letter case.
//
// Fields, after ObjectList's: contentType, contentSubtype, parameters,
// headerTags.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ContentTypeLabel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContentTypeLabelClass = ContentTypeLabel_;
inline constexpr OperationNumber kContentTagValueOperation = operation_ContentTagValue;
inline constexpr OperationNumber kSetContentTagValueOperation = operation_SetContentTagValue;
inline constexpr OperationNumber kFormattedContentTagOperation = operation_FormattedContentTag;
inline constexpr OperationNumber kContentTypeOperation = operation_ContentType;
inline constexpr OperationNumber kSetContentTypeOperation = operation_SetContentType;
inline constexpr OperationNumber kContentSubtypeOperation = operation_ContentSubtype;
inline constexpr OperationNumber kSetContentSubtypeOperation = operation_SetContentSubtype;
inline constexpr OperationNumber kContentParameterValueOperation = operation_ContentParameterValue;
inline constexpr OperationNumber kSetContentParameterValueOperation = operation_SetContentParameterValue;
inline constexpr OperationNumber kFormattedContentTypeOperation = operation_FormattedContentType;
inline constexpr OperationNumber kSetUpContentTypeLabelOperation = operation_SetUpContentTypeLabel;
inline constexpr OperationNumber kTypeIsTextOperation = operation_TypeIsText;
inline constexpr OperationNumber kContentTypeAndSubtypeOperation = operation_ContentTypeAndSubtype;
inline constexpr IntrinsicNumber kNewContentTypeLabelIntrinsic = intrinsic_NewContentTypeLabel;

namespace content_type_label_fields {
inline constexpr uint32_t kContentType = _ContentTypeLabel_contentType_fixedOffset_;
inline constexpr uint32_t kContentSubtype = _ContentTypeLabel_contentSubtype_fixedOffset_;
inline constexpr uint32_t kParameters = _ContentTypeLabel_parameters_fixedOffset_;
inline constexpr uint32_t kHeaderTags = _ContentTypeLabel_headerTags_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
static_assert(kContentType == 0 && kHeaderTags == 12);
}  // namespace content_type_label_fields

// A new transient label; each of the 8-bit strings may be null. The
// parameters are read as if they followed a ";".
RAMReference NewContentTypeLabel(const char* type, const char* subtype, const char* parameters);

// The operations, on the label's fields. Texts answered are new copies the
// caller owns; texts given are copied.
bool ContentTypeLabel_SetUp(RAMReference self, RAMReference value);
RAMReference ContentTypeLabel_ContentParameterValue(RAMReference self, const char* name);
void ContentTypeLabel_SetContentParameterValue(RAMReference self, const char* name, RAMReference value);
RAMReference ContentTypeLabel_ContentTagValue(RAMReference self, const char* name);
void ContentTypeLabel_SetContentTagValue(RAMReference self, RAMReference name, RAMReference value);
RAMReference ContentTypeLabel_FormattedContentTag(RAMReference self, uint32_t position);
RAMReference ContentTypeLabel_FormattedContentType(RAMReference self);
RAMReference ContentTypeLabel_ContentTypeAndSubtype(RAMReference self);
bool ContentTypeLabel_TypeIsText(RAMReference self);

// Host-side helpers the label and the decoders share.
std::u16string CharactersOf(RAMReference text);
RAMReference NewTextOf(std::u16string_view characters);
// ASCII letters compared without regard to case.
bool SameToken(std::u16string_view a, std::string_view b);
// The label's type, subtype and the value of a parameter (empty when
// absent), as characters.
std::u16string LabelType(RAMReference label);
std::u16string LabelSubtype(RAMReference label);
std::u16string LabelParameter(RAMReference label, const char* name);
// Quoted as a structured header's value needs it.
std::u16string QuotedForStructuredHeader(std::u16string_view text);

std::span<const SystemMethod> ContentTypeLabelOperations();
void InstallContentTypeLabelRoutines();
