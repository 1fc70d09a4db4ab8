#pragma once
// "Send Clip to Email Recipient": asks for the recipient (with the history of earlier ones), sends
// the shown clip as an attachment and reports in its status bar. The transfer runs off the GUI
// thread, so the window stays responsive and Cancel stops it.

#include "engine/mail/SmtpSender.h"

#include <QDialog>

class ClipVault;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TLookUpComboBox;

class TfrmSMTP : public QDialog
{
    Q_OBJECT
public:
    TfrmSMTP(ClipVault& vault, QWidget* owner);
    ~TfrmSMTP() override;

    QLabel* Label1 = nullptr;
    TLookUpComboBox* cboEmail = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* pb = nullptr;

    QString statusText() const;
    SmtpSender& sender() { return FSender; }
    // The limits a send is given (tests shorten them).
    int FConnectTimeoutSeconds = 30;
    int FStallTimeoutSeconds = 60;

    void FormShow();
    void btnSendClick();
    void btnCancelClick();
    // Escape and the close box: a running send is stopped first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void IdSMTP1Status(const QString& text);
    void IdSMTP1Disconnected();
    void IdSMTP1Work(qint64 bytes);
    void sendFinished(bool ok, const QString& error);
    void loadEmails();
    void setStatusText(const QString& text);
    // The job made from the shown clip goes to the server.
    void send(const QString& address, SmtpJob job);

    ClipVault& FVault;
    QWidget* FOwner;
    SmtpSender FSender;
    // A big clip's message is being made off the window's thread.
    bool FPreparing = false;
    int FDraftNumber = 0;
};
