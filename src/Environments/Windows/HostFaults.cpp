#include "Environments/Windows/HostFaults.h"

#include <pthread.h>
#include <signal.h>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/WriteBreakPages.h"

namespace HostFaults {

namespace {

// Enough for the handler and for what a chained sanitizer handler needs.
constexpr size_t kFaultStackBytes = 256 * 1024;
alignas(16) unsigned char gFaultStack[kFaultStackBytes];

sigjmp_buf gLoopFrame;
volatile sig_atomic_t gArmed = 0;
pthread_t gArmedThread;
struct sigaction gBefore[2] = {};
bool gInstalled = false;

struct sigaction& Before(int signal) { return gBefore[signal == SIGSEGV ? 0 : 1]; }

// A store into a guarded page is the write-break guard's, which opens the
// page and lets the store through: never the system's fault.
bool OnWriteBreakPage(const siginfo_t* info) {
  const Address address = Board::AddressSpace::AddressOf(info->si_addr);
  return !address.IsNil() && Board::WriteBreakPageGuarded(address);
}

void Chain(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = Before(signal);
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) return before.sa_sigaction(signal, info, context);
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler != nullptr)
    return before.sa_handler(signal);
  // As the process would have ended without this handler.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  if (gArmed != 0 && pthread_equal(pthread_self(), gArmedThread) && !OnWriteBreakPage(info)) {
    gArmed = 0;
    siglongjmp(gLoopFrame, signal);
  }
  Chain(signal, info, context);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = &OnFault;
  sigaction(SIGSEGV, &action, &Before(SIGSEGV));
  sigaction(SIGBUS, &action, &Before(SIGBUS));
}

// The thread's stack for the handlers, unless it has one already (a
// sanitizer's, or ours from an earlier run).
void GiveThisThreadAFaultStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 && current.ss_size >= kFaultStackBytes)
    return;
  stack_t stack{};
  stack.ss_sp = gFaultStack;
  stack.ss_size = kFaultStackBytes;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void CatchOnThisThread() {
  if (!gInstalled) {
    InstallHandlers();
    gInstalled = true;
  }
  GiveThisThreadAFaultStack();
}

sigjmp_buf& LoopFrame() { return gLoopFrame; }

void Arm() {
  gArmedThread = pthread_self();
  gArmed = 1;
}

void Disarm() { gArmed = 0; }

}  // namespace HostFaults
