/*
 * Renders SVG resources through the QIcon returned by SvgPicture and inspects the resulting
 * pixels. The tests cover size and pixel density, the disabled look with and without a separate
 * file, and the empty result for a missing file or a zero size.
 */
#include "widgets/SvgPicture.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

const QString Picture = QStringLiteral(":/mainform/copy.svg");
const QString DisabledPicture = QStringLiteral(":/mainform/copy-disabled.svg");

// Counts pixels with any alpha above 0, so faint edges count too. A null pixmap yields an image of
// size 0 and therefore 0.
int OpaquePixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

TEST(SvgPicture, IsDrawnAtTheSizeAndDensityAskedFor) {
    InitZandrelResources();
    const QIcon icon = SvgPicture(Picture);
    for (const qreal density : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(density);
        const QPixmap pixmap = icon.pixmap(QSize(20, 20), density);
        // The pixmap is measured in device pixels: 20 by 20 at density 1.5 must give 30 by 30.
        EXPECT_EQ(pixmap.size(), QSize(20, 20) * density);
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), density);
        // At least something must cover over a tenth of the area, which is more than 40 pixels at
        // density 1 and 160 at density 2.
        EXPECT_GT(OpaquePixels(pixmap), 20 * 20 * density * density / 10) << "nothing was drawn";
    }
}

TEST(SvgPicture, DisabledStateTakesItsOwnFileOrIsGreyed) {
    InitZandrelResources();
    const QImage normal = SvgPicture(Picture).pixmap(QSize(20, 20)).toImage();
    const QImage own = SvgPicture(Picture, DisabledPicture).pixmap(QSize(20, 20), QIcon::Disabled).toImage();
    const QImage greyed = SvgPicture(Picture).pixmap(QSize(20, 20), QIcon::Disabled).toImage();
    const QImage expectedOwn = SvgPicture(DisabledPicture).pixmap(QSize(20, 20)).toImage();
    // QImage comparison also takes the format into account, so both sides are converted to the
    // same one first.
    EXPECT_EQ(own.convertToFormat(QImage::Format_ARGB32), expectedOwn.convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(greyed.convertToFormat(QImage::Format_ARGB32), normal.convertToFormat(QImage::Format_ARGB32));
    // A null image would also differ from the normal one, so the inequality above needs this check
    // beside it.
    EXPECT_FALSE(greyed.isNull());
}

TEST(SvgPicture, AMissingFileGivesAnEmptyPictureNotACrash) {
    const QPixmap pixmap = SvgPicture(QStringLiteral(":/no/such.svg")).pixmap(QSize(16, 16));
    EXPECT_EQ(OpaquePixels(pixmap), 0);
    EXPECT_TRUE(SvgPicture(Picture).pixmap(QSize(0, 0)).isNull());
}
