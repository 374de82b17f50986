#pragma once

// Exclusive access: fails at once when another holder has a lock of either kind on the file (a
// whole-file flock, or a record lock of fcntl).
bool LockExclusively(int fd);
