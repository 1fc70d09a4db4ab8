#pragma once
// The viewer's picture control (ImageViewer): the picture drawn into the whole control.

#include <QImage>
#include <QWidget>

class ClipPictureView : public QWidget
{
    Q_OBJECT
public:
    explicit ClipPictureView(QWidget* parent = nullptr)
        : QWidget(parent)
    {}

    void setImage(QImage image)
    {
        FImage = std::move(image);
        FScaled = QImage();
        update();
    }
    const QImage& image() const { return FImage; }
    QSize pictureSize() const { return FImage.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FImage;
    // The picture at the control's size, made once per size.
    QImage FScaled;
};
