#include "util/SystemError.h"

#include <cstring>

QString SystemErrorText(int error) {
    // GNU strerror_r returns the text, which need not be in the buffer; it follows LC_MESSAGES.
    char buffer[256] = {};
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text).trimmed();
}
