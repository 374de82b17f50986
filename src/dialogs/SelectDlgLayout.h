#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// What the selection dialog measured before laying itself out.
struct TSelectDlgMetrics {
    int pixelsPerInch = 96;
    int buttonWidth = 0;   // width of every button at 96 pixels per inch; 0 means 105
    int callerButtons = 0; // number of caller buttons (the closing button comes on top)
    int textWidth = 0;     // widest message line, measured in the regular font
    int lineCount = 1;
    bool bold = false;   // bold text is estimated 5/4 as wide as the regular measure
    int fontHeight = 11; // absolute character height of the message font in pixels
    bool optionShown = false;
    int optionHeight = 26; // height of the option box in pixels
};

// Rectangles in client coordinates.
struct TSelectDlgLayout {
    QRect icon;
    QRect caption;
    QRect option;         // empty when the option is not shown
    QList<QRect> buttons; // caller buttons by index, then the closing button
    QSize client;
};

TSelectDlgLayout ComputeSelectDialogLayout(const TSelectDlgMetrics& metrics);
