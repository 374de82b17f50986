#include "widgets/SvgPicture.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

class TSvgPictureEngine : public QIconEngine {
public:
    TSvgPictureEngine(const QString& file, const QString& disabledFile) : FFile(file), FDisabledFile(disabledFile) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = Picture(rect.size() * scale, mode);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override { return Picture(size, mode); }

    // QIcon asks in device pixels and sets the pixel ratio on the result itself.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        return Picture(size, mode);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("zandrel-svg-picture"); }
    QIconEngine* clone() const override { return new TSvgPictureEngine(*this); }

private:
    QPixmap Picture(const QSize& pixels, QIcon::Mode mode) {
        if (pixels.isEmpty())
            return QPixmap();
        const bool ownDisabled = mode == QIcon::Disabled && !FDisabledFile.isEmpty();
        const bool greyed = mode == QIcon::Disabled && !ownDisabled;
        const QString key =
            QStringLiteral("%1 %2x%3").arg(int(ownDisabled) + 2 * int(greyed)).arg(pixels.width()).arg(pixels.height());
        auto found = FDrawn.constFind(key);
        if (found != FDrawn.constEnd())
            return *found;
        QPixmap picture = Draw(ownDisabled ? FDisabledFile : FFile, pixels);
        if (greyed && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
        }
        FDrawn.insert(key, picture);
        return picture;
    }

    static QPixmap Draw(const QString& file, const QSize& pixels) {
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::transparent);
        QSvgRenderer renderer(file);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        return pixmap;
    }

    QString FFile;
    QString FDisabledFile;
    QHash<QString, QPixmap> FDrawn; // by state and pixel size
};

} // namespace

QIcon SvgPicture(const QString& file, const QString& disabledFile) {
    return QIcon(new TSvgPictureEngine(file, disabledFile));
}
