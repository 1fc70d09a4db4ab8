#pragma once
// "Find": searches the clips by their text, name, window, address or comments, in the category shown
// or in all of them, and lists the clips found in the main window's clip list.

#include <QDialog>

class ClipVault;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmFind : public QDialog
{
    Q_OBJECT
public:
    // owner: the main window, which the dialog opens beside.
    TfrmFind(ClipVault& vault, QWidget* owner);

    QLineEdit* txtFind() const { return FText; }
    // The Search group's index: 0 "Text ", 1 "Name ", 2 "Window", 3 "URL     ", 4 "Comments".
    int rgSrchIndex() const;
    void setRgSrchIndex(int index);
    // The Categories group's index: 0 "Current Category", 1 "All Categories".
    int rgCatIndex() const;
    void setRgCatIndex(int index);

    void FormShow();
    // Find Now: lists what was found and closes; with nothing found says so and stays open.
    void btnFindClick();
    void btnCancelClick();
    // Cancel, Esc and the close box; a search that runs stops with what it found so far.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClipVault& FVault;
    QWidget* FOwner;
    QGroupBox* GroupBox1;
    QLineEdit* FText;
    QGroupBox* rgSrch;
    QButtonGroup* FSrchButtons;
    QGroupBox* rgCat;
    QButtonGroup* FCatButtons;
    QPushButton* btnFind;
    QPushButton* btnCancel;
};
