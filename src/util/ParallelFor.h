#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for each i from 0 to count - 1, on up to maxThreads threads (the calling one
// among them), and returns when every call has returned. The calls run in no particular order;
// work must not throw.
void ParallelFor(std::size_t count, int maxThreads, const std::function<void(std::size_t)>& work);

// The threads that work on the processor's cores may take: its cores, at most limit.
int WorkerThreads(int limit);
