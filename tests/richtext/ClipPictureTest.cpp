#include "ClipPicture.h"

#include "DocumentDescription.h"
#include "HugeFrameMetafile.h"
#include "RichTextResources.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

int paintedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(EnhMetafile, LibreOfficeDrawingHasItsSizeAndDraws)
{
    const QByteArray bytes = fixture(QStringLiteral("emf/lo_drawing.emf"));
    ASSERT_TRUE(EnhMetafile::hasHeader(bytes));
    const ClipPicture picture = ClipPicture::fromMetafile(bytes);
    ASSERT_EQ(picture.kind(), ClipPicture::Kind::Metafile);
    EXPECT_TRUE(picture.metafile().isValid());
    // Its frame is 37.79 mm by 17.79 mm: 143 by 67 pixels at 96 dots an inch.
    EXPECT_EQ(picture.Width(), 143);
    EXPECT_EQ(picture.Height(), 67);
    EXPECT_EQ(picture.Name(), QStringLiteral("Image %1 x %2").arg(picture.Width()).arg(picture.Height()));
    EXPECT_EQ(picture.SaveToStream(), bytes);

    const QImage image = picture.toImage();
    ASSERT_EQ(image.size(), QSize(picture.Width(), picture.Height()));
    EXPECT_GT(paintedPixels(image), image.width() * image.height() / 2);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.blue(), 80) << "the yellow circle in the middle";

    const QByteArray bmp = picture.SaveAsBitmap();
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_TRUE(picture.canDraw());
}

TEST(EnhMetafile, HugeFrameIsDrawnNoLargerThanShownOrTheCap)
{
    const ClipPicture picture = ClipPicture::fromMetafile(hugeFrameMetafile());
    ASSERT_EQ(picture.Width(), 32767) << "the size it claims stays its name";
    EXPECT_TRUE(picture.canDraw());
    struct Case
    {
        QSize bound, drawn;
    };
    const Case cases[] = {
        {{}, {EnhMetafile::MaxRenderSide, EnhMetafile::MaxRenderSide}},
        {{300, 200}, {200, 200}},
        {{5000, 4000}, {EnhMetafile::MaxRenderSide, EnhMetafile::MaxRenderSide}},
    };
    for (const Case& c : cases) {
        const QImage image = picture.toImage(c.bound);
        EXPECT_EQ(image.size(), c.drawn) << c.bound.width();
        EXPECT_GT(paintedPixels(image), 0) << "the rectangle is drawn";
    }
    ClipPicture bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFromStream(picture.SaveAsBitmap()));
    EXPECT_EQ(bitmap.bitmap().size(), QSize(EnhMetafile::MaxRenderSide, EnhMetafile::MaxRenderSide));
}

TEST(EnhMetafile, DamagedMetafileIsKeptAndDrawsNothing)
{
    QByteArray truncated = fixture(QStringLiteral("emf/lo_drawing.emf")).left(200);
    QByteArray badRecord = fixture(QStringLiteral("emf/lo_drawing.emf"));
    const quint32 headerSize = qFromLittleEndian<quint32>(badRecord.constData() + 4);
    qToLittleEndian<quint32>(0xFFFFFFF0u, badRecord.data() + headerSize + 4); // the record after the header
    for (const QByteArray& bytes : {QByteArray("not a metafile"), QByteArray(), truncated, badRecord}) {
        const ClipPicture picture = ClipPicture::fromMetafile(bytes);
        EXPECT_EQ(picture.kind(), ClipPicture::Kind::Metafile);
        EXPECT_EQ(picture.SaveToStream(), bytes);
        EXPECT_FALSE(picture.metafile().isValid());
        EXPECT_FALSE(picture.canDraw());
        const QImage image = picture.toImage();
        EXPECT_EQ(paintedPixels(image), 0);
        QImage target(10, 10, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        picture.draw(painter, QRectF(0, 0, 10, 10));
        painter.end();
        EXPECT_EQ(paintedPixels(target), 0);
    }
    EXPECT_EQ(ClipPicture::fromMetafile("not a metafile").Name(), QStringLiteral("Image 0 x 0"));
}

TEST(ClipPicture, BitmapFileImageRoundTrip)
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            image.setPixelColor(x, y, QColor(x * 50, y * 100, 255 - x * 40));
        }
    }
    const ClipPicture picture = ClipPicture::fromBitmap(image);
    EXPECT_EQ(picture.Name(), QStringLiteral("Image 5 x 3"));
    const QByteArray bmp = picture.SaveToStream();
    ASSERT_GE(bmp.size(), 54);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size())) << "file header size";
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 14), 40u) << "info header";

    ClipPicture back;
    ASSERT_TRUE(back.LoadBitmapFromStream(bmp));
    ASSERT_EQ(back.bitmap().size(), image.size());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(back.bitmap().pixelColor(x, y), image.pixelColor(x, y));
        }
    }
    EXPECT_FALSE(back.LoadBitmapFromStream(QByteArray("BMgarbage")));
    EXPECT_TRUE(back.isEmpty());
}

