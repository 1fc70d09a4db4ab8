#pragma once
// A box that takes one key combination, kept as the shortcut text the settings store ("Ctrl+V").

#include <QKeySequenceEdit>

class THotKey : public QKeySequenceEdit
{
    Q_OBJECT
public:
    explicit THotKey(QWidget* parent = nullptr);

    // Empty when the box holds no key.
    QString shortcutText() const;
    // Text that names no key empties the box.
    void setShortcutText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
