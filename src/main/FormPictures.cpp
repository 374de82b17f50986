#include "main/FormPictures.h"

#include "resources/Resources.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QPixmap RenderPicture(const QString& file, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

QIcon FormPicture(const QString& name) {
    InitZandrelResources();
    const QString base = QStringLiteral(":/mainform/") + name;
    QIcon icon;
    // Drawn for plain and doubled pixel density, so the picture stays sharp on dense screens.
    for (int size : {20, 40}) {
        icon.addPixmap(RenderPicture(base + QStringLiteral(".svg"), size), QIcon::Normal);
        icon.addPixmap(RenderPicture(base + QStringLiteral("-disabled.svg"), size), QIcon::Disabled);
    }
    return icon;
}
