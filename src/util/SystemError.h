#pragma once

#include <QString>

// The system's own text for an errno code, in the user's language where the C library has it.
QString SystemErrorText(int error);
