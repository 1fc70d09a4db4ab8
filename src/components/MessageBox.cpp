#include "MessageBox.h"

#include <QCoreApplication>
#include <deque>

namespace {

struct Hook
{
    std::deque<MessageBox::Button> answers;
    QString lastText;
    int count = 0;
};

Hook& hook()
{
    static Hook instance;
    return instance;
}

QString programName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Snipvault") : name;
}

MessageBox::Button show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                        MessageBox::Buttons buttons)
{
    Hook& h = hook();
    h.lastText = text;
    ++h.count;
    if (!h.answers.empty()) {
        const MessageBox::Button answer = h.answers.front();
        h.answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    return MessageBox::Button(box.exec());
}

} // namespace

MessageBox::Button MessageBox::information(QWidget* parent, const QString& text, Buttons buttons)
{
    return show(parent, QMessageBox::Information, QStringLiteral("Information"), text, buttons);
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& text, Buttons buttons)
{
    return show(parent, QMessageBox::Warning, QStringLiteral("Warning"), text, buttons);
}

MessageBox::Button MessageBox::error(QWidget* parent, const QString& text, Buttons buttons)
{
    return show(parent, QMessageBox::Critical, QStringLiteral("Error"), text, buttons);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& text, Buttons buttons)
{
    return show(parent, QMessageBox::Question, QStringLiteral("Confirm"), text, buttons);
}

void MessageBox::message(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::NoIcon, programName(), text, QMessageBox::Ok);
}

void MessageBox::setNextAnswer(Button answer)
{
    hook().answers.push_back(answer);
}

void MessageBox::clearAnswers()
{
    hook().answers.clear();
}

QString MessageBox::lastText()
{
    return hook().lastText;
}

int MessageBox::shownCount()
{
    return hook().count;
}
