#pragma once
// The clip viewer (tc1): the Clip tab with the editor or the picture, the Comments tab and the Web
// Browser tab when there is a browser.

#include "ClipEditorView.h"
#include "ClipViewerView.h"

#include <QTabWidget>

struct AppSettings;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTextEdit;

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

    QTextEdit* EditView = nullptr;
    QScrollArea* ImageView = nullptr;
    QLabel* ImageViewer = nullptr;
    QPlainTextEdit* memoComments = nullptr;

private:
    void setWordWrap(bool on);
    void setImageScale(int tag);
};
