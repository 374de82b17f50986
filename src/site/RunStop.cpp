/*
 * Notes the first stop signal in an atomic for the run to poll; the constructor saves the former
 * handlings in Former for the destructor.
 */
#include "site/RunStop.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> Caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

void Catch(int signal) {
    // The exchange succeeds only while Caught is 0, so SIGTERM after SIGINT leaves SIGINT.
    int none = 0;
    Caught.compare_exchange_strong(none, signal);
}

struct sigaction Former[2];
constexpr int Signals[2] = {SIGINT, SIGTERM};

} // namespace

TRunStop::TRunStop() {
    Caught = 0;
    struct sigaction action = {};
    action.sa_handler = Catch;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(Signals[i], &action, &Former[i]);
}

TRunStop::~TRunStop() {
    for (int i = 0; i < 2; ++i)
        sigaction(Signals[i], &Former[i], nullptr);
}

int TRunStop::Signal() {
    return Caught.load();
}
