#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program. Handlers let it pass; the application's general
// error handler shows its message in an error box and the program goes on.
class ZandrelError : public std::runtime_error {
public:
    explicit ZandrelError(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString message() const { return FMessage; }

private:
    QString FMessage;
};
