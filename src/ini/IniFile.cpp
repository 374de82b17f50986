// Placeholder until the settings document lands: an empty document that never touches the disk.
#include "ini/IniFile.h"

#include <QMap>

struct TMemIniFile::Data {
    QString fileName;
    QMap<QString, QMap<QString, QString>> values;
};

TMemIniFile::TMemIniFile(const QString& fileName) : d(std::make_unique<Data>()) {
    d->fileName = fileName;
}
TMemIniFile::~TMemIniFile() = default;
QString TMemIniFile::FileName() const {
    return d->fileName;
}
QString TMemIniFile::ReadString(const QString& s, const QString& k, const QString& def) const {
    return d->values.value(s.toLower()).value(k.toLower(), def);
}
void TMemIniFile::WriteString(const QString& s, const QString& k, const QString& v) {
    d->values[s.toLower()][k.toLower()] = v;
}
int TMemIniFile::ReadInteger(const QString& s, const QString& k, int def) const {
    bool ok = false;
    int v = ReadString(s, k, QString()).toInt(&ok);
    return ok ? v : def;
}
void TMemIniFile::WriteInteger(const QString& s, const QString& k, int v) {
    WriteString(s, k, QString::number(v));
}
bool TMemIniFile::ReadBool(const QString& s, const QString& k, bool def) const {
    return ReadInteger(s, k, def ? 1 : 0) != 0;
}
void TMemIniFile::WriteBool(const QString& s, const QString& k, bool v) {
    WriteString(s, k, v ? "1" : "0");
}
bool TMemIniFile::SectionExists(const QString& s) const {
    return d->values.contains(s.toLower());
}
bool TMemIniFile::ValueExists(const QString& s, const QString& k) const {
    return d->values.value(s.toLower()).contains(k.toLower());
}
QStringList TMemIniFile::ReadSections() const {
    return d->values.keys();
}
QStringList TMemIniFile::ReadSection(const QString& s) const {
    return d->values.value(s.toLower()).keys();
}
void TMemIniFile::EraseSection(const QString& s) {
    d->values.remove(s.toLower());
}
void TMemIniFile::DeleteKey(const QString& s, const QString& k) {
    d->values[s.toLower()].remove(k.toLower());
}
void TMemIniFile::UpdateFile() {}
