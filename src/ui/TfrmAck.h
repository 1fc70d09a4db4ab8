#pragma once
// The credits box ("Acknowledgements"), opened from the about box.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAck : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAck(QWidget* owner);

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* FOwner;
    QLabel* FCredits;
    QPushButton* Button1;
};
