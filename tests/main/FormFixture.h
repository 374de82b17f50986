/*
 * Gives a window test a fresh home, a fresh working directory and a known clipboard text, and
 * opens the real window for it. The old working directory is stored when the fixture is built,
 * before SetUp changes it, so TearDown can leave the temporary directory before that is removed.
 */
#pragma once

#include "main/HauptForm.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Every test gets its own home (so its own settings file) and its own working directory (where
// the manual and an undirected decode.js live).
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FWork.isValid());
        QDir::setCurrent(FWork.path());
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));
    }
    void TearDown() override { QDir::setCurrent(FOldDir); }

    QString workPath(const QString& name = QString()) const {
        return name.isEmpty() ? FWork.path() : FWork.filePath(name);
    }
    QString homePath(const QString& name) const { return FHome.filePath(name); }

    // The window reads its settings and the manual while it opens, so a test must write such files
    // first.
    static std::unique_ptr<THauptForm> OpenForm() {
        auto form = std::make_unique<THauptForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

private:
    ScopedTestHome FHome;
    QTemporaryDir FWork;
    QString FOldDir = QDir::currentPath();
};
