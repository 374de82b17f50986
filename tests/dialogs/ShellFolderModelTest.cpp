/*
 * Runs a folder model over a real temporary folder, and a sorting and filtering proxy over that
 * model. A test calls Read first, which makes the entries and waits until the model has listed
 * them. Tests of order or filtering then call Sort, which builds a new proxy on the model that
 * Read made, and compare ProxyNames with the complete expected list.
 */
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/ShellFolderModel.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

// A model reading one folder, and a sorting proxy over it made under the given locale.
class ShellFolderModelTest : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so what Sort set must not reach the next
    // test.
    void TearDown() override { QLocale::setDefault(FOldLocale); }

    void Read(const QStringList& folders, const QStringList& files = {}) {
        for (const QString& name : folders)
            ASSERT_TRUE(QDir(FDir.path()).mkpath(name));
        for (const QString& name : files)
            WriteFileBytes(FDir.filePath(name), "some text\n");
        FModel = std::make_unique<TShellFolderModel>();
        bool loaded = false;
        QObject::connect(FModel.get(), &QFileSystemModel::directoryLoaded, [&](const QString& path) {
            // The signal names the folder that was read, and only the one under test counts;
            // comparing as QDir ignores differences in how the path is written.
            if (QDir(path) == QDir(FDir.path()))
                loaded = true;
        });
        FModel->setRootPath(FDir.path());
        // QFileSystemModel lists folders in a thread of its own, so until the signal arrives the
        // rows may be absent or incomplete.
        ASSERT_TRUE(WaitFor([&] { return loaded; }, 5000));
    }

    void Sort(const QLocale& locale, TShellObjectTypes types = otFolders) {
        // Set before the proxy is constructed, so that a locale taken in its constructor is
        // already this one.
        QLocale::setDefault(locale);
        FProxy = std::make_unique<TShellFilterProxy>();
        FProxy->SetObjectTypes(types);
        FProxy->SetSortable(true);
        FProxy->setSourceModel(FModel.get());
        FProxy->sort(0, Qt::AscendingOrder);
    }

    QModelIndex Folder() const { return FModel->index(FDir.path()); }

    QStringList ProxyNames() const {
        // The rows wanted are children of the folder, not of the model's root. A folder that the
        // proxy filters out maps to an invalid index, whose rows would be the top level instead.
        const QModelIndex parent = FProxy->mapFromSource(Folder());
        QStringList names;
        for (int row = 0; row < FProxy->rowCount(parent); ++row)
            names << FProxy->index(row, 0, parent).data().toString();
        return names;
    }

    // A default-constructed QLocale is a copy of the current default, here the one in force before
    // Sort changes it.
    QLocale FOldLocale;
    QTemporaryDir FDir;
    // Members are destroyed from the last to the first: the proxy goes before the model it reads,
    // and the model before the folder on disk.
    std::unique_ptr<TShellFolderModel> FModel;
    std::unique_ptr<TShellFilterProxy> FProxy;
};

