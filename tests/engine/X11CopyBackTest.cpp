// A text clip copied back onto the real CLIPBOARD selection and pasted by another program (xclip).

#include "CopyBack.h"
#include "CopyBackFixture.h"
#include "FakePlatform.h"
#include "FakeViews.h"
#include "X11Platform.h"
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(X11CopyBackTest, ATextClipReachesOtherProgramsAsRichAndPlainText)
{
    X11Platform x11(QCoreApplication::applicationDirPath(), {});
    FakePlatform fake;
    QTemporaryDir dir;
    fake.shell.FAppData = dir.path() + u'/';
    // The real clipboard, everything else fake.
    Platform platform{fake.registry, fake.singleInstance, fake.shell,   fake.dataProtection, x11.platform().clipboard,
                      fake.windows,  fake.keyboard,       fake.hotkeys, fake.ddeClient,      fake.sound};
    FakeViews views;
    ClipVault vault(platform, views.views());
    vault.open();
    StoredClips store([&]() -> ClipDatabase& { return vault.database(); });

    const QString text = QStringLiteral(u"Gr\u00fc\u00dfe aus Z\u00fcrich");
    ASSERT_TRUE(vault.copyBack().CopyClipToClipboard(store.addClip(QStringLiteral("Text"), StoredClips::rtfOf(text))));
    EXPECT_TRUE(vault.flags().IgnoreClipChange);

    const QByteArray rtf = xclipRead(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).constData();
    RichEditBuffer pasted;
    pasted.LoadFromStream(rtf);
    EXPECT_EQ(pasted.Text(), text);
    EXPECT_EQ(QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))), text);
    EXPECT_TRUE(QString::fromUtf8(xclipRead(QStringLiteral("text/html"))).contains(QStringLiteral(u"Z\u00fcrich")));
}
