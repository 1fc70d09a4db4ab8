#pragma once
// The clip viewer (tc1): the Clip tab with the editor or the picture, the Comments tab and the Web
// Browser tab when there is a browser.

#include "ClipViewerView.h"

#include <QTabWidget>

struct AppSettings;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTextEdit;

class ClipViewerControl : public QTabWidget, public ClipViewerView
{
    Q_OBJECT
public:
    explicit ClipViewerControl(QWidget* parent = nullptr);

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
