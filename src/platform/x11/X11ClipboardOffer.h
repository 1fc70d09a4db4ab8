#pragma once
// What the program holds on the CLIPBOARD selection for other programs: the types it was given,
// and a picture that is made only when a program asks for an image type, then kept with each
// encoding made of it, so one render and one encoding serve every paste.

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <optional>

class X11ClipboardOffer : public QMimeData
{
public:
    // The image types the picture is offered as.
    static const QStringList& imageTypes();

    void setPicture(std::function<QImage()> render) { FRender = std::move(render); }

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override;

private:
    const QImage& picture() const;

    std::function<QImage()> FRender;
    mutable std::optional<QImage> FPicture;
    mutable QHash<QString, QByteArray> FEncoded;
};
