#include "MainPrompts.h"

#include "MessageBox.h"
#include "TfrmCategoryName.h"
#include "TfrmGetComments.h"

#include <QWidget>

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

// A box over a window that is not shown (still off screen at start, hidden to the tray) would sit
// where that window is; without it the box is centred on the screen.
QWidget* boxOwner(QWidget* owner)
{
    return owner && owner->isVisible() ? owner : nullptr;
}

} // namespace

void MainPrompts::showMessage(MessageIcon icon, const QString& text)
{
    MessageBox::show(boxOwner(FOwner), boxIcon(icon), text, QMessageBox::Ok);
}

bool MainPrompts::askYesNo(MessageIcon icon, const QString& text)
{
    return MessageBox::show(boxOwner(FOwner), boxIcon(icon), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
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
