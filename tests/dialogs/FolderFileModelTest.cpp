/*
 * Runs the folder model, and the list view that shows it, on a real temporary folder of plain,
 * hidden, linked and special files. Rows arrive some time after SetFolder returns, so the tests
 * wait for a signal or a condition before they look at them. Filters are set before the folder, so
 * that the one read already applies them. Expected names are compared in row order, which checks
 * the filter and the sorting at once.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dialogs/FolderFileModel.h"
#include "dialogs/ShellListView.h"
#include "support/Printers.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

QStringList Names(const FolderFileModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

// Reads the folder and waits for its rows; false when they did not come.
bool ReadFolder(FolderFileModel& model, const QString& folder) {
    // The signal is connected before SetFolder is called, so it cannot be missed. The lambda holds
    // a reference to this local variable, so the connection must be cut before the function
    // returns, also when the wait timed out; a later read would otherwise write to a variable that
    // is gone.
    bool read = false;
    const auto connection = QObject::connect(&model, &FolderFileModel::FolderRead, [&] { read = true; });
    model.SetFolder(folder);
    const bool came = WaitFor([&] { return read; }, 5000);
    QObject::disconnect(connection);
    return came;
}

class FolderFileModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // file9 and file10 tell sorting by number from sorting by character, which would put
        // file10 first.
        for (const char* name : {"b.txt", "A.txt", "file10", "file9", ".hidden", "site.zip"})
            WriteFileBytes(FDir.filePath(name), "some text\n");
        // The folder must not turn up in the expected lists, which ask for otNonFolders.
        QDir(FDir.path()).mkpath("folder");
        ASSERT_EQ(::mkfifo(QFile::encodeName(FDir.filePath("pipe")).constData(), 0600), 0);
        // A symbolic link named "gone" to a file that is never created.
        ASSERT_TRUE(QFile::link(FDir.filePath("missing"), FDir.filePath("gone")));
    }
    QTemporaryDir FDir;
};

struct KindsCase {
    const char* name;
    TShellObjectTypes types;
    bool showZip;
    QStringList shown;
};

TEST_F(FolderFileModelTest, TheFilesArriveFilteredAndSortedInOnePieceAfterTheCall) {
    // otHidden and otHiddenSystem are separate: the first adds .hidden but not the pipe or the
    // broken link, the second adds those two but not .hidden. The archive appears only when
    // showZip is set.
    const KindsCase cases[] = {
        {"files", otNonFolders, false, {"A.txt", "b.txt", "file9", "file10"}},
        {"archives", otNonFolders, true, {"A.txt", "b.txt", "file9", "file10", "site.zip"}},
        {"hidden", otNonFolders | otHidden, false, {".hidden", "A.txt", "b.txt", "file9", "file10"}},
        {"system", otNonFolders | otHiddenSystem, false, {"A.txt", "b.txt", "file9", "file10", "gone", "pipe"}},
    };
    for (const KindsCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderFileModel model;
        model.SetObjectTypes(c.types);
        model.SetShowZip(c.showZip);
        // Counting starts before SetFolder, so the single reset allowed covers both the call and
        // the arrival of the rows. Rows added piece by piece would show up as inserts.
        int resets = 0, inserts = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
        model.SetFolder(FDir.path());
        EXPECT_EQ(model.rowCount(), 0) << "read on a worker, not in the call";
        ASSERT_TRUE(WaitFor([&] { return model.rowCount() > 0; }, 5000)) << "the files read";
        EXPECT_EQ(Names(model), c.shown);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(inserts, 0);
    }
}

TEST_F(FolderFileModelTest, ALinkWhoseTargetIsGoneShowsNoSizeOrDate) {
    FolderFileModel model;
    // Without otHiddenSystem the broken link would be filtered out and have no row to look at.
    model.SetObjectTypes(otNonFolders | otHiddenSystem);
    ASSERT_TRUE(ReadFolder(model, FDir.path()));
    const int gone = model.RowOf("gone"), file = model.RowOf("A.txt");
    ASSERT_GE(gone, 0);
    EXPECT_EQ(model.index(gone, 1).data().toString(), "");
    EXPECT_EQ(model.index(gone, 3).data().toString(), "");
    // The plain file is the counterpart: it shows that columns 1 and 3 are filled in general, so
    // the empty cells above come from the missing target.
    EXPECT_FALSE(model.index(file, 1).data().toString().isEmpty());
    EXPECT_FALSE(model.index(file, 3).data().toString().isEmpty());
}

// Typing in the directory field moves the list from folder to folder faster than they are read.
TEST_F(FolderFileModelTest, AReadOfAFolderLeftMeanwhileIsDropped) {
    QTemporaryDir other;
    WriteFileBytes(other.filePath("other.html"), "x");
    FolderFileModel model;
    // There is no wait here, so the next call changes the folder while this read may still be
    // running.
    model.SetFolder(FDir.path());
    ASSERT_TRUE(ReadFolder(model, other.path()));
    // Gives a late result for the first folder a chance to be delivered before the names are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(model), QStringList{"other.html"});
    // An empty path clears the rows within the call, so no wait is needed.
    model.SetFolder(QString());
    EXPECT_EQ(model.rowCount(), 0);
}

// The header's order stays with the list from folder to folder; a new file is there after a new read.
TEST_F(FolderFileModelTest, TheListKeepsItsHeadersOrderAndRereadsOnDemand) {
    TShellListView list;
    ASSERT_TRUE(ReadFolder(*list.FileModel(), FDir.path()));
    // The reverse of the default order A.txt, b.txt, file9, file10. It is set once and must
    // survive both the clearing and the second read below.
    list.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(list.FileNames(), QStringList({"file10", "file9", "b.txt", "A.txt"}));
    list.ShowFolder(QString());
    EXPECT_TRUE(list.FileNames().isEmpty());
    ASSERT_TRUE(ReadFolder(*list.FileModel(), FDir.path()));
    EXPECT_EQ(list.FileNames(), QStringList({"file10", "file9", "b.txt", "A.txt"}));
    WriteFileBytes(FDir.filePath("c.txt"), "x");
    list.Reread();
    EXPECT_TRUE(WaitFor([&] { return list.FileNames().contains("c.txt"); }, 5000)) << "the new file listed";
    // c.txt holds 1 byte and the other files 10 each, so sorting by size puts it first.
    list.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(list.FileNames().first(), "c.txt") << "the smallest first";
}

} // namespace
