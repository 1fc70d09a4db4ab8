#include "AppSettings.h"
#include "ClipDatabase.h"
#include "DataFolder.h"
#include "FakeDataProtection.h"
#include "FakeRegistry.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RecordingView : SettingsView
{
    void applySettingsFonts(const AppSettings& s) override
    {
        fonts = s.FCatFont + u' ' + QString::number(s.FSizeCatFont);
    }
    void setLinkColor(int c) override { linkColor = c; }
    void setShowLinks(bool s) override { showLinks = s; }
    void setAutoExpand(bool on) override { autoExpand = on; }
    void setGlimoPasteChecked(bool on) override { glimo = on; }
    void setCaptureOnChecked(bool on) override { captureOn = on; }
    void setWordWrap(bool on) override { wordWrap = on; }
    void registerPastePickerHotkey() override { ++pastePicker; }
    void setImageScale(int t) override { imageScale = t; }
    void setLiveSpelling(bool on) override { liveSpelling = on; }

    QString fonts;
    int linkColor = 0;
    bool showLinks = false, autoExpand = true, glimo = true, captureOn = false, wordWrap = false, liveSpelling = false;
    int pastePicker = 0;
    int imageScale = -1;
};

class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest()
        : db(dir.path())
    {
        db.createSchema();
    }
    AppSettings load(bool browser = false) { return Settings::LoadSettings(db, registry, protection, browser, view); }
    QStringList storedNames()
    {
        QStringList names;
        SqliteStatement s = db.FDb().prepare(QStringLiteral("SELECT NAME FROM SETTINGS ORDER BY ROWID"));
        while (s.step() == StepResult::Row) {
            names << s.columnText(0);
        }
        return names;
    }

    QTemporaryDir dir;
    ClipDatabase db;
    FakeRegistry registry;
    FakeDataProtection protection;
    RecordingView view;
};

} // namespace

TEST_F(SettingsTest, ANewDatabaseGetsExactlyTheWrittenBackDefaults)
{
    const AppSettings s = load();
    EXPECT_EQ(storedNames(),
              QStringList({"NumClips", "NumBaks", "DblClick", "CommentSize", "DefSize", "SizeClipListFont",
                           "SizeCatFont", "StartMin", "WinStart", "CloseButton", "CommentFont", "DefFont",
                           "ClipListFont", "CatFont", "URLLaunch", "URLColor", "GlimoPaste", "CaptureOff"}));
    EXPECT_EQ(db.GetSetting(QStringLiteral("GlimoPaste")), QStringLiteral("0"));
    EXPECT_EQ(db.GetSetting(QStringLiteral("URLColor")), QStringLiteral("16711680"));
    EXPECT_EQ(s.FTextSize, 20480);
    EXPECT_EQ(s.FImageSize, 512000);
    EXPECT_EQ(s.FStartCount, 1);
    EXPECT_EQ(s.FIgnoreHDROPS, QStringLiteral("0"));
    EXPECT_EQ(view.fonts, QStringLiteral("Arial 8"));
    EXPECT_EQ(view.linkColor, 16711680);
    EXPECT_TRUE(view.showLinks);
    EXPECT_FALSE(view.autoExpand);
    EXPECT_FALSE(view.glimo);
    EXPECT_TRUE(view.captureOn);
    EXPECT_TRUE(view.wordWrap) << "a missing WordWrap means on";
    EXPECT_TRUE(view.liveSpelling) << "an empty livespelling means on";
    EXPECT_EQ(view.imageScale, 0);
    EXPECT_EQ(view.pastePicker, 1);

    const int rows = storedNames().size();
    load();
    EXPECT_EQ(storedNames().size(), rows) << "a second load adds nothing";
}

TEST_F(SettingsTest, SwitchValuesAreNormalisedAsEachKeyReadsThem)
{
    struct Case
    {
        const char* key;
        const char* value;
    };
    for (const Case& c :
         {Case{"GlimoPaste", "yes"}, Case{"CaptureOff", "1"}, Case{"WordWrap", "0"}, Case{"livespelling", "-1"},
          Case{"AutoExpand", "True"}, Case{"DisableURLs", "1"}, Case{"ImageScale", "2"}, Case{"IgnoreHDROPS", "yes"}}) {
        db.SetSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    }
    const AppSettings s = load();
    EXPECT_FALSE(s.FGlimoPaste);
    EXPECT_EQ(db.GetSetting(QStringLiteral("GlimoPaste")), QStringLiteral("0")) << "\"yes\" is rewritten";
    EXPECT_TRUE(s.FCaptureOff);
    EXPECT_FALSE(view.captureOn);
    EXPECT_FALSE(view.wordWrap);
    EXPECT_TRUE(view.liveSpelling);
    EXPECT_TRUE(view.autoExpand);
    EXPECT_FALSE(view.showLinks);
    EXPECT_EQ(view.imageScale, 2);
    EXPECT_EQ(s.FIgnoreHDROPS, QStringLiteral("0"));

    db.SetSetting(QStringLiteral("livespelling"), QStringLiteral("0"));
    load();
    EXPECT_FALSE(view.liveSpelling);
}

TEST_F(SettingsTest, WithoutABrowserTheStoredLaunchChoiceStaysButTheCacheIsZero)
{
    db.SetSetting(QStringLiteral("URLLaunch"), QStringLiteral("1"));
    EXPECT_EQ(load(false).FURLLaunch, 0);
    EXPECT_EQ(db.GetSetting(QStringLiteral("URLLaunch")), QStringLiteral("1"));
    EXPECT_EQ(load(true).FURLLaunch, 1);
}

TEST_F(SettingsTest, ANumberThatDoesNotParseTakesItsDefaultAndLoadingGoesOn)
{
    db.SetSetting(QStringLiteral("NumClips"), QStringLiteral("ten"));
    db.SetSetting(QStringLiteral("TextSize"), QStringLiteral("99999999999"));
    db.SetSetting(QStringLiteral("&H001E"), QStringLiteral("41"));
    db.SetSetting(QStringLiteral("CaptureOff"), QStringLiteral("1"));
    const AppSettings s = load();
    EXPECT_EQ(s.FNumClips, 10);
    EXPECT_EQ(s.FTextSize, 20480);
    EXPECT_EQ(s.FStartCount, 42);
    EXPECT_TRUE(s.FCaptureOff) << "keys after the bad one are still loaded";
}

TEST_F(SettingsTest, TheSmtpPasswordIsUnprotectedOrTakenAsAnOldClearValue)
{
    db.SetSetting(QStringLiteral("smtppass"), Settings::protectPassword(protection, QStringLiteral("s3cret")));
    EXPECT_NE(db.GetSetting(QStringLiteral("smtppass")), QStringLiteral("s3cret"));
    EXPECT_EQ(load().FSmtpPass, QStringLiteral("s3cret"));

    for (const char* clear : {"plain pass!", "abcd", "caf\u00e9"}) {
        db.SetSetting(QStringLiteral("smtppass"), QString::fromUtf8(clear));
        EXPECT_EQ(load().FSmtpPass, QString::fromUtf8(clear));
    }
}

TEST_F(SettingsTest, TheSplashSwitchComesFromTheRegistry)
{
    DataFolder::WriteRegistrySetting(registry, QStringLiteral("SplashScreen4"), QStringLiteral("N"));
    EXPECT_EQ(load().FSplashScreen4, QStringLiteral("N"));
}
