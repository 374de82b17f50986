#pragma once

#include <QByteArray>

// A minimal Windows shortcut file after the published shell-link layout: the 76-byte header with
// the link-info flag, a link-info block with a volume ID and the local base path, and the
// terminal block.
QByteArray ShortcutFileBytes(const QByteArray& localBasePath);
