#pragma once
// A colour list with the sixteen basic colours and "Custom..." for any other, holding the colour as
// the program stores it: a decimal value with red in the low byte and blue in the high byte.

#include <QComboBox>

class ColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);

    int colorValue() const;
    // A colour outside the list is added as a custom entry.
    void setColorValue(int value);

    static QColor colorFromValue(int value);
    static int valueFromColor(const QColor& color);

private:
    void itemActivated(int index);
    int indexOfValue(int value) const;
    void showColor(int value);

    int FValue = 0;
};
