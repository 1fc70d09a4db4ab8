#pragma once
// "Category Edit": asks for a category's name (New Category, Rename Category, the rule editor).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCategoryName : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxNameLength = 38;

    explicit TfrmCategoryName(QWidget* owner);

    // Shows the dialog modally with startText in the name box; the accepted name, or "" when cancelled.
    static QString Execute(QWidget* owner, const QString& startText);

    QLineEdit* txtCategoryName() const { return FName; }
    // The accepted name; "" after Cancel, Esc, the close box or OK with an empty box.
    const QString& newCatName() const { return FNewCatName; }

    void FormShow();
    void btnOKClick();
    void Button1Click();
    // Cancel, Esc and the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* FOwner;
    QLabel* FLabel;
    QLineEdit* FName;
    QPushButton* FOk;
    QPushButton* FCancel;
    QString FNewCatName;
};
