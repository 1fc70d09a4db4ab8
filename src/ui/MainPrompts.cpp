#include "MainPrompts.h"

#include "MessageBox.h"
#include "TfrmCategoryName.h"
#include "TfrmGetComments.h"

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MainPrompts::showMessage(MessageIcon icon, const QString& text)
{
    MessageBox::show(FOwner, boxIcon(icon), text, QMessageBox::Ok);
}

bool MainPrompts::askYesNo(MessageIcon icon, const QString& text)
{
    return MessageBox::show(FOwner, boxIcon(icon), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString MainPrompts::ShowCategoryNameDialog(const QString& startText)
{
    return TfrmCategoryName::Execute(FOwner, startText);
}

bool MainPrompts::askComments(QString& comments)
{
    TfrmGetComments form(FOwner);
    form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (form.exec() != QDialog::Accepted)
        return false;
    comments = form.comments();
    return true;
}
