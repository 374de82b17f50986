#pragma once

// Drives modal windows from inside their event loops: waits from a timer until a matching
// window is the active modal one, then acts on it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

using WindowMatch = std::function<bool(QWidget*)>;
void WhenModal(const WindowMatch& match, const std::function<void(QWidget*)>& action);
// Any modal window other than the one given.
WindowMatch OtherThan(QWidget* window);

// Clicks the button with this caption ("&" ignored); false when there is none.
bool ClickButton(QWidget* window, const QString& caption);
QString LabelTexts(QWidget* window);

// Sends a key press and release to the focused widget of the window, or to the window itself.
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Processes events until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000);
