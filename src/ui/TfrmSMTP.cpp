#include "ui/TfrmSMTP.h"

#include "components/DialogPlacement.h"
#include "components/LookUpComboBox.h"
#include "engine/ClipVault.h"
#include "engine/EngineError.h"
#include "engine/mail/ClipMail.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/OffThreadJob.h"
#include "ui/LateError.h"
#include "ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

TfrmSMTP::TfrmSMTP(ClipVault& vault, QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint)
    , FVault(vault)
    , FOwner(owner)
{
    setObjectName(QStringLiteral("frmSMTP"));
    setWindowTitle(QStringLiteral("Send Clip to Email Recipient"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 12, 12, 8);
    Label1 = new QLabel(QStringLiteral("Send to this email address :"), body);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboEmail = new TLookUpComboBox(body);
    cboEmail->setObjectName(QStringLiteral("cboEmail"));
    cboEmail->setMinimumWidth(300);
    Label1->setBuddy(cboEmail);
    btnSend = new QPushButton(QStringLiteral("Send"), body);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), body);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(cboEmail, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    layout->addWidget(body);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    pb = new QProgressBar(StatusBar1);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setTextVisible(false);
    pb->setMaximumWidth(120);
    pb->setMaximumHeight(14);
    pb->setValue(0);
    StatusBar1->addPermanentWidget(pb);
    layout->addWidget(StatusBar1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSend, &QPushButton::clicked, this, &TfrmSMTP::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSMTP::btnCancelClick);
    connect(&FSender, &SmtpSender::status, this, &TfrmSMTP::IdSMTP1Status);
    connect(&FSender, &SmtpSender::progress, this, &TfrmSMTP::IdSMTP1Work);
    connect(&FSender, &SmtpSender::disconnected, this, &TfrmSMTP::IdSMTP1Disconnected);
    connect(&FSender, &SmtpSender::finished, this, &TfrmSMTP::sendFinished);
}

TfrmSMTP::~TfrmSMTP() = default;

void TfrmSMTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSMTP::FormShow()
{
    centreOnOwner(this, FOwner);
    btnSend->setEnabled(true);
    btnCancel->setEnabled(true);
    setStatusText(QString());
    loadEmails();
    btnSend->setFocus();
}

void TfrmSMTP::loadEmails()
{
    cboEmail->setItems(FVault.mail().emails().lines());
}

QString TfrmSMTP::statusText() const
{
    return StatusBar1->currentMessage();
}

void TfrmSMTP::setStatusText(const QString& text)
{
    StatusBar1->showMessage(text);
}

void TfrmSMTP::btnSendClick()
{
    if (FSender.busy() || FPreparing) {
        return;
    }
    pb->setValue(0);
    const QString address = cboEmail->currentText();
    ClipMail::Draft draft;
    SmtpJob job;
    try {
        draft = FVault.mail().draft(address);
        if (!draft.readClip) {
            job = draft.build(std::nullopt);
        }
    } catch (const EngineError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    if (!draft.readClip) {
        send(address, std::move(job));
        return;
    }
    // A big clip is read, its attachment written and the message built off the window's thread.
    struct Built
    {
        std::optional<SmtpJob> job;
        std::exception_ptr error;
    };
    FPreparing = true;
    btnSend->setEnabled(false);
    const int number = ++FDraftNumber;
    OffThreadJob::run<Built>(
        this,
        [draft] {
            Built built;
            if (const std::optional<QByteArray> clip = draft.readClip()) {
                built.job = draft.build(clip);
            }
            return built;
        },
        [this, draft, address, number](Built& built) {
            if (number != FDraftNumber) {
                return; // cancelled meanwhile
            }
            FPreparing = false;
            btnSend->setEnabled(true);
            try {
                if (built.error) {
                    std::rethrow_exception(built.error);
                }
                if (!built.job) {
                    // The file could not be read from beside the window: as the window reads it.
                    built.job = draft.build(FVault.viewerOps().clipContent(draft.clipId));
                }
            } catch (const EngineError& e) {
                MessageBox::error(this, e.message());
                return;
            } catch (const std::exception&) {
                showLateError(std::current_exception());
                return;
            }
            send(address, std::move(*built.job));
        });
}

void TfrmSMTP::send(const QString& address, SmtpJob job)
{
    loadEmails();
    cboEmail->setEditText(address);
    pb->setMaximum(int(std::min<qsizetype>(job.message.size(), std::numeric_limits<int>::max())));
    if (job.recipients.isEmpty()) {
        setStatusText(MailTexts::UnableToConnect); // nobody to send to
        return;
    }
    job.connectTimeoutSeconds = FConnectTimeoutSeconds;
    job.stallTimeoutSeconds = FStallTimeoutSeconds;
    btnSend->setEnabled(false);
    FSender.send(std::move(job));
}

void TfrmSMTP::IdSMTP1Status(const QString& text)
{
    setStatusText(text);
}

void TfrmSMTP::IdSMTP1Disconnected()
{
    setStatusText(MailTexts::Disconnected);
}

void TfrmSMTP::IdSMTP1Work(qint64 bytes)
{
    pb->setValue(int(std::min<qint64>(bytes, pb->maximum())));
}

void TfrmSMTP::sendFinished(bool ok, const QString& error)
{
    btnSend->setEnabled(true);
    if (!ok && error == MailTexts::NoEncryptionForLogin) {
        setStatusText(error);
        return;
    }
    setStatusText(ok ? MailTexts::AllDone : MailTexts::UnableToConnect);
}

void TfrmSMTP::btnCancelClick()
{
    reject();
}

void TfrmSMTP::reject()
{
    // A message still being made is not sent.
    ++FDraftNumber;
    FPreparing = false;
    FSender.cancel();
    QDialog::reject();
}
