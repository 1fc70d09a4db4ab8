#pragma once
// The comment prompt of a rule ("Snipvault Comments").

#include "ClipListView.h"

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

// The engine's comment prompt: a modal TfrmGetComments on top of everything.
class GetCommentsPrompt : public CommentPrompt
{
public:
    explicit GetCommentsPrompt(QWidget* owner)
        : FOwner(owner)
    {}
    bool askComments(QString& comments) override;

private:
    QWidget* FOwner;
};
