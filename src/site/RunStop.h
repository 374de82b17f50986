#pragma once

// Catches SIGINT and SIGTERM while it lives, so that a run asked to stop can finish the pages in
// hand, remove its temporary files and say so, instead of dying with them half done. The signals'
// former handling comes back when it goes.
class TRunStop {
public:
    TRunStop();
    ~TRunStop();
    TRunStop(const TRunStop&) = delete;
    TRunStop& operator=(const TRunStop&) = delete;

    // The signal that asked the run to stop, the first if several came; 0 while none did.
    static int Signal();
};
