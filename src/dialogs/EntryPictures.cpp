/*
 * Asks the given icon provider for a picture and, when that icon is null, takes an SVG from the
 * program's resources instead.
 */
#include "dialogs/EntryPictures.h"

#include <QAbstractFileIconProvider>
#include <QString>

#include "resources/Resources.h"
#include "widgets/SvgPicture.h"

namespace {

QIcon ThemedOrOwn(const QIcon& themed, const char* own) {
    if (!themed.isNull())
        return themed;
    // Comes before the lookup, since the ":/" path below names a picture in those resources.
    InitZandrelResources();
    return SvgPicture(QStringLiteral(":/shelldirdlg/%1.svg").arg(QLatin1String(own)));
}

} // namespace

QIcon FolderPicture(const QAbstractFileIconProvider& icons) {
    return ThemedOrOwn(icons.icon(QAbstractFileIconProvider::Folder), "folder");
}

QIcon FilePicture(const QAbstractFileIconProvider& icons) {
    return ThemedOrOwn(icons.icon(QAbstractFileIconProvider::File), "file");
}
