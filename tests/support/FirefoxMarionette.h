#pragma once

#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

// Firefox driven through its own remote protocol, Marionette: length-prefixed JSON messages on
// a local port that the browser writes into its profile.
class FirefoxMarionette {
public:
    FirefoxMarionette(const QString& program, const QString& profileDir, bool scriptsOn);
    ~FirefoxMarionette();

    // Empty when the browser is up and a session is open; else what went wrong.
    QString Start();
    // The result of the command's "value", or an error text in parentheses.
    QJsonValue Command(const QString& name, const QJsonObject& parameters, QString* error);

private:
    void WriteProfile(bool scriptsOn);
    bool WaitForPort(quint16* port);
    QByteArray ReadMessage(QString* error);

    QString FProgram;
    QString FProfile;
    QProcess FBrowser;
    QTcpSocket FSocket;
    int FNextId = 1;
};