TEST(EnhMetafile, MetafileInRtfIsShownAndWrittenBack)
{
    const QByteArray emf = fixture(QStringLiteral("emf/lo_drawing.emf"));
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}} before {\\pict\\emfblip\\picw4000\\pich2000 " + emf.toHex() + "} after}";
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    QTextImageFormat image;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat()) {
            image = it.fragment().charFormat().toImageFormat();
        }
    }
    ASSERT_TRUE(image.isValid());
    const EnhMetafile metafile(emf);
    EXPECT_EQ(qRound(image.width()), metafile.width());
    EXPECT_EQ(qRound(image.height()), metafile.height());
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    EXPECT_GT(paintedPixels(shown), 0);

    const QByteArray written = RtfWriter::write(doc);
    EXPECT_TRUE(written.contains("\\emfblip"));
    QTextDocument back;
    RtfReader::read(written, back);
    EXPECT_EQ(describeDocument(back).toStdString(), describeDocument(doc).toStdString());
}

// A few hundred bytes can claim a picture of 32767 x 32767 pixels: a document's metafiles are
// rendered within a budget, and every picture is still there at its size with its bytes.
TEST(EnhMetafile, MetafilesInRtfShareOneRenderBudget)
{
    QByteArray emf = fixture(QStringLiteral("emf/lo_drawing.emf"));
    ASSERT_GT(emf.size(), 40);
    qToLittleEndian<qint32>(0, emf.data() + 24); // the frame, 0.01 mm: far more than 32767 pixels
    qToLittleEndian<qint32>(0, emf.data() + 28);
    qToLittleEndian<qint32>(900000, emf.data() + 32);
    qToLittleEndian<qint32>(900000, emf.data() + 36);
    QByteArray rtf = "{\\rtf1 ";
    const int count = 12;
    for (int i = 0; i < count; ++i) {
        rtf += "{\\pict\\emfblip " + emf.toHex() + "}";
    }
    rtf += "}";
    QTextDocument doc;
    RtfReader::read(rtf, doc);

    std::vector<QSize> renders;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(qRound(image.width()), 32767);
        EXPECT_EQ(doc.resource(RichTextResources::MetafileResource, RichTextResources::metafileName(image.name())),
                  emf);
        renders.push_back(doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>().size());
    }
    ASSERT_EQ(renders.size(), size_t(count));
    EXPECT_EQ(renders.front(), QSize(2048, 2048)) << "the first ones at the largest size";
    qint64 pixels = 0;
    for (const QSize& size : renders) {
        pixels += qint64(size.width()) * size.height();
    }
    EXPECT_LE(pixels, 4 * 2048 * 2048 + count * 48 * 48);
    EXPECT_EQ(renders.back(), QSize(48, 48)) << "the rest small, not empty";
}
