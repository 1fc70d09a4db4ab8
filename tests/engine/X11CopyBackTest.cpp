// A text clip copied back onto the real CLIPBOARD selection and pasted by another program (xclip).

#include "ClipPicture.h"
#include "CopyBackFixture.h"
#include "FakePlatform.h"
#include "HugeFrameMetafile.h"
#include "SendKeys.h"
#include "X11Platform.h"
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

TEST(X11CopyBackTest, ATextClipReachesOtherProgramsAsRichAndPlainText)
{
    X11Platform x11(QCoreApplication::applicationDirPath(), {});
    FakePlatform fake;
    ClipStore store;
    TSendKeys keys(fake.keyboard, [] {});
    RichEditBuffer edit;
    ClipPicture image;
    RecordingView view;
    bool ignore = false;
    CopyBack copy(store.FDatabase, x11.platform().clipboard, fake.windows, keys, edit, image, view, ignore);

    const QString text = QStringLiteral(u"Gr\u00fc\u00dfe aus Z\u00fcrich");
    ASSERT_TRUE(copy.CopyClipToClipboard(store.addClip(QStringLiteral("Text"), ClipStore::rtfOf(text))));
    EXPECT_TRUE(ignore);

    const QByteArray rtf = xclipRead(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).constData();
    RichEditBuffer pasted;
    pasted.LoadFromStream(rtf);
    EXPECT_EQ(pasted.Text(), text);
    EXPECT_EQ(QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))), text);
    EXPECT_TRUE(QString::fromUtf8(xclipRead(QStringLiteral("text/html"))).contains(QStringLiteral(u"Z\u00fcrich")));
}

TEST(X11CopyBackTest, AMetafileWhoseHeaderClaimsAHugeFrameReachesOtherProgramsAsABoundedPicture)
{
    X11Platform x11(QCoreApplication::applicationDirPath(), {});
    FakePlatform fake;
    ClipStore store;
    TSendKeys keys(fake.keyboard, [] {});
    RichEditBuffer edit;
    ClipPicture image;
    RecordingView view;
    bool ignore = false;
    CopyBack copy(store.FDatabase, x11.platform().clipboard, fake.windows, keys, edit, image, view, ignore);

    const QByteArray emf = hugeFrameMetafile();
    ASSERT_TRUE(copy.CopyClipToClipboard(store.addClip(QStringLiteral("Metafile"), emf)));
    EXPECT_EQ(xclipRead(QStringLiteral("image/emf")), emf);
    for (int paste = 0; paste < 2; ++paste) {
        const QImage picture = QImage::fromData(xclipRead(QStringLiteral("image/png")), "PNG");
        EXPECT_EQ(picture.size(), QSize(2048, 2048)) << "paste " << paste;
    }
}
