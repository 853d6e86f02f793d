#include "Boot/SystemRoutines/SystemRoutines.h"

#include "Applications/Calculator/CalculatorRoutines.h"
#include "Applications/Clock/City.h"
#include "Applications/Clock/ClockRoutines.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Features/Autocompletion/WordGuessList.h"
#include "Applications/Datebook/MoonPhaseList.h"
#include "Applications/Datebook/DatebookRoutines.h"
#include "Applications/Commands/CommandsRoutines.h"
#include "Applications/FaxReceive/FaxReceiveRoutines.h"
#include "Applications/FileCabinet/FileCabinetRoutines.h"
#include "Authoring/PartsCollection/PartsCollectionRoutines.h"
#include "Applications/InternetCenter/InternetCenterRoutines.h"
#include "Applications/InternetMail/InternetMailRoutines.h"
#include "Applications/Mail/MailRoutines.h"
#include "Applications/Mail/Stationery/StationeryRoutines.h"
#include "Applications/NameCards/NameCardsRoutines.h"
#include "Applications/Phone/PhoneRoutines.h"
#include "Applications/Wordsleuth/WordsleuthRoutines.h"
#include "Applications/Desk/DeskScene.h"
#include "Applications/Storeroom/StoreroomRoutines.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/SystemCode.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Text/HotText/TextInterpreter.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/Ethernet/EtherServer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Communications/Modems/ExternalModem.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/PCCardModem.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PPP/PPPServer.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "Communications/Printing/PrintingRoutines.h"
#include "Communications/SerialServers/SerialServers.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/Terminal/TTYTerminal.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Hardware/OrvikBus/OrvikBusCharacters.h"
#include "Hardware/OrvikBus/OrvikBusClient.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "ViewSystem/BatteryMeter/BatteryMeter.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/SoundObjects/ADPCM.h"
#include "Environments/Dumping/DebugNames.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarian.h"
#include "Underpinnings/Debugging/Inspector/InspectorRoutines.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Input/InputLayerSetUp.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "TestSite/TestSiteRoutines.h"
#include "Utilities/QualityAssurance/TestTools.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsRoutines.h"
#include "ViewSystem/Books/BooksRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Goodies/GoodiesRoutines.h"
#include "ViewSystem/RuleEditing/RuleEditingRoutines.h"
#include "ViewSystem/Corridors/Shelf.h"
#include "ViewSystem/Drawing/DrawingRoutines.h"
#include "ViewSystem/Keyboards/KeyboardsRoutines.h"
#include "ViewSystem/Lessons/LessonsRoutines.h"
#include "ViewSystem/TextInput/TextInputRoutines.h"
#include "Locales/Japan/JapaneseInputRoutines.h"
#include "Locales/USA/USLocaleRoutines.h"
#include "Testing/HWREngine/HWREngine.h"
#include "Testing/MemoryWindow/MemoryWindowRoutines.h"
#include "ViewSystem/ListViews/ListViewsRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsRoutines.h"

