#pragma once
// The start-up splash: a picture and a progress bar while the main window is built.

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(const QString& programFolder, QWidget* parent = nullptr);

    // Shows the splash and returns once it is on the screen (or after timeoutMs), so that it is seen
    // before the long start-up work holds the event loop.
    void showPainted(int timeoutMs = 1000);
    void setProgress(int position);
    int progressPosition() const;
    // The panel's caption: "Error loading splash image" when the picture is missing.
    QString panelCaption() const;

private:
    void FormCreate(const QString& programFolder);

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* FCaption;
    QProgressBar* progress;
};
