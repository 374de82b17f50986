#pragma once

#include <QModelIndex>
#include <QStyledItemDelegate>
#include <functional>

// The in-place editor of a name in the directory dialog's views. The edit starts with the name
// selected without its extension, so that typing keeps the extension. A changed name is not
// written to the model but handed to the rename step once the editor has closed, which renames
// the entry on disk and tells the user why when it cannot.
class TRenameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Renamer = std::function<void(const QPersistentModelIndex& entry, const QString& name)>;
    TRenameDelegate(QObject* parent, Renamer renamer);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // How much of a name its stem is: up to the last dot, unless the dot starts the name.
    static int StemLength(const QString& name);

private:
    Renamer FRenamer;
};
