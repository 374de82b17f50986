// The main window meets bad settings, manual and directory input: it opens, says what it cannot
// do, and loses nothing that the file held.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "ini/IniFile.h"
#include "ini/TextCodec.h"
#include "main/HauptForm.h"
#include "support/ModalDriver.h"
#include "support/ReportRecorder.h"
#include "support/TestEnv.h"
#include "widgets/HistoryCombo.h"

namespace {

class BadInputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FWork.isValid());
        QDir::setCurrent(FWork.path());
    }
    void TearDown() override { QDir::setCurrent(FOldDir); }

    static QString SettingsFile() {
        return QDir::homePath() + "/.config/" + QFileInfo(QCoreApplication::applicationFilePath()).baseName() + ".ini";
    }
    QString workPath(const QString& name) const { return FWork.filePath(name); }

    // Opens the window, closing the boxes it shows, and returns it with what it reported.
    std::unique_ptr<THauptForm> Open(QStringList* reported = nullptr) {
        ReportRecorder reports;
        BoxWatch boxes;
        auto form = std::make_unique<THauptForm>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (reported)
            *reported = reports.messages() + boxes.texts();
        return form;
    }
    // Closes the window (which writes the settings) and returns what it reported.
    static QStringList Close(std::unique_ptr<THauptForm>& form) {
        ReportRecorder reports;
        BoxWatch boxes;
        form.reset();
        return reports.messages() + boxes.texts();
    }

private:
    ScopedTestHome FHome;
    QTemporaryDir FWork;
    QString FOldDir = QDir::currentPath();
};

// The lines of a settings file without blanks (characters up to U+0020), which the document
// trims around lines, names and values.
QStringList TextLines(const QByteArray& bytes) {
    QStringList lines;
    for (const QString& line : DecodeText(bytes).text.split(QRegularExpression("\r\n|\r|\n"))) {
        QString kept;
        for (const QChar c : line) {
            if (c.unicode() > 0x20)
                kept += c;
        }
        if (!kept.isEmpty())
            lines << kept;
    }
    return lines;
}

QByteArray Garbage(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator random(4711);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

struct SettingsCase {
    const char* name;
    QByteArray bytes;
    QString hint; // the description field's text after opening
};

// Settings files that are no proper INI text open without a report; everything they held that the
// document keeps is still in the file after the end write.
TEST_F(BadInputWindowTest, OddSettingsFilesOpenAndKeepTheirLines) {
    const QByteArray oddUtf16 =
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"[Config]\r\nHint=utf16\r\n"), 44) + 'x';
    const std::vector<SettingsCase> cases = {
        {"binary garbage", Garbage(64 * 1024), ""},
        {"garbage after the section", "[Config]\r\nHint=kept\r\n" + Garbage(4096), "kept"},
        {"invalid UTF-8 read as Windows-1252",
         "[Config]\r\nHint=Gr\xFC\xDF"
         "e \x80\r\n",
         u"Grüße €"_qs},
        {"odd-length UTF-16", oddUtf16, "utf16"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(SettingsFile(), c.bytes);
        QStringList reported;
        auto form = Open(&reported);
        EXPECT_EQ(reported, QStringList());
        EXPECT_EQ(form->hcHinweis->currentText(), c.hint);
        EXPECT_EQ(Close(form), QStringList());

        QStringList after = TextLines(ReadFileBytes(SettingsFile()));
        for (const QString& line : TextLines(c.bytes))
            EXPECT_TRUE(after.removeOne(line)) << "lost: " << line.toStdString();
    }
}

TEST_F(BadInputWindowTest, HugeSettingsFilesOpenAndSurviveWhole) {
    QByteArray many;
    for (int s = 0; s < 10000; ++s)
        many += "[Section" + QByteArray::number(s) + "]\r\nKey=" + QByteArray::number(s) + "\r\n\r\n";
    const QByteArray longLine = "[Foreign]\r\nLong=" + QByteArray(1 << 20, 'x') + "\r\n\r\n";
    for (const QByteArray& bytes : {many, longLine, longLine + many}) {
        SCOPED_TRACE(bytes.size());
        WriteFileBytes(SettingsFile(), bytes);
        auto form = Open();
        Close(form);
        const QByteArray after = ReadFileBytes(SettingsFile());
        EXPECT_TRUE(after.startsWith(bytes)); // the program's own sections come after the foreign ones
    }
}

TEST_F(BadInputWindowTest, UnreadableSettingsAreReportedAndTheWindowOpens) {
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    ASSERT_EQ(mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
    QStringList reported;
    auto form = Open(&reported);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(SettingsFile())) << reported[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    const QStringList atTheEnd = Close(form); // the end write reads the file first, and fails alike
    ASSERT_EQ(atTheEnd.size(), 1);
    EXPECT_TRUE(atTheEnd[0].contains(SettingsFile())) << atTheEnd[0].toStdString();
}

TEST_F(BadInputWindowTest, LargeOrBinaryManualsOpen) {
    struct ManualCase {
        const char* name;
        QByteArray bytes;
    };
    QByteArray large;
    const QByteArray line = "The Copy button puts the fragment on the clipboard. Grüße!\r\n";
    while (large.size() < 50 * 1024 * 1024)
        large += line;
    for (const ManualCase& c : {ManualCase{"50 MB", large}, ManualCase{"binary", Garbage(256 * 1024)}}) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(workPath("Zandrel.txt"), c.bytes);
        QStringList reported;
        auto form = Open(&reported);
        EXPECT_EQ(reported, QStringList());
        // Every CR LF becomes one LF, a lone CR one LF.
        const QString decoded = DecodeText(c.bytes).text;
        EXPECT_EQ(form->meHelp->toPlainText().size(), decoded.size() - decoded.count(QStringLiteral("\r\n")));
    }
}

TEST_F(BadInputWindowTest, DirectoryFieldNamingAFileReportsTheFailedSave) {
    WriteFileBytes(workPath("page.html"), "<html>");
    auto form = Open();
    form->hcDir->setEditText(workPath("page.html"));
    BoxWatch boxes;
    form->btnWSkript->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(workPath("page.html/decode.js"))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(ReadFileBytes(workPath("page.html")), QByteArray("<html>"));
}

// A directory with spaces, letters beyond ASCII and "=" takes the decoder file and survives a
// restart, and so does the name part when the settings file's own path holds such characters.
TEST_F(BadInputWindowTest, OddDirectoryAndSettingsPathsRoundTrip) {
    const QString odd = workPath(u"my web=site/Grüße ünd ß"_qs);
    ASSERT_TRUE(QDir().mkpath(odd));
    {
        ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(workPath(u"conf=ig dir/ç"_qs)));
        auto form = Open();
        form->hcDir->setEditText(odd + '/');
        form->hcName->setEditText("anna");
        BoxWatch boxes;
        form->btnWSkript->click();
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_TRUE(QFileInfo(odd + "/decode.js").isFile());
        EXPECT_EQ(Close(form), QStringList());

        form = Open();
        EXPECT_EQ(form->hcDir->currentText(), odd + '/');
        EXPECT_EQ(form->hcName->currentText(), "anna");
        EXPECT_TRUE(form->hcDir->findText(odd + '/') >= 0 || form->hcDir->currentText() == odd + '/');
    }
}

} // namespace
