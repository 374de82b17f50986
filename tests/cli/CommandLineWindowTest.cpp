// The window and the command line give the same bytes: Copy against "code --form script" with the
// same inputs and key, Save against "decoder". The command is the real program, run without a
// display.
#include "main/Coder.h"
#include "main/FormFixture.h"
#include "support/ProcessRunner.h"
#include "widgets/HistoryCombo.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// The command gets FCommandHome as the folder for its environment, separate from the fixture's own
// folders, but starts in the fixture's workPath().
class CommandLineWindowTest : public FormFixture {
protected:
    TCommandRun Run(const QStringList& arguments) const {
        return RunProgram(ZANDREL_PROGRAM_FILE, arguments, HeadlessEnvironment(FCommandHome.path()), workPath());
    }

private:
    QTemporaryDir FCommandHome;
};

// The key the window's next Copy draws, from a known seed.
int SeedNextKey(quint32 seed) {
    SeedKeyGenerator(seed);
    // A copy of the generator, so drawing from it leaves the real one at its start and the
    // window's next draw gives this same key. A reference here would use that key up.
    QRandomGenerator ahead = KeyGenerator();
    return DrawKey(ahead);
}

TEST_F(CommandLineWindowTest, CopyGivesWhatCodeInTheScriptFormPrintsForTheSameInputsAndKey) {
    struct Case {
        QString name, base, text;
        QString image;     // empty: the description page
        int width, height; // 0: the spinners and the command as they start
    };
    // One form serves all cases, so the order counts: the case with 0 relies on spinners that no
    // earlier case has set, and must stay ahead of the one that sets 33 and 1000. Text cases never
    // read their 20 and 15.
    const Case cases[] = {
        {"anna", "@example.org", "Write to <b>Anna</b>", "", 20, 15},
        {"", "\"jo doe\"@ex.org?subject=Grüße", "Bob's \"page\" \\\r\n<i>Grüße</i> zwei", "", 20, 15},
        {"-x", "@ex.org", "", "", 20, 15},
        {"anna", "@example.org", "", "mail.png", 0, 0},
        {"anna", "@example.org", "", "img/m\"ail & co.png", 33, 1000},
    };
    auto form = OpenForm();
    quint32 seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString() + " " + c.text.toStdString() + " " + c.image.toStdString());
        form->hcName->setEditText(c.name);
        form->hcBaseMail->setEditText(c.base);
        QStringList arguments = {"code", "--form", "script"};
        if (c.image.isEmpty()) {
            form->pcHinweis->setCurrentWidget(form->tsText);
            form->hcHinweis->setEditText(c.text);
            arguments << "--text" << c.text;
        } else {
            form->pcHinweis->setCurrentWidget(form->tsImage);
            form->hcImage->setEditText(c.image);
            arguments << "--image" << c.image;
            if (c.width != 0) {
                form->udWidth->setValue(c.width);
                form->udHeight->setValue(c.height);
                arguments << "--width" << QString::number(c.width) << "--height" << QString::number(c.height);
            }
        }
        // Seeded last before the click, since any other draw in between would shift the key. The
        // first case uses seed 1, the fifth seed 5.
        const int key = SeedNextKey(seed++);
        form->btCopy->click();

        const TCommandRun run = Run(arguments << "--key" << QString::number(key) << "--" << c.name + c.base);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Compares raw output bytes, so a changed line end or an added final newline fails too.
        EXPECT_EQ(Clipboard().toUtf8(), run.out);
    }
}

TEST_F(CommandLineWindowTest, SaveWritesTheBytesThatDecoderWrites) {
    ASSERT_TRUE(QDir(workPath()).mkdir("window") && QDir(workPath()).mkdir("command"));
    auto form = OpenForm();
    form->pcMain->setCurrentWidget(form->tsScript);
    form->hcDir->setEditText(workPath("window"));
    form->btnWSkript->click();
    const TCommandRun run = Run({"decoder", "--directory", workPath("command")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray saved = ReadFileBytes(workPath("window/decode.js"));
    // Without this, two empty results would count as equal below.
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(ReadFileBytes(workPath("command/decode.js")), saved);
}

} // namespace
