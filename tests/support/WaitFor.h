#pragma once

// Waiting in tests. The time limits only stop a hang: what a test waits for comes within a
// fraction of them, in the sanitizer build on a busy machine too.
#include <functional>

inline constexpr int HangTimeoutMs = 30000;

// Checks the condition until it holds or the time is up, and returns whether it holds. Meanwhile
// this thread's events are handled where there is an application object, and the checks come
// further apart as the wait goes on (after a tenth of the time waited, at most 100 ms), so that a
// condition that runs a program does not keep the machine busy. A wait that runs out is a
// failure: check the result and name in the message what was awaited.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition, int timeoutMs = HangTimeoutMs);

// Lets the time pass, handling this thread's events meanwhile where there is an application
// object: for what would happen within it, or for another program to catch up.
void Pause(int ms);
