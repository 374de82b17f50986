#pragma once

#include <QAbstractFileIconProvider>
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <memory>
#include <vector>

#include "dialogs/FolderListing.h"
#include "dialogs/NameOrder.h"
#include "dialogs/ShellFolderModel.h"

// The files of one folder for the file list, in the columns name, size, type and date modified.
// A folder is read on a worker thread of Qt's global pool, as the folder tree's folders are:
// the worker stats, filters and sorts the entries by name, and the rows arrive in one piece. The
// folder is not watched; Reread reads it again. Sorting by another column, or the other way
// round, reorders the rows that were read.
class FolderFileModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FolderFileModel(QObject* parent = nullptr);
    ~FolderFileModel() override;

    // Empty shows nothing. Another folder empties the list until its files arrive.
    void SetFolder(const QString& path);
    QString Folder() const { return FFolder; }
    // The rows stay until the new read arrives.
    void Reread();
    void SetObjectTypes(TShellObjectTypes types);
    TShellObjectTypes ObjectTypes() const { return FTypes; }
    void SetShowZip(bool show);
    bool ShowZip() const { return FShowZip; }
    int RowOf(const QString& name) const; // -1 when not listed

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void FolderRead(); // the rows of a read arrived

private:
    struct Listing;
    struct Channel;

    void StartRead();
    void ApplyListing(const std::shared_ptr<Listing>& listing);
    static void Fill(Listing& listing);
    static bool Wanted(const FileEntry& entry, TShellObjectTypes types, bool showZip);
    void SortRows();
    QString EntryPath(const FileEntry& entry) const;
    QString TypeName(const FileEntry& entry) const;
    QIcon Picture(const FileEntry& entry) const;

    QString FFolder;
    std::vector<FileEntry> FRows;
    TShellObjectTypes FTypes = otNonFolders;
    bool FShowZip = false;
    int FSortColumn = 0;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    quint64 FRequest = 0;
    QAbstractFileIconProvider FIcons;
    QIcon FFilePicture;
    // Looked up for the rows a view shows, by name; a read forgets them.
    mutable QHash<QString, QString> FTypeNames;
    mutable QHash<QString, QIcon> FPictures;
    std::shared_ptr<Channel> FChannel;
};
