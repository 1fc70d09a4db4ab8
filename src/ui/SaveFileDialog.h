#pragma once
// The save dialog (sd1): asks before overwriting a file; a test hook answers the next one.

#include <QString>
#include <optional>

class QWidget;

class SaveFileDialog
{
public:
    // The chosen file, or the empty text when the dialog was cancelled. filter is in Qt's form.
    static QString getSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);

    // Tests: the next dialog is answered at once with this name (empty: cancelled); its filter is kept.
    static void setNextFileName(const QString& fileName);
    static QString lastFilter();
};
