#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

class QScreen;
class QWidget;

// The screen that contains the point, or the nearest one.
QScreen* ScreenAt(const QPoint& point);
// Pixels per inch used for sizes that Qt itself does not scale (margins in screen coordinates).
int ScreenPixelsPerInch(const QScreen* screen);
int ScaleForMonitor(int value, const QScreen* screen);

// KeepInWorkArea on the work area of the screen at (x, y).
void KeepInWorkArea(int& x, int& y, int width, int height);
// Applies KeepInWorkArea to the form's own frame position and size and moves the form.
void KeepFormInWorkArea(QWidget* form);

// Width in pixels of the widest CR LF separated line, measured with the font.
int MultiLineTextWidth(const QString& text, const QFont& font);
