#pragma once

#include <QIcon>
#include <QString>

// An icon drawn from an SVG file only when a view first paints it, at the size and pixel density
// it is painted at; each drawing is kept. The disabled state takes its own file when one is given,
// else the style greys the normal picture. Nothing is drawn for pictures that are never shown.
QIcon SvgPicture(const QString& file, const QString& disabledFile = QString());
