#pragma once
// "Advanced String Replacement": a rule's search and replacement texts as a list of pairs.

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmSrchRepAdv : public QDialog
{
    Q_OBJECT
public:
    using Pair = std::pair<QString, QString>;

    // owner: the rule editor the dialog places itself on.
    explicit TfrmSrchRepAdv(QWidget* owner);

    // The pairs of the editor's two boxes: each search entry ended by CR with the replacement entry
    // at the same position (text after the last CR is not an entry); without a CR in the search box,
    // one pair of the two whole texts.
    static std::vector<Pair> pairsFromBoxes(const QString& search, const QString& replace);
    void loadPairs(const QString& search, const QString& replace);
    std::vector<Pair> pairs() const;
    // What Save gives the editor's boxes: every entry followed by CR.
    QString searchText() const;
    QString replaceText() const;

    QTreeWidget* pairList() const { return lstSrchRep; }

    void FormShow();
    void btnEditClick();
    void btnAddClick();
    void btnDelClick();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addPair(const Pair& pair);

    QWidget* FOwner;
    QLineEdit* txtSearch;
    QLineEdit* txtReplace;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnEdit;
    QTreeWidget* lstSrchRep;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    int EditIndex = -1;
};
