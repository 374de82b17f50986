// Placeholder.
#include "main/Coder.h"

QString CodeAddress(const QString& address, int key) {
    QString result = QString::number(key);
    for (QChar c : address)
        result += QLatin1Char(':') + QString::number(c.unicode() ^ key);
    return result;
}
QString ImageTag(const QString& imagePath, int width, int height) {
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"E-Mail\" border=\"0\">")
        .arg(imagePath)
        .arg(width)
        .arg(height);
}
QString AddressFragment(const QString& linkContent, const QString& codedAddress) {
    return QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">\rDecode('") + linkContent +
           QStringLiteral("','") + codedAddress + QStringLiteral("');\r</script>");
}
int DrawKey(QRandomGenerator& generator) {
    return 128 + int(generator.bounded(128));
}
QRandomGenerator& KeyGenerator() {
    static QRandomGenerator generator;
    return generator;
}
void SeedKeyGenerator(quint32 seed) {
    KeyGenerator().seed(seed);
}