TEST_F(ShellFolderModelTest, TypeNamesAndPicturesAreTheProvidersOnceAsked) {
    Read({"data"}, {"notes.txt", "README"});
    ASSERT_EQ(FModel->rowCount(Folder()), 3);
    const QAbstractFileIconProvider provider;
    for (const QString& name : {QStringLiteral("data"), QStringLiteral("notes.txt"), QStringLiteral("README")}) {
        const QModelIndex entry = FModel->index(FDir.filePath(name));
        const QString expected = provider.type(QFileInfo(FDir.filePath(name)));
        // Without this, a provider with no answer would let a model with no answer pass the next
        // two checks.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(entry.siblingAtColumn(2).data().toString(), expected) << name.toStdString();
        EXPECT_EQ(FModel->TypeName(entry), expected);
        // The picture is the provider's (the folder or file picture where the theme has none, the
        // program's own where it has neither).
        const QIcon picture = qvariant_cast<QIcon>(entry.data(Qt::DecorationRole));
        QIcon expectedPicture = provider.icon(QFileInfo(FDir.filePath(name)));
        if (expectedPicture.isNull())
            expectedPicture =
                provider.icon(name == "data" ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        // Where the provider has no picture even for the general kind, only the check above
        // applies: the model must still show something.
        if (!expectedPicture.isNull()) {
            EXPECT_EQ(picture.name(), expectedPicture.name()) << name.toStdString();
        }
        EXPECT_EQ(entry.data().toString(), name);
    }
}

// Names that sort differently by case, by number, by accent and by punctuation: numbers by their
// value and letters by Unicode collation, the same in the C locale as in German.
TEST_F(ShellFolderModelTest, NamesSortByNumberAndCollationInEveryLocale) {
    // Listed out of order, so that the order of creation cannot pass for a sorted one. Pairs such
    // as "a" and "A" need a file system that tells case apart.
    const QStringList names{"b",    "A",  "a",  "B", "file10",   "file9",    "File2",         "\u00c4pfel", "apfel",
                            "zeta", "_x", "10", "9", "Sub00010", "sub00002", "\u00e9t\u00e9", "ete"};
    const QStringList sorted{
        "_x",    "9",     "10",     "A",        "a",        "apfel", "\u00c4pfel", "B", "b", "ete", "\u00e9t\u00e9",
        "File2", "file9", "file10", "sub00002", "Sub00010", "zeta"};
    Read(names);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        Sort(locale);
        EXPECT_EQ(ProxyNames(), sorted) << locale.name().toStdString();
    }
}

// A link whose target is gone has no size to show.
TEST_F(ShellFolderModelTest, ADanglingLinkShowsNoSize) {
    // The first name is the target, which is never created, and the second is the link. It is made
    // before Read so that the first listing has it.
    ASSERT_TRUE(QFile::link(FDir.filePath("missing.html"), FDir.filePath("gone.html")));
    Read({}, {"page.html"});
    // QDir lists a link to a missing target only under its System filter, so the hidden and system
    // entries are asked for along with the files.
    Sort(QLocale::c(), otNonFolders | otHiddenSystem);
    FProxy->SetForcedPath(FDir.path()); // the folders on the way to the one listed
    const QModelIndex gone = FModel->index(FDir.filePath("gone.html"));
    const QModelIndex page = FModel->index(FDir.filePath("page.html"));
    // An invalid index has empty data too, and would pass the check of the empty size.
    ASSERT_TRUE(gone.isValid());
    EXPECT_EQ(gone.siblingAtColumn(1).data().toString(), "");
    EXPECT_FALSE(page.siblingAtColumn(1).data().toString().isEmpty());
    EXPECT_EQ(ProxyNames(), QStringList({"gone.html", "page.html"}));
}

TEST_F(ShellFolderModelTest, FoldersComeBeforeFilesWhereBothAreListed) {
    Read({"b", "d"}, {"a.txt", "c.txt"});
    Sort(QLocale::c(), otFolders | otNonFolders);
    // By name alone the order would be a.txt, b, c.txt, d.
    EXPECT_EQ(ProxyNames(), QStringList({"b", "d", "a.txt", "c.txt"}));
}

TEST_F(ShellFolderModelTest, ARenamedEntrySortsByItsNewName) {
    Read({"alpha", "beta", "gamma"});
    Sort(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(ProxyNames(), QStringList({"alpha", "beta", "gamma"}));
    // Setting the name of an entry renames it on disk, so "gamma", last until now, becomes "aaa"
    // and must come first.
    ASSERT_TRUE(FModel->setData(FModel->index(FDir.filePath("gamma")), "aaa"));
    // QSortFilterProxyModel may skip a sort by the column and order it already has; going through
    // the descending order makes the ascending one a real sort.
    FProxy->sort(0, Qt::DescendingOrder);
    FProxy->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(ProxyNames(), QStringList({"aaa", "alpha", "beta"}));
}

} // namespace
