#pragma once
// "Edit Rule": one rule's name, its one or two conditions and its actions, stored as a RULES row.

#include <QDialog>
#include <memory>

class ClipVault;
class ImageList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class etCategories;

class TfrmNewRule : public QDialog
{
    Q_OBJECT
public:
    // ruleName empty: a new rule. editedRule, when given, receives the saved name. placeOn: the window
    // the dialog centres on (the main window).
    TfrmNewRule(
        ClipVault& vault, const QString& ruleName, QString* editedRule, QWidget* placeOn, QWidget* parent = nullptr);
    ~TfrmNewRule() override;

    // The name the rule is stored under: empty until a new rule's row exists.
    const QString& ruleName() const { return FRuleName; }

    void FormShow();
    void EnableSecondCondition();
    void btnSaveClick();
    void btnNewCatClick();
    void SpeedButton1Click();

private:
    void buildControls();
    void CopyCategoryTree();
    void loadRule();
    void cboFieldChange(QComboBox* field, QComboBox* op, QLineEdit* value);
    void chkIgnoreClick(bool checked);
    void chkTransferClick(bool checked);
    void chkPromptClick(bool checked);
    void chkAndClick(bool checked);
    void chkOrClick(bool checked);
    void setTransferMode(bool transfer);
    // Shows the check's message, focuses the control and keeps the editor open.
    void refuse(const QString& message, QWidget* focus);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClipVault& FVault;
    QString FRuleName;
    QString* FEditedRule;
    QWidget* FPlaceOn;
    bool FShown = false;
    std::unique_ptr<ImageList> FImages;

    QLineEdit* txtName = nullptr;
    QComboBox* cboField = nullptr;
    QComboBox* cboOp = nullptr;
    QLineEdit* txtValue = nullptr;
    QCheckBox* chkAnd = nullptr;
    QCheckBox* chkOr = nullptr;
    QComboBox* cboField2 = nullptr;
    QComboBox* cboOp2 = nullptr;
    QLineEdit* txtValue2 = nullptr;
    QCheckBox* chkIgnore = nullptr;
    QCheckBox* chkTransfer = nullptr;
    etCategories* FTree = nullptr;
    QPushButton* btnNewCat = nullptr;
    QCheckBox* chkPrompt = nullptr;
    QCheckBox* chkRep = nullptr;
    QLineEdit* txtRepSrc = nullptr;
    QLabel* lblWith = nullptr;
    QLineEdit* txtRepNew = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox* chkPasteWindow = nullptr;
    QLineEdit* txtPasteWindow = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
};
