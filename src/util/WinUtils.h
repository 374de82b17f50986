#pragma once

#include <QRect>
#include <QString>

// value * numerator / denominator with a 64-bit product, rounded to the nearest integer, halves
// away from zero; -1 when denominator is 0.
int MulDiv(int number, int numerator, int denominator);

// A size designed at 96 pixels per inch, for a monitor of the given pixels per inch.
int ScaleForMonitor(int value, int pixelsPerInch);

// Moves the top-left point (x, y) of a window of the given size so that it lies inside the work
// area, with margins of 20 (30 at the bottom) scaled for the monitor.
void KeepInWorkArea(const QRect& workArea, int pixelsPerInch, int& x, int& y, int width, int height);

// 1 plus the number of CR LF pairs in the text.
int TextLineCount(const QString& text);
