#include "WindowsSDK/Benchhand/ProjectWizardSteps.h"

#include <cctype>
#include <cstdio>

namespace Benchhand {

const std::array<const char*, kSampleCount> kSampleNames = {
    "AccessDemo", "LineTerminal", "DigiClock",           "EmptyPackage", "Exceptions",
    "ExportSample", "Finger",     "HelloWorld",          "ImportSample", "LockoutPackage",
    "PackageSceneSample", "RulesSample", "Scenes",       "ScrollableTextField", "SimpleStack",
    "SpeedScrollSample", "TicTacToe", "TimeMinder",      "WindowTool"};

const std::array<const char*, kCountryCount> kCountries = {
    "Australia", "Belgium", "Brazil",      "Canada",      "China",        "France",    "Germany",
    "Hong Kong", "Ireland", "Israel",      "Italy",       "Japan",        "Korea",     "Luxembourg",
    "Malaysia",  "Mexico",  "Netherlands", "Philippines", "Saudi Arabia", "Singapore", "Spain",
    "Sweden",    "Switzerland", "Taiwan",  "United Kingdom", "USA",       "Venezuela"};

namespace {

std::string Flags(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string Without(const std::string& text, char dropped, bool& found) {
  std::string kept;
  for (char c : text)
    if (c == dropped)
      found = true;
    else
      kept += c;
  return kept;
}

// The street address on one line: each line break as a backslash and an n,
// letters, digits and white space kept, everything else dropped.
std::string OneLineAddress(const std::string& street) {
  std::string out;
  for (size_t i = 0; i < street.size(); ++i) {
    const char c = street[i];
    if (c == '\r' && i + 1 < street.size() && street[i + 1] == '\n') continue;
    if (c == '\n')
      out += "\\n";
    else if (IsLetterOrDigit(c) || std::isspace(static_cast<unsigned char>(c)))
      out += c;
  }
  return out;
}

}  // namespace

void FillStartUpMacros(MacroDictionary& macros) {
  const std::string doc = macros["root"].substr(0, 6);
  std::string upper = doc;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  macros["Doc"] = doc;
  macros["DOC"] = upper;
  macros["PROJTYPE_DLL"] = "1";
  macros["InstallationDestination"] = "Hallway";
  macros["flags"] = Flags(kStartUpFlags);
  for (const char* name : {"safe_fullname", "fullname", "firstname", "lastname", "description", "address", "city",
                           "state", "zip", "country", "fax", "web", "safe_developer", "developer"})
    macros[name] = "";
}

PackageNameCheck CheckPackageName(MacroDictionary& macros) {
  std::string name = macros["root"];
  size_t first = 0;
  while (first < name.size() && !IsLetter(name[first])) ++first;
  const bool nonalphabetic = first > 0;
  name.erase(0, first);
  bool blanks = false, underscores = false;
  name = Without(name, ' ', blanks);
  name = Without(name, '_', underscores);
  const bool tooLong = name.size() > kLongestPackageName;
  if (tooLong) name.resize(kLongestPackageName);

  std::string notes;
  auto note = [&notes](bool applies, const char* text) {
    if (!applies) return;
    if (!notes.empty()) notes += ", ";
    notes += text;
  };
  note(tooLong, "is too long (maximum is 18 characters)");
  note(nonalphabetic, "began with nonalphabetic characters");
  note(blanks, "contained embedded blanks");
  note(underscores, "contained embedded underscores ('_')");
  if (notes.empty()) return {name, ""};
  for (const char* macro : {"root", "root_oem", "HM_FILE_OEM"}) macros[macro] = name;
  return {name, "The package name " + notes + ". It will be changed to " + name + "."};
}

bool StartStep::Leave(MacroDictionary& macros) const {
  if (mode == StartMode::kClone) {
    macros["PROJTYPE_CLONE"] = "1";
    if (sample < 0 || sample >= kSampleCount) return false;
    macros[std::string("CLONE_") + kSampleNames[size_t(sample)]] = "1";
    return true;
  }
  struct Place {
    const char* installInto;
    const char* destination;
    const char* chosen;
  };
  static constexpr Place kPlaces[] = {{"Scene installScene", "Hallway", "INSTALL_HALLWAY"},
                                      {"Building installBuilding", "Downtown", "INSTALL_DOWNTOWN"},
                                      {"Icon installStamp", "DeskDrawer", "INSTALL_STAMPER"}};
  const Place& place = kPlaces[static_cast<int>(this->place)];
  macros["InstallInto"] = place.installInto;
  macros["InstallationDestination"] = place.destination;
  for (const Place& other : kPlaces) macros.erase(other.chosen);
  macros[place.chosen] = "1";
  return true;
}

bool ContactStep::Leave(MacroDictionary& macros) const {
  for (const std::string* text : {&companyName, &firstName, &lastName, &city, &state, &zip, &fax, &web})
    if (text->size() > kLongestText) return false;
  if (country < 0 || country >= kCountryCount) return false;
  std::string safe, full, first, last, description;
  if (company) {
    for (char c : companyName)
      if (IsLetterOrDigit(c)) safe += c;
    full = companyName;
    description = "main office";
  } else {
    first = firstName;
    last = lastName;
    description = "office";
  }
  if (safe.empty()) safe = "developer";
  macros["safe_fullname"] = safe;
  macros["fullname"] = full;
  macros["firstname"] = first;
  macros["lastname"] = last;
  macros["description"] = description;
  macros["address"] = OneLineAddress(street);
  macros["city"] = city;
  macros["state"] = state;
  macros["zip"] = zip;
  macros["fax"] = fax;
  macros["web"] = web;
  macros["country"] = kCountries[size_t(country)];
  macros["flags"] = Flags(company ? kCompanyFlags : kPersonFlags);
  return true;
}

void FeaturesStep::Leave(MacroDictionary& macros) const {
  const std::pair<const char*, bool> answers[] = {{"MULTITHREADED", multithreaded},
                                                  {"ANIMATION", animation},
                                                  {kInternetKitMacro, internetKit},
                                                  {"USINGPRIVATEINTERFACES", privateInterfaces}};
  for (const auto& [macro, yes] : answers)
    if (yes)
      macros[macro] = "1";
    else
      macros.erase(macro);
}

int StepChooser::Next() {
  if (current_ < 0 || current_ > 2) return -1;
  return ++current_;
}

int StepChooser::Back() {
  if (current_ < 1 || current_ > 3) return -1;
  return --current_;
}

}  // namespace Benchhand
