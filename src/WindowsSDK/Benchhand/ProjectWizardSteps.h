// The project wizard's steps as models of their dialogs: the start step (a new
// package or a clone of a sample, and where a new one is installed), the
// contact step, the features step; the chooser that moves between them, the
// dictionary's start-up values and the package-name check. Leaving a step
// puts its answers into the macro dictionary the templates are expanded with.
#pragma once

#include <array>
#include <string>

#include "WindowsSDK/Benchhand/ProjectTemplate.h"

namespace Benchhand {

inline constexpr int kSampleCount = 19;
// The samples a package can be cloned from, in the order the start step
// lists them.
extern const std::array<const char*, kSampleCount> kSampleNames;

inline constexpr int kCountryCount = 27;
extern const std::array<const char*, kCountryCount> kCountries;
inline constexpr int kDefaultCountry = 25;  // USA

inline constexpr int kCompanyFlags = 0x20A02403;
inline constexpr int kPersonFlags = 0x10A07C03;
inline constexpr int kStartUpFlags = 0x1080AA03;
inline constexpr size_t kLongestPackageName = 18;

// The macro of the features step's question on the internet add-on kit and
// the makefile line it switches on.
inline constexpr const char* kInternetKitMacro = "INTERNET_KIT";

// The values the wizard adds to the dictionary when it starts; the host has
// put the project's name into "root" before.
void FillStartUpMacros(MacroDictionary& macros);

// The check of the first step forward on "root": the corrected name, and the
// warning ("" when the name was fine). A corrected name is written to
// "root", "root_oem" and "HM_FILE_OEM".
struct PackageNameCheck {
  std::string name;
  std::string warning;
};
inline constexpr const char* kPackageNamingErrorTitle = "Package Naming Error";
PackageNameCheck CheckPackageName(MacroDictionary& macros);

enum class StartMode { kNew = 0, kClone = 1 };
enum class InstallPlace { kHallway = 0, kDowntown = 1, kDeskDrawer = 2 };

struct StartStep {
  StartMode mode = StartMode::kNew;
  InstallPlace place = InstallPlace::kHallway;
  int sample = -1;  // the list's selection; the first once the step is opened

  void Open() { sample = 0; }
  // The wizard's number of steps for the mode chosen.
  int StepCount() const { return mode == StartMode::kClone ? 1 : 3; }
  // False keeps the step open: a clone without a sample chosen.
  bool Leave(MacroDictionary& macros) const;
};

struct ContactStep {
  static constexpr size_t kLongestText = 255;
  bool company = false;
  std::string companyName, firstName, lastName;
  std::string street;  // lines ended by "\r\n" as the edit box gives them
  std::string city, state, zip, fax, web;
  int country = kDefaultCountry;

  // The boxes the step shows: the company's name or the person's two.
  bool ShowsCompanyName() const { return company; }
  bool ShowsPersonsNames() const { return !company; }
  // False keeps the step open: a text longer than its box takes, or a
  // country outside the list.
  bool Leave(MacroDictionary& macros) const;
};

struct FeaturesStep {
  bool multithreaded = false, animation = false, internetKit = false, privateInterfaces = false;
  void Leave(MacroDictionary& macros) const;
};

// Which step the wizard shows: 0 is the host's own first page, 1 the start
// step, 2 the contact step, 3 the features step.
class StepChooser {
 public:
  int Current() const { return current_; }
  // The step after or before the current one, or -1 at either end.
  int Next();
  int Back();

 private:
  int current_ = 0;
};

}  // namespace Benchhand
