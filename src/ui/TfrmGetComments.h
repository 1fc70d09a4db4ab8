#pragma once
// The comment prompt of a rule ("Snipvault Comments").

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmGetComments : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetComments(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnOK = nullptr;

    // The memo's text, every line followed by CR LF.
    QString comments() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    void FormShow();
};
