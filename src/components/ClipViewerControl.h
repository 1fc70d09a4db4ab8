#pragma once
// The clip viewer (tc1): the Clip tab with the editor or the picture, the Comments tab and the Web
// Browser tab when there is a browser.

#include "ClipEditorView.h"
#include "ClipViewerView.h"

#include <QTabWidget>

struct AppSettings;
class ClipTextEdit;
class EditToolBar;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;

class ClipViewerControl : public QTabWidget, public ClipViewerView, public ClipEditorView
{
    Q_OBJECT
public:
    explicit ClipViewerControl(QWidget* parent = nullptr);

    ClipEditorView& editor() override { return *this; }
    QTextDocument& editorDocument() override;
    QTextCursor editorCursor() const override;
    void setEditorCursor(const QTextCursor& cursor) override;
    bool imageViewShown() const override;
    bool editorVisible() const override;
    void showEditor() override;
    void applyWordWrap(bool on) override { setWordWrap(on); }
    void setHandCursor(bool on) override;

    bool CreateWebBrowser() override;
    bool webTabShown() const override { return false; }
    QString browserLocation() const override { return {}; }
    void setEditorsReadOnly(bool readOnly) override;

    void applySettings(const AppSettings& settings);
    // Re-fits the shown picture and repaints the editor.
    void RePosition();

    ClipTextEdit* EditView = nullptr;
    EditToolBar* EditBar = nullptr;
    // The popup menu of the editor and the picture, with the editor's items.
    QMenu* ViewerPop = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Format1 = nullptr;
    QMenu* ConvertCase1 = nullptr;
    QAction* UpperCase2 = nullptr;
    QAction* LowerCase2 = nullptr;
    QAction* MixedCase2 = nullptr;
    QAction* ToggleCase1 = nullptr;
    QAction* mnuWordWrap = nullptr;
    QScrollArea* ImageView = nullptr;
    QLabel* ImageViewer = nullptr;
    QPlainTextEdit* memoComments = nullptr;

private:
    void buildViewerPop();
    void setWordWrap(bool on);
    void setImageScale(int tag);
};
