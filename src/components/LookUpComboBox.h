#pragma once
// An editable combo box that completes typed text from its list: the first entry that begins with
// the text is proposed with its completed tail selected, so typing on replaces the proposal. Escape
// brings back the text the box had on getting the focus; a shortcut (Alt+Down) opens and closes the
// list. The owner fills the list.

#include <QComboBox>
#include <QKeyCombination>

// The base: an optional flat look and a slimmer drop button.
class TCustomComboBox97 : public QComboBox
{
    Q_OBJECT
public:
    explicit TCustomComboBox97(QWidget* parent = nullptr);

    bool Flat() const { return FFlat; }
    void setFlat(bool flat);
    bool SlimButton() const { return FSlimButton; }
    void setSlimButton(bool slim);
    // The drop button's width: the style's scroll bar width, 2 pixels less with the slim button.
    int buttonWidth() const;

    void hidePopup() override;

protected:
    // Called whenever the drop-down list closes.
    virtual void ListClosed() {}

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The box is highlighted while the mouse is inside it or it has the focus.
    bool highlighted() const;

private:
    void applyButtonWidth();

    bool FFlat = false;
    bool FSlimButton = false;
    bool FMouseInControl = false;
};

class TLookUpComboBox : public TCustomComboBox97
{
    Q_OBJECT
public:
    explicit TLookUpComboBox(QWidget* parent = nullptr);

    bool Complete() const { return FComplete; }
    void setComplete(bool on) { FComplete = on; }
    bool AlwaysComplete() const { return FAlwaysComplete; }
    void setAlwaysComplete(bool on) { FAlwaysComplete = on; }
    QKeyCombination ShortCut() const { return FShortCut; }
    void setShortCut(QKeyCombination shortCut) { FShortCut = shortCut; }
    // A sorted box keeps its entries in alphabetical order, without regard to case.
    bool Sorted() const { return FSorted; }
    void setSorted(bool sorted);
    // Replaces the list's entries; the text in the box stays.
    void setItems(const QStringList& items);

    void showPopup() override;

Q_SIGNALS:
    // OnChange: the user edited the text or picked an entry; the completion has run.
    void changed();
    // OnDropDown: the list is about to open.
    void droppedDown();

protected:
    // The box has the focus and hands keys and focus changes on to its edit field itself.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Keys in the open list.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Change();
    void DoEnter();
    void DoExit();
    // True when the key was consumed.
    bool KeyDown(const QKeyEvent& event);

private:
    bool FComplete = true;
    bool FAlwaysComplete = false;
    bool FSorted = false;
    QKeyCombination FShortCut{Qt::AltModifier, Qt::Key_Down};
    QString FTextAtEntry;
    bool FLastKeyCompletes = false;
    int FLastMatch = -1;
};
