#pragma once
// The preview's page-number dialog (TGoPageForm, "Go to Page Number").

#include <QDialog>

class QPushButton;
class QSpinBox;

class TGoPageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget* parent = nullptr);

    QSpinBox* PageNum = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
