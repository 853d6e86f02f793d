/*
 * Answers two questions about an operation name: whether it is one of the shared names, and
 * whether it is one of the exempt ones. Each question has its own constant table and its own hash
 * index, which the first call of its query function fills through buildSet and later calls reuse.
 * The queries do not consult each other, so a caller that wants shared names without the exempt
 * ones must ask both and combine the answers. The indexes are the only state kept here, and once
 * filled they are only read.
 */
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"

#include "Tools/CommonTools/Shared/NameHashIndex.h"

// The bound comes from the header, so a new name needs kSharedOperationNameCount raised with it:
// one initializer too many does not compile. One too few does compile and leaves a null pointer at
// the end, which buildSet would pass on to HashedName. The order of the names has no effect on
// lookups, since they all go into the index. A getter and its setter are separate entries, and
// nothing derives one from the other. The header's extern declaration gives this const array
// external linkage; without it the array would be private to this source file.
const char* const sharedOperationNames[kSharedOperationNameCount] = {
    "BaseTextStyle", "SetBaseTextStyle", "EditSelection", "LineInputHwGain", "SetLineInputHwGain",
    "LineOutputHwGain", "SetLineOutputHwGain", "MicInputHwGain", "SetMicInputHwGain", "SpkOutputHwGain",
    "SetSpkOutputHwGain", "Abort", "Aborted", "AbortForTicket", "AbortTransfer", "AbsolutePhoneNumber",
    "AcceptImmediately", "Action", "Active", "AddRecipient", "AddressLabel", "AddressText", "AddressType",
    "AddToDictionary", "AddToSendQueue", "Announcement", "Ascent", "Author", "AuthoringMode",
    "AuthoringModeOnly", "BalloonDot", "BlinkLabelAt", "BlockAt", "BlockElementNumber", "BlockNumber",
    "BorderThickness", "Busy", "CalculateMemorySize", "CanActivate", "CanApply", "CanCopy",
    "CanDeleteSelection", "CandidatesCreator", "CanSleep", "CanWrap", "Card", "CardBatteryState", "CardData",
    "Category", "ChangeSeed", "CharacterKind", "CheckDialTone", "Checked", "ChoiceList", "Choices", "City",
    "CleanUpMemory", "Clear", "ClearDialedNumber", "Close", "CollectInternetServiceChoices", "CollectMail",
    "CollectMessage", "CollectServiceChoicesForCollectingMail", "CollectServiceChoicesForMailSummary",
    "CollectServiceChoicesForSendingMail", "Commands", "ComputeRuleText", "ConditionPasses",
    "Confidentiality", "Confirm", "Connect", "Connected", "ConnectForTicket", "Contact", "ContactLocation",
    "ContainerDevice", "ContainsNewObjects", "Content", "Count", "CountryCode", "CountryName",
    "CreateContainer", "CreateEntry", "CreateNewCard", "CreateTextListForSelectionAt", "CurrentCard",
    "DateCreated", "DateModified", "DateReceived", "DateSent", "DaylightSavings", "Days", "DefaultTool",
    "DeleteCard", "DeleteCurrentCardWithConfirmation", "DeleteMaster", "DeleteSelection", "DeliveryChoice",
    "DeliveryChoices", "DeliveryTime", "Depth", "Descent", "Description", "Destination",
    "DestroySystemStorageContents", "DetachCard", "DetectCallerID", "DialDigit", "DialingCountry",
    "DialingMethod", "DialNumber", "Disconnect", "DisconnectForTicket", "DontDeactivate", "DontPurge",
    "DotOverText", "DrawBorder", "DrawImage", "Driver", "Duration", "Each", "Editable", "EditMode",
    "EditName", "EditNewCard", "EditSteps", "Empty", "Enabled", "Exception", "Explanation", "Extension",
    "FaxCapable", "FileCard", "FileInContainer", "FindMatchingContact", "FindSectionIndex", "FindTabIndex",
    "FinePointing", "FirstRecipient", "FlowControl", "FrameDelay", "FullAddress", "GetFromDictionary",
    "GoRelative", "GoToNext", "GoToPrevious", "HandleHotText", "HardwareKeyboardPresent", "HasCheckbox",
    "HasCloseBox", "HasCorrespondent", "HasElements", "HasLocalTolls", "HasNondelivery", "HasRecipients",
    "Height", "HiraganaMode", "HookControl", "Hookswitch", "Idle", "Image", "Importance", "Index",
    "IndexedDate", "IndexedTime", "InputLevel", "InReplyTo", "InsertHWRCandidate", "InstallationList",
    "InternationalAccessCode", "InUse", "IsBold", "IsItalic", "ISO3166CountryCode", "IsPlaying",
    "IsReadyToSend", "IsRinging", "IsThisPlaying", "IsUnderlined", "IsWritingTool", "ItemChanged",
    "ItemSelected", "KeepFrontmost", "Length", "Lesson", "LessonWindow", "Level", "LineHeight", "Lines",
    "LineStyle", "LineWidth", "Links", "LocalIPAddress", "Locked", "Logo", "LowPower", "MainBatteryIsLow",
    "MainBatteryIsGood",
    "MakeAllCandidatesAt",
    "MakeChoiceList", "MakeReadyToCommunicate", "Means", "Message", "MessageID", "Milliseconds",
    "MinimumHeight", "Mode", "ModeAlteration", "MoveToStack", "MustDialAreaCode", "Muted",
    "NationalAccessCode", "NeedsEnvelope", "OnScreen", "Open", "OptimizeForLocale", "OptionEditSteps",
    "OptionsWindow", "OwnerScene", "PackMessage", "PageManager", "PanelNumber", "PartColor", "Pause",
    "PhoneLabel", "PhonePanel", "PixelSize", "PlaceInFileCabinet", "PlaybackPercentage", "PlaybackPitch",
    "PlaySound", "PostageImage", "PreferredMeans", "Preflighting", "PrepareEditControl", "Priority",
    "ProcessTransfer", "ProcessTransfers", "ProtoCard", "ProviderName", "PublicAddress", "Publisher",
    "QualifyRule", "QueueSound", "Read", "Recipient", "RedrawObject", "RefreshImage", "ReleaseAndFail",
    "Remove", "RemoveBookmarks", "RepeatMode", "ReplaceLine", "ReplaceText", "ResizeFlags",
    "ResolveAddressing", "ResponseCardStationery", "Resume", "ReverseOrder", "Rules", "SalutationNames",
    "SampleRate", "SearchForInstallee", "SectionsPerTab", "SelectChoiceAt", "Selected", "SelectedBounds",
    "SelectedRecipient", "SelectNextChoiceAt", "SelectPreviousChoiceAt", "Semaphore", "Sender", "SendingData",
    "SerialDataFormat", "Server", "ServiceChoice", "SetAborted", "SetAcceptImmediately", "SetActive",
    "SetAddressLabel", "SetAddressText", "SetAddressType", "SetAnnouncement", "SetAscent", "SetAuthor",
    "SetAuthoringMode", "SetAuthoringModeOnly", "SetBlockElementNumber", "SetBlockNumber", "SetCanCopy",
    "SetCanDeleteSelection", "SetCanWrap", "SetCard", "SetCardData", "SetCategory", "SetChangeSeed",
    "SetCharacterKind", "SetChecked", "SetChoiceList", "SetChoices", "SetCity", "SetCommands",
    "SetConfidentiality", "SetConnected", "SetContact", "SetContactLocation", "SetContainerDevice",
    "SetContainsNewObjects", "SetContent", "SetCount", "SetCountryCode", "SetCountryName", "SetCurrentCard",
    "SetDateCreated", "SetDateModified", "SetDateReceived", "SetDateSent", "SetDaylightSavings", "SetDays",
    "SetDefaultTool", "SetDeliveryChoice", "SetDeliveryChoices", "SetDeliveryTime", "SetDepth", "SetDescent",
    "SetDescription", "SetDestination", "SetDialingCountry", "SetDialingMethod", "SetDontDeactivate",
    "SetDontPurge", "SetDriver", "SetDuration", "SetEditable", "SetEditMode", "SetEditSteps", "SetEmpty",
    "SetEnabled", "SetEntity", "SetException", "SetExplanation", "SetExtension", "SetFaxCapable",
    "SetFinePointing", "SetFlowControl", "SetFrameDelay", "SetFullAddress", "SetHardwareKeyboardPresent",
    "SetHasCheckbox", "SetHasCloseBox", "SetHasElements", "SetHasLocalTolls", "SetHasNondelivery",
    "SetHeight", "SetHiraganaMode", "SetHookswitch", "SetHostName", "SetImage", "SetImportance", "SetIndex",
    "SetIndexedDate", "SetIndexedTime", "SetInputLevel", "SetInReplyTo", "SetInstallationList",
    "SetInternationalAccessCode", "SetInUse", "SetIsBold", "SetIsItalic", "SetISO3166CountryCode",
    "SetIsRinging", "SetIsUnderlined", "SetKeepFrontmost", "SetLength", "SetLesson", "SetLessonWindow",
    "SetLevel", "SetLineHeight", "SetLines", "SetLineStyle", "SetLineWidth", "SetLinks", "SetLocalIPAddress",
    "SetLocked", "SetLogo", "SetLowPower", "SetMeans", "SetMessage", "SetMessageID", "SetMilliseconds",
    "SetMinimumHeight", "SetMode", "SetModeAlteration", "SetMustDialAreaCode", "SetMuted",
    "SetNationalAccessCode", "SetNeedsEnvelope", "SetOnScreen", "SetOptimizeForLocale", "SetOptionEditSteps",
    "SetOwnerScene", "SetPackMessage", "SetPageManager", "SetPanelNumber", "SetPartColor", "SetPhoneLabel",
    "SetPixelSize", "SetPlaybackPercentage", "SetPlaybackPitch", "SetPostageImage", "SetPreflighting",
    "SetPriority", "SetProtoCard", "SetProviderName", "SetPublicAddress", "SetPublisher", "SetReceiver",
    "SetRecipient", "SetRedrawObject", "SetRepeatMode", "SetResizeFlags", "SetResponseCardStationery",
    "SetReverseOrder", "SetRules", "SetSampleRate", "SetSelected", "SetSelectedRecipient", "SetSemaphore",
    "SetSender", "SetSendingData", "SetSerialDataFormat", "SetServer", "SetServiceChoice", "SetShadowOffset",
    "SetShapeFlags", "SetShapeType", "SetShelf", "SetSlot", "SetSortKey", "SetSound", "SetStack",
    "SetStampBankContents", "SetStampBankNames", "SetState", "SetStationery", "SetStatusAnnouncement",
    "SetStepControl", "SetStepList", "SetStream", "SetSubject", "SetSuspended", "SetTargetAttribute",
    "SetTarget", "SetTargets", "SetTargetTime", "SetTelephone", "SetTempo", "SetTimeCreated",
    "SetTimeInterval", "SetTimeModified", "SetTools", "SetTransferTicket", "SetUnpackMessage", "SetUserName",
    "SetVersionText", "SetViewMode", "SetVisible", "SetVolume", "SetWebText", "ShadowOffset", "ShapeFlags",
    "ShapeType", "Shelf", "Show", "Slot", "SortKey", "Sound", "Stack", "StampBankContents", "StampBankNames",
    "Start", "State", "Stationery", "StatusAnnouncement", "StepControl", "StepList", "Stop", "Stream",
    "Subject", "Suspended", "SwitchTo", "TargetAttribute", "Targets", "TargetTime", "Telephone", "Tempo",
    "TextChanged", "TextFormattingBoxes", "Thickness", "TimeCreated", "TimeInterval", "TimeModified",
    "ToggleEnvelope", "Tools", "TouchTarget", "TransferTicket", "TypeKeys", "UnpackMessage",
    "UpdateDeliveryChoices", "UpdateName", "UserName", "VersionText", "ViewMode", "Visible", "Volume",
    "WebText", "Write",
};

