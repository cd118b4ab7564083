/*
 * Notes a stop signal in an atomic that the program polls through StopSignal, keeping the handler
 * to a single store.
 */
#include "platform/stop_signals.h"

#include <atomic>
#include <csignal>
#include <signal.h>

namespace lumivex {
namespace {

std::atomic<int> g_signal{0};

void OnSignal(int number) {
    g_signal = number;
}

} // namespace

void CatchStopSignals(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // Restores the default action for that signal as its handler starts.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int number : signals)
        sigaction(number, &action, nullptr);
}

int StopSignal() {
    return g_signal.load();
}

} // namespace lumivex
