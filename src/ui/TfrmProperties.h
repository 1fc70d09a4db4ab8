#pragma once
// The clip properties dialog ("Properties"): a clip's details, its name, source window, address
// and comments, and its own global hotkey with what the hotkey does.

#include <QDialog>

class ClipVault;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QWidget;

class TfrmProperties : public QDialog
{
    Q_OBJECT
public:
    // PropClipID: the clip shown, by its ROWID.
    TfrmProperties(ClipVault& vault, qint64 PropClipID, QWidget* owner = nullptr);
    ~TfrmProperties() override;

    QTabBar* tc = nullptr;
    QLabel* imgtyp = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblWin = nullptr;
    QLineEdit* txtWindow = nullptr;
    QLabel* lblURL = nullptr;
    QLineEdit* txtURL = nullptr;
    QGroupBox* grpHot = nullptr;
    QCheckBox* chkHotKey = nullptr;
    QComboBox* cboSysKeys = nullptr;
    QLabel* lblHotKeySep = nullptr;
    QComboBox* cboHotKey = nullptr;
    QCheckBox* chkPaste = nullptr;
    QCheckBox* chkSendkeys = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    const qint64 PropClipID;
    // The shown clip's kind as stored, for the hotkey check box.
    QString PropClipKind;

    void FormShow();
    void tcChange();
    void btnOKClick();
    void btnCancelClick();
    void cboSysKeysChange();
    void chkHotKeyClick();
    void chkPasteClick();
    void chkSendkeysClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormKeyDown(QKeyEvent* event);
    void FormKeyUp(QKeyEvent* event);
    QWidget* buildDetails();

    ClipVault& FVault;
    QWidget* FDetails = nullptr;
};
