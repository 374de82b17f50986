/*
 * Measures laid-out Qt widgets with gtest expectations. ExpectWholeLayout drives the rest: it
 * makes the form's tab pages current one after another and hands the controls of each to
 * ExpectNoOverlap, which calls ExpectCaptionFits on every control it gets. The form must already
 * have its final size, since only current geometries are read.
 */
#pragma once

// Checks that the controls of a window show their captions whole and do not overlap.
#include "main/HauptForm.h"
#include "widgets/HistoryCombo.h"

#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <initializer_list>

// The rule depends on the widget: a label must hold its text on one line, a radio button may wrap,
// and a push button with text needs the width of its size hint. Other widgets pass unmeasured.
inline void ExpectCaptionFits(QWidget* w) {
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        const int indicator = 20;
        // The indicator's 20 pixels come off first, so a button 120 wide leaves 100 for text. The
        // height of 1000 only gives the text room to wrap; the real height is checked below, and
        // the width check catches a single word too long to break.
        const QRect room(0, 0, radio->width() - indicator, 1000);
        const QRect used = radio->fontMetrics().boundingRect(room, Qt::TextWordWrap, radio->text());
        EXPECT_LE(used.height(), radio->height()) << radio->text().toStdString();
        EXPECT_LE(used.width(), room.width()) << radio->text().toStdString();
    } else if (auto* button = qobject_cast<QPushButton*>(w); button && !button->text().isEmpty()) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }
    Q_UNUSED(name);
}

// The controls share a parent; each lies inside it and none covers another.
inline void ExpectNoOverlap(std::initializer_list<QWidget*> list) {
    const QList<QWidget*> controls(list);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* a = controls[i];
        ASSERT_NE(a->parentWidget(), nullptr);
        EXPECT_TRUE(a->parentWidget()->rect().contains(a->geometry()))
            << a->metaObject()->className() << " " << a->geometry().x() << "," << a->geometry().y() << " in "
            << a->parentWidget()->width() << "x" << a->parentWidget()->height();
        ExpectCaptionFits(a);
        // Starting at i + 1 compares each pair once: three controls give 0-1, 0-2 and 1-2.
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(a->geometry().intersects(controls[j]->geometry()))
                << a->metaObject()->className() << " and " << controls[j]->metaObject()->className();
    }
}

inline void ExpectTabsFit(QTabWidget* tabs) {
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_LE(bar->tabRect(i).right(), tabs->width()) << tabs->tabText(i).toStdString();
}

inline void ExpectWholeLayout(THauptForm& f) {
    ExpectNoOverlap({f.pcMain, f.btInfo, f.btEnde});
    ExpectTabsFit(f.pcMain);
    ExpectTabsFit(f.pcHinweis);
    for (QWidget* page : {f.tsCode, f.tsScript, f.tsHelp}) {
        // The page is made current first, so that its controls are measured as the user sees them.
        f.pcMain->setCurrentWidget(page);
        if (page == f.tsCode) {
            ExpectNoOverlap({f.Label1, f.hcBaseMail, f.pcHinweis, f.Label2, f.hcName, f.btCopy});
            for (QWidget* inner : {f.tsText, f.tsImage}) {
                f.pcHinweis->setCurrentWidget(inner);
                if (inner == f.tsText)
                    ExpectNoOverlap({f.hcHinweis});
                else
                    ExpectNoOverlap({f.Label3, f.hcImage, f.Label4, f.udWidth, f.Label5, f.udHeight});
            }
            f.pcHinweis->setCurrentWidget(f.tsText);
        } else if (page == f.tsScript) {
            ExpectNoOverlap(
                {f.Label6, f.hcDir, f.btDir, f.btnWSkript, f.rbScriptShort, f.rbScriptLong, f.btCopyScript});
        } else {
            ExpectNoOverlap({f.meHelp});
        }
    }
    // The form is left on tsCode, whichever page was current before.
    f.pcMain->setCurrentWidget(f.tsCode);
}
