/*
 * Gives a test its own environment variables and reads or writes whole files for it. The scoped
 * classes save the old value before they set the new one and restore it when they end. Objects
 * that change the same variable must end in reverse order, as local ones do.
 */
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

ScopedTestHome::ScopedTestHome() {
    set("HOME", FDir.path().toLocal8Bit());
    set("XDG_CONFIG_HOME", FDir.filePath(".config").toLocal8Bit());
    set("XDG_DATA_HOME", FDir.filePath(".local/share").toLocal8Bit());
    set("XDG_CACHE_HOME", FDir.filePath(".cache").toLocal8Bit());
    set("XDG_CONFIG_DIRS", FDir.filePath("etc-xdg").toLocal8Bit());
}

ScopedTestHome::~ScopedTestHome() {
    // Backwards, so that a name set twice would end with its oldest value.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
        if (it->second.first)
            qputenv(it->first.constData(), it->second.second);
        else
            qunsetenv(it->first.constData());
    }
}

void ScopedTestHome::set(const char* name, const QByteArray& value) {
    // qgetenv gives an empty value for an unset variable too; the flag tells the two apart, so
    // that the destructor can unset it again.
    FSaved.push_back({name, {qEnvironmentVariableIsSet(name), qgetenv(name)}});
    qputenv(name, value);
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : FName(name), FHad(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (FHad)
        qputenv(FName.constData(), FOld);
    else
        qunsetenv(FName.constData());
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    // Throws, because an empty result would look like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure as well.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
