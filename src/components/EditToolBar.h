#pragma once
// EditBar, the editor's tool bar: save, print, undo, the clipboard, font name and size, bold, italic,
// underline, alignment, bullets, Clip Font and Full Pane View. Its controls follow the editor's
// selection; its own handlers do nothing while they are being refreshed.

#include <QToolBar>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QTextCharFormat;
class QTextEdit;
class TUpDown;

class EditToolBar : public QToolBar
{
    Q_OBJECT
public:
    EditToolBar(QTextEdit& editor, QWidget* parent = nullptr);

    // FillFontList: the screen's font families, sorted.
    void FillFontList();
    // The editor takes the focus after a font change except while this says the program starts.
    void setStartingCheck(std::function<bool()> starting) { FStarting = std::move(starting); }

    // Refreshes the controls from the selection, then the clipboard buttons.
    void EditViewSelectionChange();
    void UpdateClipboardButtons();

    void UndoButtonClick();
    void CutButtonClick();
    void CopyButtonClick();
    void PasteButtonClick();
    void FontNameChange();
    void FontSizeChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void LeftAlignClick();
    void CentreAlignClick();
    void RightAlignClick();
    void BulletsButtonClick();

    QAction* tbEVSave = nullptr;
    QAction* tbEVPrint = nullptr;
    QAction* UndoButton = nullptr;
    QAction* CutButton = nullptr;
    QAction* CopyButton = nullptr;
    QAction* PasteButton = nullptr;
    QComboBox* FontName = nullptr;
    QLineEdit* FontSize = nullptr;
    TUpDown* UpDown1 = nullptr;
    QAction* BoldButton = nullptr;
    QAction* ItalicButton = nullptr;
    QAction* UnderlineButton = nullptr;
    QAction* LeftAlign = nullptr;
    QAction* CentreAlign = nullptr;
    QAction* RightAlign = nullptr;
    QAction* BulletsButton = nullptr;
    QAction* tbEVFont = nullptr;
    QAction* tbEVFullScr = nullptr;

Q_SIGNALS:
    void tbEVSaveClicked();
    void tbEVFontClicked();
    void tbEVFullScrClicked();
    // Copy and Cut of the editor are possible or not (the Edit menu follows while the editor is active).
    void clipboardStateChanged(bool hasSelection);

private:
    QAction* button(const char* name,
                    const char* hint,
                    const char* icon,
                    const QString& text,
                    bool checkable = false,
                    const char* alternativeIcon = "");
    void mergeFormat(const QTextCharFormat& format);
    void focusEditor();

    QTextEdit& FEditor;
    QActionGroup* FAlignment = nullptr;
    bool FUpdatingEditBar = false;
    std::function<bool()> FStarting;
};
