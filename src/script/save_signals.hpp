// The signals while a list command saves: the end requests (TERM, INT, HUP, ...) held back, so
// that the save finishes, whole, before one of them ends the program; a fault removes the save's
// temporary file first.
#pragma once

#include <array>
#include <csignal>

// The faults, which act at once, a save in progress or not.
inline constexpr std::array<int, 7> FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                                     SIGTRAP, SIGSYS, SIGABRT};

// Held for as long as it lives; the mask and the fault handlers as they were put back after.
class SaveSignals {
  public:
    SaveSignals();
    ~SaveSignals();
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;

  private:
    sigset_t old_mask_{};
    std::array<struct sigaction, FAULT_SIGNALS.size()> old_actions_{};
};
