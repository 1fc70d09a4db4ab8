// The paste picker as the user meets it: from the picker hotkey pressed to the picker's window on
// screen, and from Enter in the picker to the paste keys sent, with 100,000 clips in the store;
// beside the same steps with ten clips (the floor). The picker is the real window on the real
// display; the hotkey, the other program and its keyboard are the fake desktop's. Run under a
// display: `. scripts/xsession`.

#include "BenchClips.h"
#include "ClipDatabase.h"
#include "ClipVault.h"
#include "FakePlatform.h"
#include "FakeViews.h"
#include "GlobalHotkeys.h"
#include "SettingsTable.h"
#include "TfrmCTRLV.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// When the picker came on screen and when Enter was pressed in it.
struct Moments
{
    QElapsedTimer clock;
    qint64 shown = -1;
    qint64 enter = -1;
};

// The real picker window; once it is on screen, Enter is pressed on its first entry.
class TimedPicker : public PastePickerForm
{
public:
    explicit TimedPicker(Moments& moments)
        : FMoments(moments)
    {}
    void setEntries(const QStringList& names) override { FForm.setEntries(names); }
    QSize frameSize() const override { return FForm.frameSize(); }
    void moveTo(const QPoint& topLeft) override { FForm.moveTo(topLeft); }
    QPoint pointerPosition() const override { return FForm.pointerPosition(); }
    QRect availableGeometry(const QPoint& at) const override { return FForm.availableGeometry(at); }
    bool isShown() const override { return FForm.isShown(); }
    void cancel() override { FForm.cancel(); }
    int showModal(const std::function<void(WindowHandle)>& shown) override
    {
        return FForm.showModal([this, shown](WindowHandle window) {
            FMoments.shown = FMoments.clock.nsecsElapsed();
            shown(window);
            QTimer::singleShot(0, &FForm, [this] {
                FMoments.enter = FMoments.clock.nsecsElapsed();
                QTest::keyClick(FForm.lstClips, Qt::Key_Return);
            });
        });
    }

private:
    Moments& FMoments;
    TfrmCTRLV FForm;
};

class TimedPrompts : public FakePrompts
{
public:
    std::unique_ptr<PastePickerForm> createPastePicker() override { return std::make_unique<TimedPicker>(FMoments); }
    Moments FMoments;
};

struct Session
{
    explicit Session(int clips)
    {
        fake.shell.FAppData = dir.path() + u'/';
        views.attach(vault);
        vault.start();
        SqliteConnection& sql = vault.database().FDb();
        sql.execute(QStringLiteral("BEGIN"));
        BenchClips::addClips(sql, 2, clips);
        sql.execute(QStringLiteral("COMMIT"));
        vault.settingsTable().set(QStringLiteral("PastePicker"), QStringLiteral("1"));
        vault.settingsTable().set(QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
        vault.hotkeys().RegisterPastePickerHotkey();
        editor = fake.windows.addWindow(QStringLiteral("notes.txt - Editor"), QStringLiteral("TextEditor"));
    }

    QTemporaryDir dir;
    FakePlatform fake;
    FakeViews views;
    TimedPrompts prompts;
    ClipVault vault{fake.platform, VaultViews{views.tree, views.list, views.viewer, views.status, prompts, views.frame,
                                              views.commands}};
    WindowHandle editor = 0;
};

Session& session(int clips)
{
    static Session floor(10);
    static Session full(100000);
    return clips == 10 ? floor : full;
}

// range(0): clips in the store; range(1): 0 hotkey to shown, 1 Enter to the paste keys sent.
void BM_PastePicker(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    const bool enter = state.range(1) == 1;
    for (auto _ : state) {
        s.fake.windows.setForeground(s.editor);
        s.fake.keyboard.FEvents.clear();
        Moments& m = s.prompts.FMoments;
        m = Moments{};
        m.clock.start();
        if (!s.fake.hotkeys.pressCombination(MOD_CONTROL | MOD_ALT, 'V')) {
            state.SkipWithError("no picker hotkey");
            break;
        }
        const qint64 sent = m.clock.nsecsElapsed();
        if (m.shown < 0 || m.enter < 0 || s.fake.keyboard.FEvents.size() != 4) {
            state.SkipWithError("the picker did not paste");
            break;
        }
        state.SetIterationTime(double(enter ? sent - m.enter : m.shown) / 1e9);
    }
    state.SetLabel(std::string(state.range(0) == 10 ? "10 clips (floor)" : "100,000 clips") +
                   (enter ? ", Enter to paste keys sent" : ", hotkey to picker shown"));
}

BENCHMARK(BM_PastePicker)
    ->Args({10, 0})
    ->Args({100000, 0})
    ->Args({10, 1})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "hotkeys_bench: no X display; start one with scripts/xsession\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
