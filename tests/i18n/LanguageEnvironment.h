#pragma once

#include <QByteArray>
#include <QString>
#include <clocale>

// The language of a test executable, set in the process itself before any test runs, so that the
// outer environment cannot leak in.
inline void UseLanguage(const QByteArray& language, const QByteArray& lang) {
    if (language.isEmpty())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", language);
    qputenv("LANG", lang);
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
}
