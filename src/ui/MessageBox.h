#pragma once
// The program's message boxes, with a test hook that answers the next box without showing it.

#include <QMessageBox>
#include <QString>
#include <deque>

class QWidget;

class MessageBox
{
public:
    // A plain message with OK.
    static void message(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& text);
    // Yes/No question; true for Yes.
    static bool question(QWidget* parent, const QString& text);
    // Yes/No warning; true for Yes.
    static bool warning(QWidget* parent, const QString& text);

    static QMessageBox::StandardButton
    show(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons);

    // Tests: the next box is answered at once with this button and its text is kept.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // Tests: drops answers queued for boxes that were never shown.
    static void clearAnswers();
    static QString lastText();
    static int shownCount();
};
