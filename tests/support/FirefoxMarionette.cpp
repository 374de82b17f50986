/*
 * Starts Firefox with a profile written here and exchanges length-prefixed JSON messages with it
 * over a loopback connection. The order is fixed: the constructor writes the profile, Start()
 * launches the browser, learns its port, connects and opens a session, and only then are page
 * commands useful. Command() sends one request and blocks until the answer with the same id
 * arrives. The destructor asks a connected browser to quit and kills one that stays.
 */
#include "support/FirefoxMarionette.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

// Only stops a hang: a page loads in well under a second.
constexpr int WaitMs = 90000;

// A quiet profile: no first-run pages, no updates, no reports, nothing that calls the network.
const char* const ProfilePrefs[] = {
    R"(user_pref("marionette.port", 0);)",
    R"(user_pref("browser.shell.checkDefaultBrowser", false);)",
    R"(user_pref("browser.startup.homepage_override.mstone", "ignore");)",
    R"(user_pref("browser.aboutwelcome.enabled", false);)",
    R"(user_pref("datareporting.policy.dataSubmissionEnabled", false);)",
    R"(user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);)",
    R"(user_pref("app.update.disabledForTesting", true);)",
    R"(user_pref("extensions.update.enabled", false);)",
    R"(user_pref("network.captive-portal-service.enabled", false);)",
    R"(user_pref("network.connectivity-service.enabled", false);)",
    R"(user_pref("browser.safebrowsing.malware.enabled", false);)",
    R"(user_pref("browser.safebrowsing.phishing.enabled", false);)",
    R"(user_pref("messaging-system.rsexperimentloader.enabled", false);)",
};

} // namespace

FirefoxMarionette::FirefoxMarionette(const QString& program, const QString& profileDir, bool scriptsOn)
    : FProgram(program), FProfile(profileDir) {
    // Has to happen before Start(), because Firefox reads user.js only when it starts.
    WriteProfile(scriptsOn);
}

FirefoxMarionette::~FirefoxMarionette() {
    // Without a connection there is nobody to ask, and the browser is left to the wait and kill
    // below.
    if (FSocket.state() == QAbstractSocket::ConnectedState) {
        QString ignored;
        Command(QStringLiteral("Marionette:Quit"), QJsonObject{{"flags", QJsonArray{"eForceQuit"}}}, &ignored);
    }
    if (FBrowser.state() != QProcess::NotRunning && !FBrowser.waitForFinished(20000)) {
        FBrowser.kill();
        FBrowser.waitForFinished();
    }
}

void FirefoxMarionette::WriteProfile(bool scriptsOn) {
    QDir().mkpath(FProfile);
    QFile prefs(FProfile + QStringLiteral("/user.js"));
    if (!prefs.open(QIODevice::WriteOnly))
        return; // Start() then finds no port and says so
    for (const char* line : ProfilePrefs)
        prefs.write(QByteArray(line) + '\n');
    if (!scriptsOn)
        prefs.write(R"(user_pref("javascript.enabled", false);)"
                    "\n");
}

QString FirefoxMarionette::Start() {
    // Extends the inherited environment; an otherwise empty one would take PATH and HOME from the
    // browser.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
    FBrowser.setProcessEnvironment(env);
    FBrowser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FBrowser.setStandardOutputFile(QProcess::nullDevice());
    FBrowser.start(FProgram, {"--headless", "--marionette", "--no-remote", "-profile", FProfile, "about:blank"});
    if (!FBrowser.waitForStarted())
        return QStringLiteral("(firefox did not start: ") + FBrowser.errorString() + ')';
    quint16 port = 0;
    if (!WaitForPort(&port))
        return QStringLiteral("(firefox opened no remote port)");
    FSocket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!FSocket.waitForConnected(WaitMs))
        return QStringLiteral("(no connection to firefox: ") + FSocket.errorString() + ')';
    QString error;
    // Firefox sends this message unasked on connecting, so it is read before the first command
    // goes out.
    if (ReadMessage(&error).isEmpty()) // the greeting
        return error;
    // Command() empties the error text first, so what Start() returns is empty exactly when the
    // session opened.
    Command(QStringLiteral("WebDriver:NewSession"), QJsonObject{}, &error);
    return error;
}

bool FirefoxMarionette::WaitForPort(quint16* port) {
    const QDeadlineTimer deadline(WaitMs);
    // The profile asks for port 0, which lets the system choose a free one, so the number is known
    // only from this file.
    QFile file(FProfile + QStringLiteral("/MarionetteActivePort"));
    while (!deadline.hasExpired() && FBrowser.state() != QProcess::NotRunning) {
        if (file.open(QIODevice::ReadOnly)) {
            *port = file.readAll().trimmed().toUShort();
            // Closed and opened again on every pass, as the file may exist before its content
            // does: an empty one gives 0 and another try, while "40001" with a line end gives
            // 40001.
            file.close();
            if (*port != 0)
                return true;
        }
        QThread::msleep(50);
    }
    return false;
}

QByteArray FirefoxMarionette::ReadMessage(QString* error) {
    QByteArray buffer;
    qsizetype length = -1;
    // One time limit for the whole message, however many pieces it arrives in.
    const QDeadlineTimer deadline(WaitMs);
    while (length < 0 || buffer.size() < length) {
        if (FSocket.bytesAvailable() == 0 && !FSocket.waitForReadyRead(int(deadline.remainingTime()))) {
            *error = QStringLiteral("(no answer from firefox: ") + FSocket.errorString() + ')';
            return {};
        }
        buffer += FSocket.readAll();
        const qsizetype colon = buffer.indexOf(':');
        // The prefix is parsed once; later colons belong to the JSON. From "2:[]" length becomes
        // 2, "2:" is removed, and the two bytes left complete the message.
        if (length < 0 && colon > 0) {
            length = buffer.left(colon).toLongLong();
            buffer.remove(0, colon + 1);
        }
    }
    return buffer.left(length);
}

QJsonValue FirefoxMarionette::Command(const QString& name, const QJsonObject& parameters, QString* error) {
    const int id = FNextId++;
    // The leading 0 marks a command. The answer also has four elements, read below as the id at 1,
    // the error at 2 and the result at 3.
    const QByteArray message = QJsonDocument(QJsonArray{0, id, name, parameters}).toJson(QJsonDocument::Compact);
    // The prefix counts the bytes of the UTF-8 text, not its characters.
    FSocket.write(QByteArray::number(message.size()) + ':' + message);
    FSocket.waitForBytesWritten(WaitMs);
    // Callers pass the same string again and again and test it for emptiness, so an old error must
    // not remain.
    error->clear();
    for (;;) {
        const QByteArray answer = ReadMessage(error);
        if (answer.isEmpty())
            return {};
        const QJsonArray reply = QJsonDocument::fromJson(answer).array();
        if (reply.size() != 4 || reply[1].toInt() != id)
            continue; // an event or the answer to an earlier command
        if (!reply[2].isNull()) {
            *error = QStringLiteral("(firefox: ") + name + QStringLiteral(": ") +
                     reply[2].toObject().value(QStringLiteral("message")).toString() + ')';
            return {};
        }
        // A result without "value" gives an undefined QJsonValue, which toString() turns into an
        // empty string and toBool() into false.
        return reply[3].toObject().value(QStringLiteral("value"));
    }
}
