// The simulator's outer shell: start-up, the main window, the message loop
// and the end of the program. RunTavelsim is the whole program; its main is
// a few lines over it, and end-to-end tests run the same start-up
// in-process on the headless window.
//
// Start-up: the settings restored from the registry, the command line, the
// system image from the file beside the program (a missing or stale one
// ends the program with 1 before the window opens), the window (SDL when a
// video driver starts, else headless; hidden with -no-visible-window, and
// then the splash program Dawnpane beside the program is started), the
// start-up prelude, the 55 ms tick timer, and the power command posted so
// that the loop's first pass switches the device on; once it is on, one
// line on standard error says the system has booted. The window's close,
// Ctrl+Q, SIGINT and SIGTERM save the settings and end the loop with 0; the
// signals do so from the very start of the run, before the boot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"

inline constexpr uint32_t kPowerCommand = 32913;
inline constexpr uint32_t kForceWarmResetCommand = 32910;
inline constexpr uint32_t kExitCommand = 57665;
inline constexpr uint32_t kFatalErrorMessage = 2887;
inline constexpr uint32_t kTickMilliseconds = 55;
inline constexpr uint32_t kSimulatorScreenWidth = 480;
inline constexpr uint32_t kSimulatorScreenHeight = 320;
inline constexpr const char* kSplashProgram = "Dawnpane";

struct TavelsimStart {
  std::vector<std::string> arguments;  // after the program's name
  std::string programPath;             // the image and the splash program are beside it
  bool headless = false;               // never try a real window
  // The debug log goes to the file "Log" of the current folder (the program
  // asks for it; a test that runs the simulator in its own process keeps the
  // log in memory unless it asks too).
  bool logToFile = false;
  // Called once the loop is running and the device is on (tests drive the
  // running program from it; the loop goes on when it returns).
  void (*poweredOn)() = nullptr;
  // Called after each paint of the window while the device is on.
  void (*painted)() = nullptr;
};

int RunTavelsim(const TavelsimStart& start);

// The running program's loop and window (null outside RunTavelsim).
Host::EventLoop* MainLoop();
Host::Window* MainWindow();
// The thread the running program's loop is on; none outside a run.
bool SimulatorThreadKnown();
std::thread::id SimulatorThread();

// The boxes of the host: caption "Error:" and "Fatal Exit" (which then ends
// the loop); the text from the string table.
void ShowErrorBox(uint32_t stringId);
void ShowFatalExitBox(uint32_t stringId);
// Message 2887: the system-modal box, and the loop ends.
bool FilterFatalErrorMessage(const Host::Message& message);
// The splash program's command line, as it is started.
std::vector<std::string> SplashArguments(const std::string& programPath, uint32_t quitMessage);
void LaunchSplashScreen(const std::string& programPath);
// The shutdown steps after the loop; counted for tests.
void CleanUpHost();
uint32_t CleanUpCount();
// A command of the menus, accelerators or a post.
void DispatchCommand(uint32_t command);
// Saves the settings and ends the loop with 0.
void QuitSimulator();