// Not a subset of the table above: "Subject" stands in both, while "Entity" stands only here and
// "SetEntity" only there. Exempting a getter therefore says nothing about its setter, and each
// must be listed by itself. The same rule on the bound holds: an 18th name does not compile until
// kSharedNameExemptionCount goes up from 17, and a removed name without a lower count leaves a
// null at index 16.
const char* const sharedNameExemptions[kSharedNameExemptionCount] = {
    "IsWritingTool", "Subject", "SetSubject", "LineStyle", "SetLineStyle", "DrawBorder", "SetDrawBorder",
    "BorderThickness", "SetBorderThickness", "Enabled", "SetEnabled", "Confirm", "SetConfirm",
    "ContactLocation", "SetContactLocation", "Entity", "TypeKeys",
};

namespace {

// One probe of a hash index: these names are asked about for every
// operation a class and its ancestors declare.
template <uint32_t count>
const NameHashIndex* buildSet(const char* const (&names)[count]) {
  // The array is taken by reference, so the compiler deduces count from the table, 518 or 17, and
  // no length can be passed that disagrees with it. Every call allocates and fills a new index,
  // which is why the callers keep the result in a static.
  auto* set = new NameHashIndex;
  // The value 1 is the same for every name, because the index serves as a set: the queries use
  // what find returns only as true or false, and the position in the table is not recorded. The
  // names are string literals that last as long as the program, so the index may refer to them
  // without copying.
  for (const char* name : names) set->add(HashedName(name), 1);
  // The caller takes over the pointer.
  return set;
}

}  // namespace

// True for a name in the first table even when it is also exempt, as with "Subject".
bool isSharedOperationName(const char* name) {
  // Initialization of a local static runs once, and since C++11 concurrent first calls wait for it
  // to finish. It comes before the null test below, so even a first call with null builds the
  // index. The table holds only addresses of literals and is constant-initialized, so it is
  // already filled if the first call comes from another file's static initializer.
  static const NameHashIndex* set = buildSet(sharedOperationNames);
  // The null test must stay on the left: it short-circuits, so a null name gives false and never
  // reaches HashedName.
  return name && set->find(HashedName(name));
}

// Tells only that the name is in the exemption table, not that it is shared: "Entity" gives true
// here and false from isSharedOperationName.
bool isExemptSharedName(const char* name) {
  // A separate static from the one above, so asking about shared names does not build this index.
  // Because the static is a plain pointer, no destructor runs on the index at exit, and lookups
  // made during the teardown of other statics still find it intact.
  static const NameHashIndex* set = buildSet(sharedNameExemptions);
  // Null gives false here too, so a missing name counts as neither shared nor exempt.
  return name && set->find(HashedName(name));
}
