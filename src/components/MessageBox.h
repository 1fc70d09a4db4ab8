#pragma once
// The program's message boxes, with a hook that lets tests answer the next box instead of a user.

#include <QMessageBox>
#include <QString>

class QWidget;

class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button information(QWidget* parent, const QString& text, Buttons buttons = QMessageBox::Ok);
    static Button warning(QWidget* parent, const QString& text, Buttons buttons = QMessageBox::Ok);
    static Button error(QWidget* parent, const QString& text, Buttons buttons = QMessageBox::Ok);
    static Button question(QWidget* parent, const QString& text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No);
    // A plain box with OK, captioned with the program's name.
    static void message(QWidget* parent, const QString& text);

    // Tests: the next box is not shown and returns this answer. Answers queue up in order.
    static void setNextAnswer(Button answer);
    static void clearAnswers();
    // Tests: the text of the last box asked for, shown or answered.
    static QString lastText();
    static int shownCount();
};
