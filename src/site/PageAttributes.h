#pragma once

#include <sys/stat.h>

// What a page's new file takes over from the page besides its mode. Each is a best effort: what
// the process may not set or the file system cannot hold is left out, and the page is still
// replaced.

// Root gives the new file the page's owner and group; anyone else the page's group where allowed.
void TakeOverOwner(int fd, const struct stat& page);

// The page's extended attributes (user.*, ACLs, security labels) onto the new file.
void CopyExtendedAttributes(int pageFd, int fd);
