// The path helpers in both forms: no crash, and the relations their callers lean on.
#include <QSet>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "util/PathUtils.h"

namespace {

void CheckDirectoryWithDelimiter(const QString& path, PathStyle style) {
    const QString d = DirectoryWithDelimiter(path, style);
    FUZZ_CHECK(DirectoryWithDelimiter(d, style) == d);
    FUZZ_CHECK(d.isEmpty() == path.isEmpty());
    FUZZ_CHECK(d.startsWith(path));
    FUZZ_CHECK(d.size() <= path.size() + 1);
    if (!d.isEmpty())
        FUZZ_CHECK(d.endsWith(PathDelimiter(style)));
}

// Going up never lengthens a path and reaches a fixed point within as many steps as it has characters.
void CheckParentDirectory(const QString& path, PathStyle style) {
    QString p = path;
    for (qsizetype step = 0; step <= path.size() + 1; ++step) {
        const QString parent = ParentDirectory(p, style);
        FUZZ_CHECK(parent.size() <= p.size());
        if (parent == p)
            return;
        p = parent;
    }
    FUZZ_CHECK(!"ParentDirectory reaches no fixed point");
}

// The result is the fallback or a directory the file-system callback said exists; the walk ends.
void CheckNearestExistingDirectory(const QString& path, const QString& existing, PathStyle style) {
    const QString fallback = QStringLiteral("<fallback>");
    QSet<QString> confirmed;
    int calls = 0;
    const DirectoryExistsFn exists = [&](const QString& candidate) {
        FUZZ_CHECK(++calls <= path.size() + 3);
        const bool found = !existing.isEmpty() && candidate == existing;
        if (found)
            confirmed.insert(candidate);
        return found;
    };
    const QString result = NearestExistingDirectory(path, fallback, style, exists);
    FUZZ_CHECK(result == fallback || confirmed.contains(result));
    if (!IsRootedPath(path, style))
        FUZZ_CHECK(result == fallback);
}

// The name, with the default extension where it has none, joined to the directory unless rooted.
void CheckCombineFileName(const QString& directory, const QString& name, const QString& extension, PathStyle style) {
    const QString e = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    const QString n = (!name.contains(QLatin1Char('.')) && !e.isEmpty()) ? name + QLatin1Char('.') + e : name;
    const QString result = CombineFileName(directory, name, extension, style);
    FUZZ_CHECK(result.endsWith(n));
    FUZZ_CHECK(result == n || result.startsWith(directory));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const PathStyle style = (in.byte() & 1) ? PathStyle::Windows : PathStyle::Native;
    const QString path = in.text();
    const QString other = in.text();
    const QString extension = in.text();

    CheckDirectoryWithDelimiter(path, style);
    CheckParentDirectory(path, style);
    // A directory somewhere up the path, or any text.
    const QString existing = (in.byte() & 1) ? ParentDirectory(ParentDirectory(path, style), style) : other;
    CheckNearestExistingDirectory(path, existing, style);
    CheckCombineFileName(path, other, extension, style);
    IsRootedPath(path, style);
    IsValidEntryName(path, other);
    return 0;
}
