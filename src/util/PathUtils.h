#pragma once

#include <QString>
#include <functional>

// Path text helpers. Native is the running system's form (on Linux "/" is the only delimiter, a
// path is rooted when it begins with "/", and there are no drives or network paths); Windows is
// the backslash form with drives ("C:") and network paths ("\\server\share"). Natively "/" takes
// the place of the drive: the parent of "/dir" is "/", and "/" is its own parent.
enum class PathStyle { Native, Windows };

QChar PathDelimiter(PathStyle style = PathStyle::Native);

QString DirectoryWithDelimiter(const QString& path, PathStyle style = PathStyle::Native);
QString CombineFileName(const QString& directory, const QString& name, const QString& extension,
                        PathStyle style = PathStyle::Native);
QString ParentDirectory(const QString& path, PathStyle style = PathStyle::Native);
bool IsRootedPath(const QString& name, PathStyle style = PathStyle::Native);
// A path beginning with two delimiters, as \\server\share; natively there are none.
bool IsNetworkPath(const QString& path, PathStyle style = PathStyle::Native);
// The root of a drive, as C:\ (exactly three characters); natively the root "/".
bool IsDriveRoot(const QString& path, PathStyle style = PathStyle::Native);

// Whether the path names an existing directory, following symbolic links; never for an empty path.
bool DirectoryExists(const QString& path);

using DirectoryExistsFn = std::function<bool(const QString&)>;
// dirExists defaults to the real file system (following symbolic links).
QString NearestExistingDirectory(const QString& path, const QString& fallback, PathStyle style = PathStyle::Native,
                                 const DirectoryExistsFn& dirExists = {});

bool IsValidEntryName(const QString& name, const QString& excludedFirstChars = QString());
