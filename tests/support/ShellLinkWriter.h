#pragma once

#include <QByteArray>

// The bytes of a minimal Windows shortcut file (".lnk") after the published shell link layout: a
// 76-byte header with the link-info flag, then a link-info block with a volume ID and a local
// base path, optionally a network share, then the terminal block. Paths are 8-bit text.
struct ShellLinkParts {
    QByteArray localBasePath;
    QByteArray commonPathSuffix;
    QByteArray netName; // e.g. \\server\share; empty for none
};

QByteArray ShellLinkBytes(const ShellLinkParts& parts);
