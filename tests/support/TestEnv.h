#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

// Points HOME and the XDG folders into a fresh temporary folder for the lifetime of the object,
// and restores the old values afterwards, so that no test sees another's settings or trash.
class ScopedTestHome {
public:
    ScopedTestHome();
    ~ScopedTestHome();
    QString path() const { return FDir.path(); }
    QString filePath(const QString& name) const { return FDir.filePath(name); }

private:
    void set(const char* name, const QByteArray& value);
    QTemporaryDir FDir;
    std::vector<std::pair<QByteArray, std::pair<bool, QByteArray>>> FSaved;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();

private:
    QByteArray FName;
    bool FHad;
    QByteArray FOld;
};

QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
