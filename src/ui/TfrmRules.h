#pragma once
// "Rules / Filters": the rule names in the order the rules run, with New, Edit, Delete, Up and Down.

#include <QDialog>

class ClipVault;
class QListWidget;
class QPushButton;
class QToolButton;

class TfrmRules : public QDialog
{
    Q_OBJECT
public:
    // owner: the main window the dialog and its rule editor centre on.
    TfrmRules(ClipVault& vault, QWidget* owner);

    QListWidget* rules() const { return lstRules; }

    void FormShow();
    void btnNewClick();
    void Button2Click(); // Edit
    void Button3Click(); // Delete
    void btnUpClick();
    void btnDownClick();
    // Whatever closes the dialog writes the order to "RuleSeq".
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selectedRow() const;
    void moveSelected(int by);

    ClipVault& FVault;
    QWidget* FOwner;
    QString FEditedRule;
    bool FClosed = false;

    QListWidget* lstRules;
    QPushButton* btnNew;
    QPushButton* Button2;
    QPushButton* Button3;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QPushButton* btnOK;
};
