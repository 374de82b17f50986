#include "dialogs/RenameDelegate.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

TRenameDelegate::TRenameDelegate(QObject* parent, Renamer renamer)
    : QStyledItemDelegate(parent), FRenamer(std::move(renamer)) {}

int TRenameDelegate::StemLength(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return int(dot > 0 ? dot : name.size());
}

// The view selects the whole text once the editor is in place; the stem is selected after it.
// A model that changes while the user types leaves the typed text alone.
void TRenameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (line->isModified())
        return;
    const QString name = index.data(Qt::EditRole).toString();
    line->setText(name);
    const int stem = StemLength(name);
    line->setSelection(0, stem);
    QTimer::singleShot(0, line, [line = QPointer<QLineEdit>(line), stem] {
        if (line && !line->isModified())
            line->setSelection(0, stem);
    });
}

// The rename may show a message box, which must not open while the view closes the editor.
void TRenameDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->text() == index.data(Qt::EditRole).toString())
        return;
    QTimer::singleShot(0, parent(), [renamer = FRenamer, entry = QPersistentModelIndex(index), name = line->text()] {
        if (entry.isValid())
            renamer(entry, name);
    });
}
