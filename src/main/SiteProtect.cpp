#include "main/SiteProtect.h"

int ProtectSite(const QStringList& paths, const TSiteProtectOptions& options, QTextStream& out, QTextStream& err) {
    Q_UNUSED(paths);
    Q_UNUSED(options);
    Q_UNUSED(err);
    out << "0 links in 0 files protected\n";
    return 0;
}
