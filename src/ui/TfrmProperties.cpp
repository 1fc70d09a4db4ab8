#include "ui/TfrmProperties.h"

#include "components/DialogPlacement.h"
#include "components/ThemeIcons.h"
#include "engine/ClipVault.h"
#include "engine/EngineError.h"
#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/hotkeys/HotkeyCode.h"
#include "engine/operations/ClipProperties.h"
#include "engine/store/ClipKind.h"
#include "engine/store/TextLines.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int DetailsTab = 0;
constexpr int CommentsTab = 1;

// The kind pictures: 0 picture clip, 1 text, 2 text with an address, 3 file list, 4 metafile.
QPixmap kindPicture(int index)
{
    static const struct
    {
        const char* name;
        QStyle::StandardPixmap fallback;
    } pictures[] = {{"image-x-generic", QStyle::SP_FileIcon},
                    {"text-x-generic", QStyle::SP_FileIcon},
                    {"text-html", QStyle::SP_FileLinkIcon},
                    {"folder", QStyle::SP_DirIcon},
                    {"x-office-drawing", QStyle::SP_FileIcon}};
    return ThemeIcons::icon(pictures[index].name, pictures[index].fallback).pixmap(32, 32);
}

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmProperties::TfrmProperties(ClipVault& vault, qint64 clipId, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , PropClipID(clipId)
    , FVault(vault)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Properties"));

    tc = named(new QTabBar(this), "tc");
    tc->addTab(QStringLiteral("Details"));
    tc->addTab(QStringLiteral("Comments"));
    tc->setDrawBase(true);
    FDetails = buildDetails();
    memo = named(new QPlainTextEdit(this), "memo");
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnOK = named(new QPushButton(QStringLiteral("Save"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tc);
    layout->addWidget(FDetails, 1);
    layout->addWidget(memo, 1);
    layout->addLayout(buttons);
    resize(357, 383);

    connect(tc, &QTabBar::currentChanged, this, &TfrmProperties::tcChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmProperties::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProperties::btnCancelClick);
    connect(cboSysKeys, &QComboBox::currentIndexChanged, this, &TfrmProperties::cboSysKeysChange);
    // The handlers run also when the dialog's own code changes the boxes.
    connect(chkHotKey, &QCheckBox::toggled, this, &TfrmProperties::chkHotKeyClick);
    connect(chkPaste, &QCheckBox::toggled, this, &TfrmProperties::chkPasteClick);
    connect(chkSendkeys, &QCheckBox::toggled, this, &TfrmProperties::chkSendkeysClick);
    // The form sees Ctrl+Tab before its controls do.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
}

TfrmProperties::~TfrmProperties() = default;

QWidget* TfrmProperties::buildDetails()
{
    auto* page = named(new QWidget(this), "pnlDetails");
    imgtyp = named(new QLabel(page), "imgtyp");
    imgtyp->setFixedSize(32, 32);
    imgtyp->setAlignment(Qt::AlignCenter);
    lblType = named(new QLabel(QStringLiteral("Type :"), page), "lblType");
    lblSize = named(new QLabel(QStringLiteral("Size :"), page), "lblSize");
    lblDate = named(new QLabel(QStringLiteral("Date"), page), "lblDate");
    lblName = named(new QLabel(QStringLiteral("Name :"), page), "lblName");
    txtName = named(new QLineEdit(page), "txtName");
    lblWin = named(new QLabel(QStringLiteral("Window :"), page), "lblWin");
    txtWindow = named(new QLineEdit(page), "txtWindow");
    lblURL = named(new QLabel(QStringLiteral("URL :"), page), "lblURL");
    txtURL = named(new QLineEdit(page), "txtURL");

    grpHot = named(new QGroupBox(QStringLiteral("Hot Key : "), page), "grpHot");
    chkHotKey = named(new QCheckBox(QStringLiteral("Assign this Hot Key :"), grpHot), "chkHotKey");
    cboSysKeys = named(new QComboBox(grpHot), "cboSysKeys");
    cboSysKeys->addItems(HotkeyCode::modifierItems());
    lblHotKeySep = named(new QLabel(QStringLiteral("-"), grpHot), "lblHotKeySep");
    cboHotKey = named(new QComboBox(grpHot), "cboHotKey");
    cboHotKey->addItems(HotkeyCode::keyItems());
    chkPaste = named(new QCheckBox(QStringLiteral("Paste straight into active application."), grpHot), "chkPaste");
    chkSendkeys =
        named(new QCheckBox(QStringLiteral("Send text into active application using keyboard events."), grpHot),
              "chkSendkeys");

    auto* lists = new QHBoxLayout;
    lists->addWidget(cboSysKeys, 2);
    lists->addWidget(lblHotKeySep);
    lists->addWidget(cboHotKey, 1);
    lists->addStretch(1);
    auto* hot = new QVBoxLayout(grpHot);
    hot->addWidget(chkHotKey);
    hot->addLayout(lists);
    hot->addWidget(chkPaste);
    hot->addWidget(chkSendkeys);

    auto* kind = new QVBoxLayout;
    kind->setSpacing(2);
    kind->addWidget(lblType);
    kind->addWidget(lblSize);
    kind->addWidget(lblDate);
    auto* top = new QHBoxLayout;
    top->addWidget(imgtyp, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(kind, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(lblName, 0, 0);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(lblWin, 1, 0);
    fields->addWidget(txtWindow, 1, 1);
    fields->addWidget(lblURL, 2, 0);
    fields->addWidget(txtURL, 2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addWidget(grpHot);
    layout->addStretch();
    return page;
}

void TfrmProperties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmProperties::FormShow()
{
    centreOnOwner(this, parentWidget());
    tc->setCurrentIndex(DetailsTab);
    tcChange();
    txtName->clear();
    txtWindow->clear();
    txtURL->clear();
    memo->clear();

    ClipPropertiesRecord clip;
    if (!FVault.isRunning() || !FVault.clipProperties().load(PropClipID, clip)) {
        return; // the fields stay empty
    }
    PropClipKind = clip.Type;
    txtName->setText(clip.Name.trimmed());
    txtWindow->setText(clip.Window.trimmed());
    txtURL->setText(clip.URL.trimmed());
    lblDate->setText(clip.Date.trimmed());
    const QString kind = clip.Type.trimmed();
    lblType->setText(kind == ClipType::DropFiles ? QStringLiteral("Type : Drop File (Converts to Text if edited)")
                                                 : QStringLiteral("Type : ") + kind);
    lblSize->setText(QStringLiteral("Size : ") + clip.Size.trimmed() + QStringLiteral(" (bytes)"));
    int picture = clip.URL.trimmed().isEmpty() ? 1 : 2;
    if (kind == ClipType::Bitmap) {
        picture = 0;
    } else if (kind == ClipType::DropFiles) {
        picture = 3;
    } else if (kind == ClipType::Metafile) {
        picture = 4;
    }
    imgtyp->setPixmap(kindPicture(picture));
    memo->setPlainText(LinesJoinedByLf(clip.Notes));

    chkHotKey->setChecked(false);
    chkHotKeyClick(); // also when it was clear already
    if (!clip.HotkeyChars.isEmpty()) {
        chkHotKey->setChecked(true);
        if (const auto selection = HotkeyCode::selectionOf(clip.HotkeyChars)) {
            cboSysKeys->setCurrentIndex(selection->modifierIndex);
            cboHotKey->setCurrentIndex(selection->keyIndex);
            cboSysKeysChange();
        }
        chkPaste->setEnabled(true);
        chkSendkeys->setEnabled(true);
        const QString action = clip.HotkeyAction.trimmed();
        chkPaste->setChecked(action == u"1");
        chkSendkeys->setChecked(action == u"2");
    }
    tc->setFocus();
}

void TfrmProperties::tcChange()
{
    const bool details = tc->currentIndex() == DetailsTab;
    FDetails->setVisible(details);
    memo->setVisible(!details);
}

void TfrmProperties::chkHotKeyClick()
{
    const bool checked = chkHotKey->isChecked();
    cboSysKeys->setEnabled(checked);
    cboHotKey->setEnabled(checked);
    if (checked) {
        cboSysKeys->setCurrentIndex(0);
        cboHotKey->setCurrentIndex(0);
        chkPaste->setEnabled(true);
        const QString kind = PropClipKind.trimmed();
        chkSendkeys->setEnabled(kind == ClipType::Text || kind == ClipType::Rtf);
    } else {
        cboSysKeys->setCurrentIndex(-1);
        cboHotKey->setCurrentIndex(-1);
        chkPaste->setChecked(false);
        chkSendkeys->setChecked(false);
        chkPaste->setEnabled(false);
        chkSendkeys->setEnabled(false);
    }
}

void TfrmProperties::cboSysKeysChange()
{
    const int index = cboSysKeys->currentIndex();
    if (index >= 6) {
        cboHotKey->setCurrentIndex(-1);
        cboHotKey->setEnabled(false);
    } else if (index >= 0) {
        cboHotKey->setEnabled(chkHotKey->isChecked());
    }
}

void TfrmProperties::chkPasteClick()
{
    if (chkPaste->isChecked()) {
        chkSendkeys->setChecked(false);
    }
}

void TfrmProperties::chkSendkeysClick()
{
    if (chkSendkeys->isChecked()) {
        chkPaste->setChecked(false);
    }
}

void TfrmProperties::btnOKClick()
{
    ClipPropertiesEdit edit;
    edit.Name = txtName->text();
    edit.Window = txtWindow->text();
    edit.URL = txtURL->text();
    edit.Notes = JoinLines(SplitLines(memo->toPlainText()));
    if (chkHotKey->isChecked()) {
        const std::optional<QString> code =
            HotkeyCode::fromSelection(cboSysKeys->currentIndex(), cboHotKey->currentIndex());
        if (!code) {
            // A modifier set needs its key: no code without one is stored.
            MessageBox::information(this, HotkeyTexts::NoKey);
            return;
        }
        edit.HotkeyChars = *code;
        edit.HotkeyAction = chkSendkeys->isChecked() ? 2 : chkPaste->isChecked() ? 1 : 0;
    }
    switch (FVault.clipProperties().save(PropClipID, edit)) {
    case ClipProperties::SaveResult::InUse:
        MessageBox::information(this, HotkeyTexts::InUse);
        return;
    case ClipProperties::SaveResult::Reserved:
        MessageBox::information(this, HotkeyTexts::Reserved);
        return;
    case ClipProperties::SaveResult::Taken:
        MessageBox::information(this, HotkeyTexts::Taken);
        return;
    case ClipProperties::SaveResult::Saved:
        break;
    }
    accept();
}

void TfrmProperties::btnCancelClick()
{
    reject();
}

void TfrmProperties::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
    if (!event->isAccepted()) {
        QDialog::keyPressEvent(event);
    }
}

bool TfrmProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress) {
                FormKeyDown(key);
            }
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        FormKeyUp(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmProperties::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        tc->setCurrentIndex(tc->currentIndex() == DetailsTab ? CommentsTab : DetailsTab);
        event->accept();
        return;
    }
    event->ignore();
}

void TfrmProperties::FormKeyUp(QKeyEvent* event)
{
    Q_UNUSED(event)
}