void EnterSystemRoutines() {
  // The core enters the input layer's and the test tools' routines with its own.
  InstallInputLayer();
  InstallTestToolLayer();
  InstallSystemCode();
  InstallMemoryDeviceRoutines();
  // The power manager (its class makes iPower at bring-up), the battery
  // servers and the power mixins.
  InstallPowerManagementRoutines();
  // The battery meter, a bar graph of a battery server's level.
  InstallBatteryMeterRoutines();
  InstallProtectionServerRoutines();
  InstallHiBootRoutines();
  InstallTextAndTimeLayer();
  EnterSceneRoutines();
  EnterNameBarRoutines();
  EnterToolRoutines();
  EnterAnnouncementRoutines();
  EnterViewableRoutines();
  EnterControlsRoutines();
  EnterDrawingRoutines();
  EnterListViewsRoutines();
  EnterWindowsRoutines();
  EnterControlBarRoutines();
  EnterKeyboardsRoutines();
  EnterTextInputRoutines();
  EnterJapaneseInputRoutines();
  // The US locale's keyboard and postal address formatter.
  EnterUSLocaleRoutines();
  InstallHWREngineRoutines();
  EnterCardsRoutines();
  EnterShelfRoutines();
  EnterCorridorRoutines();
  // The attribute editors: steps, step lists, chains and clients.
  EnterAttributeEditorsRoutines();
  // The books: books, bookstands, their stacks, scenes and pages.
  EnterBooksRoutines();
  // The animations, annotations, sound buttons and the rule book.
  EnterGoodiesRoutines();
  EnterRuleEditingRoutines();
  // The lessons: steps, the lesson tool and its windows, lesson cards.
  EnterLessonsRoutines();
  EnterDeskRoutines();
  EnterControlPanelRoutines();
  InstallPixelClassRoutines();
  InstallFontClassRoutines();
  InstallTextStyleRoutines();
  InstallTextFormatterRoutines();
  InstallOneLineFormatterRoutines();
  InstallImageClassRoutines();
  InstallBorderRoutines();
  InstallBorderLineRoutines();
  InstallStreamRoutines();
  InstallPostOfficeRoutines();
  InstallMailFrameworkRoutines();
  InstallContactsRoutines();
  InstallRulesRoutines();
  InstallTextInterpreterRoutines();
  EnterDatebookRoutines();
  EnterStoreroomRoutines();
  EnterFileCabinetRoutines();
  // The Internet center and its provider set-ups.
  EnterInternetCenterRoutines();
  EnterCommandsRoutines();
  EnterMemoryWindowRoutines();
  EnterPhoneRoutines();
  // The received faxes' pages, server and scene.
  EnterFaxReceiveRoutines();
  // The world clock; the moon phases follow its home city.
  EnterClockApplicationRoutines();
  SetHomeCityMinutesReader(HomeCityMinutesFromGMT);
  // The word lists of autocompletion.
  EnterAutocompletionRoutines();
  // The calculator.
  EnterCalculatorRoutines();
  // The test site: its machine, suites, test events and host file stream.
  EnterTestSiteRoutines();
  // The indexical of the debug names database the dumps ask.
  InstallDebugNamesIndexicals();
  // The simulator's debug names librarian, which the indexical is bound to.
  InstallDebugNamesLibrarianRoutines();
  // The inspector window.
  EnterInspectorRoutines();
  EnterMailRoutines();
  // The stationery pads, their window and the message-creation scene.
  EnterStationeryRoutines();
  // The Internet mail's summaries and POP3 response stream.
  EnterInternetMailRoutines();
  // Authoring's parts collection: colour matrices, colour and category boxes.
  EnterPartsCollectionRoutines();
  EnterNameCardsRoutines();
  // The spelling dictionary, its engine's host services and word lists.
  EnterWordsleuthRoutines();
  InstallSerialServersRoutines();
  InstallDesktopLinkRoutines();
  InstallPDURoutines();
  InstallDataLinkServerRoutines();
  InstallPPPServerRoutines();
  InstallEtherServerRoutines();
  InstallModemRoutines();
  InstallExternalModemRoutines();
  InstallPCCardModemRoutines();
  InstallSoftwareModemRoutines();
  // The telephone's resources and their line events.
  InstallTelephonyRoutines();
  // The sound transformations, and the speaker's completion and DMA.
  InstallADPCMRoutines();
  speaker::InstallSpeakerRoutines();
  InstallTTYTerminalRoutines();
  InstallIPSwitchRoutines();
  InstallDNSResolverRoutines();
  InstallTCPStreamRoutines();
  InstallPrintingRoutines();
  // The peripheral bus, its clients and keyboard, and the SCSI target client;
  // names from peripherals and keys in the system's 8-bit set.
  orvik_bus::InstallOrvikBusRoutines();
  InstallOrvikBusSCSITargetClientRoutines();
  orvik_bus::SetOrvik8BitConverter(&ConvertFromOrvik8Bit);
  SetCurrentOrvikBusPeripheralSlot(&iCurrentOrvikBusPeripheral);
}
