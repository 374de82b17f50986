#pragma once

#include "util/Errors.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

struct ThrownException {
    std::function<void()> raise;
    QString message; // what a report of it says
};

// One exception of each kind that a handler may let out: the program's own error, a standard
// exception and something that is no exception class at all.
inline std::vector<ThrownException> ExceptionTable() {
    return {
        {[] { throw ZandrelError(QStringLiteral("Could not do it: \"x\"")); },
         QStringLiteral("Could not do it: \"x\"")},
        {[] { throw std::runtime_error("plain failure"); }, QStringLiteral("plain failure")},
        {[] { throw 42; }, QStringLiteral("Unknown error")},
    };
}
