#pragma once

#include <QString>
#include <QStringList>

// Addresses that a mail client must get exactly from a coded link: quoted local parts, the
// characters that mean something in a mail link's URL or in HTML, white space, an IDN domain, a
// non-Latin local part and a character outside the Basic Multilingual Plane.
inline QStringList AddressTable() {
    return {
        QStringLiteral("info@example.com"),
        QStringLiteral("\"john doe\"@example.com"),
        QStringLiteral("\" \"@example.org"),
        QStringLiteral("\"><img src=x onerror=alert(1)>\"@example.com"),
        QStringLiteral("user?subject=hi@example.com"),
        QStringLiteral("#user@example.com"),
        QStringLiteral("a%40b@example.com"),
        QStringLiteral("a&b@example.com"),
        QStringLiteral("a&copy@example.com"),
        QStringLiteral("a\tb\r\nc@example.com"),
        QStringLiteral("info@m\u00FCller.de"),
        QStringLiteral("\u0438\u0432\u0430\u043D@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444"),
        QString::fromUtf8("smile\xF0\x9F\x98\x80@example.org"),
    };
}
