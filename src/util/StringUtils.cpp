// Placeholder: fills arguments in order without checking.
#include "util/StringUtils.h"

QString SafeFormat(const QString& format, std::initializer_list<FormatArg> args) {
    QString result = format;
    for (const FormatArg& a : args) {
        int at = result.indexOf(QLatin1Char('%'));
        if (at < 0 || at + 1 >= result.size())
            break;
        QString value = a.kind() == FormatArg::Kind::Text     ? a.text()
                        : a.kind() == FormatArg::Kind::Signed ? QString::number(a.signedValue())
                                                              : QString::number(a.unsignedValue());
        result.replace(at, 2, value);
    }
    return result;
}
