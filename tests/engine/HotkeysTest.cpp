// The system-wide hotkeys on the fake desktop: the clips' own hotkeys and their three actions,
// Alt+Up/Alt+Down, refusals, and the registration following the clips that go.

#include "HotkeysFixture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTree.h"
#include "engine/hotkeys/HotkeyCode.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipProperties.h"
#include "engine/store/ClipStore.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(HotkeyCodeTest, TheListsSelectionWritesTheCodeThatShowsIt)
{
    EXPECT_EQ(HotkeyCode::modifierItems().size(), 18);
    EXPECT_EQ(HotkeyCode::keyItems().size(), 36);
    // Every selection the dialog can make: written, read back to the same selection, displayed.
    for (int m = 0; m < 18; ++m) {
        for (int k = -1; k < 36; ++k) {
            const std::optional<QString> code = HotkeyCode::fromSelection(m, k);
            if (m < 6 && k < 0) {
                EXPECT_FALSE(code) << "a modifier set without a key writes no code: " << m;
                continue;
            }
            ASSERT_TRUE(code);
            const auto selection = HotkeyCode::selectionOf(*code);
            ASSERT_TRUE(selection) << code->toStdString();
            EXPECT_EQ(selection->modifierIndex, m);
            EXPECT_EQ(selection->keyIndex, m < 6 ? k : -1);
            const QString shown = HotkeyDisplayText(*code);
            EXPECT_EQ(shown, m < 6 ? HotkeyCode::modifierItems()[m] + u'-' + HotkeyCode::keyItems()[k]
                                   : HotkeyCode::modifierItems()[m] + u'-');
        }
    }
    const struct
    {
        int modifier, key;
        const char* code;
    } examples[] = {{0, 0, "1A"}, {5, 27, "61"}, {2, 25, "3Z"}, {10, 3, "F5"}, {17, -1, "F12"}};
    for (const auto& e : examples) {
        EXPECT_EQ(HotkeyCode::fromSelection(e.modifier, e.key), QString::fromLatin1(e.code));
    }
    EXPECT_FALSE(HotkeyCode::fromSelection(-1, 0));
    EXPECT_FALSE(HotkeyCode::fromSelection(18, 0));
    EXPECT_FALSE(HotkeyCode::selectionOf(QStringLiteral("7A")));
    EXPECT_FALSE(HotkeyCode::selectionOf(QStringLiteral("F13")));
}

TEST(HotkeyCodeTest, ShortcutTextsGiveTheHotkeyServicesCombination)
{
    const struct
    {
        const char* text;
        std::optional<HotkeyCombination> combination;
    } cases[] = {
        {"Ctrl+V", HotkeyCombination{MOD_CONTROL, 'V'}},
        {"Ctrl+Alt+V", HotkeyCombination{CtrlAlt, 'V'}},
        {"Shift+F5", HotkeyCombination{MOD_SHIFT, 0x74}},
        {"Alt+Up", HotkeyCombination{MOD_ALT, VirtualKey::Up}},
        {"Meta+Ins", HotkeyCombination{MOD_WIN, VirtualKey::Insert}},
        {"Ctrl+,", HotkeyCombination{MOD_CONTROL, 0xBC}},
        {"", std::nullopt},
        {"Ctrl+", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotkeyCode::combinationOfShortcut(QString::fromLatin1(c.text)), c.combination) << c.text;
    }
}

TEST_F(HotkeysTest, StartRegistersEveryCodeOnceAndTheFixedHotkeys)
{
    vault->settingsTable().set(QStringLiteral("PastePicker"), QStringLiteral("1"));
    vault->settingsTable().set(QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Shift+V"));
    const struct
    {
        const char* code;
        int action;
        std::optional<Combination> combination;
    } clips[] = {
        {"1A", 1, Combination{CtrlAlt, 'A'}},
        {"61", 0, Combination{MOD_SHIFT, '1'}},
        {"3Z", 2, Combination{MOD_CONTROL | MOD_SHIFT, 'Z'}},
        {"F5", 0, Combination{0, VirtualKey::F1 + 4}},
        {"A", 0, Combination{CtrlAlt, 'A'}}, // one character: modifier set 1, the keys of "1A"
        {"9Q", 0, std::nullopt},             // no such modifier set: kept, never registered
    };
    std::vector<qint64> ids;
    for (const auto& c : clips) {
        ids.push_back(
            addClip(QStringLiteral("clip %1").arg(QString::fromLatin1(c.code)), QString::fromLatin1(c.code), c.action));
    }
    addClip(QStringLiteral("no hotkey"));
    sql().execute(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, HotkeyChars) VALUES (2, 'null code', NULL)"));
    startWithEditor();

    const HotKeyTable& table = hotkeys().table();
    ASSERT_EQ(table.HotKeyCount(), 6);
    for (std::size_t i = 0; i < std::size(clips); ++i) {
        const MyHotKeyInfo& entry = table.entries()[i];
        SCOPED_TRACE(clips[i].code);
        EXPECT_EQ(entry.ClipID, QString::number(ids[i]));
        EXPECT_EQ(entry.Action, clips[i].action);
        EXPECT_EQ(fake.hotkeys.atomName(quint16(entry.Atom)), QString::fromLatin1(clips[i].code));
        if (i < 4) {
            EXPECT_EQ(fake.hotkeys.combinationOf(entry.Atom), clips[i].combination);
        }
    }
    // "A" has the keys of "1A" under another atom: the first entry answers them.
    EXPECT_EQ(table.entries()[4].state, MyHotKeyInfo::State::Shared);
    EXPECT_EQ(table.entries()[5].state, MyHotKeyInfo::State::NoKey);

    EXPECT_EQ(fake.hotkeys.atomName(quint16(hotkeys().PrevClipAtom)), QStringLiteral("HPPrevClip"));
    EXPECT_EQ(fake.hotkeys.combinationOf(hotkeys().PrevClipAtom), (Combination{MOD_ALT, VirtualKey::Up}));
    EXPECT_EQ(fake.hotkeys.combinationOf(hotkeys().NextClipAtom), (Combination{MOD_ALT, VirtualKey::Down}));
    EXPECT_EQ(fake.hotkeys.atomName(quint16(hotkeys().PastePickerAtom)), QStringLiteral("SNIPVAULTCTRLV"));
    EXPECT_EQ(fake.hotkeys.combinationOf(hotkeys().PastePickerAtom), (Combination{MOD_CONTROL | MOD_SHIFT, 'V'}));

    EXPECT_FALSE(status().contains(QStringLiteral("HotKey"))) << "nothing refused: " << status().toStdString();

    // The close releases every hotkey and atom.
    std::vector<int> atoms = {hotkeys().PrevClipAtom, hotkeys().NextClipAtom, hotkeys().PastePickerAtom};
    for (const MyHotKeyInfo& entry : table.entries()) {
        atoms.push_back(entry.Atom);
    }
    vault->close();
    for (int atom : atoms) {
        EXPECT_FALSE(fake.hotkeys.isRegistered(atom));
        EXPECT_TRUE(fake.hotkeys.atomName(quint16(atom)).isEmpty()) << atom;
    }
}

// The codes are read beside the start's other work: a clip the start purges, or one it adds, is
// registered as the table stands once the start is through. So is the Trash's state.
TEST_F(HotkeysTest, TheStartRegistersTheCodesOfTheClipsItKeeps)
{
    const qint64 purged = addClip(QStringLiteral("old"), QStringLiteral("1A"));
    const qint64 kept = addClip(QStringLiteral("new"), QStringLiteral("1B"));
    addClip(QStringLiteral("in the Trash"), QStringLiteral("1C"), 0, 1);
    sql().execute(QStringLiteral("UPDATE CATEGORIES SET PurgeOpts = 'L00001' WHERE ROWID = 2"));
    startWithEditor();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID = %1").arg(purged)), 0)
        << "only the newest is kept";

    QStringList clips;
    for (const MyHotKeyInfo& entry : hotkeys().table().entries()) {
        clips << entry.ClipID;
        if (entry.ClipID == QString::number(kept)) {
            EXPECT_TRUE(fake.hotkeys.isRegistered(entry.Atom));
        }
    }
    EXPECT_FALSE(clips.contains(QString::number(purged)));
    EXPECT_TRUE(clips.contains(QString::number(kept)));
    EXPECT_TRUE(views.commands.isCommandEnabled(Command::EmptyTrash1)) << "the Trash holds a clip";
}

TEST_F(HotkeysTest, TwoClipsWithOneCodeAnswerWithTheFirstAndTheTableHoldsAtMost255)
{
    const qint64 first = addClip(QStringLiteral("first"), QStringLiteral("2K"));
    for (int i = 0; i < 300; ++i) {
        addClip(QStringLiteral("later %1").arg(i), QStringLiteral("2K"));
    }
    startWithEditor();
    EXPECT_EQ(hotkeys().table().HotKeyCount(), HotKeyTable::Capacity);
    ASSERT_TRUE(press(MOD_SHIFT | MOD_ALT, 'K'));
    EXPECT_EQ(clipboardText(), QStringLiteral("first"));
    EXPECT_EQ(hotkeys().table().entries()[0].ClipID, QString::number(first));
    EXPECT_FALSE(status().contains(QStringLiteral("HotKey"))) << "a shared code is no refusal";
}

TEST_F(HotkeysTest, RefusedHotkeysAreToldInTheStatusBar)
{
    addClip(QStringLiteral("held elsewhere"), QStringLiteral("1A"));
    addClip(QStringLiteral("fine"), QStringLiteral("1B"));
    addClip(QStringLiteral("the picker's keys"), QStringLiteral("1V"));
    vault->settingsTable().set(QStringLiteral("PastePicker"), QStringLiteral("1"));
    vault->settingsTable().set(QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
    fake.hotkeys.FTakenElsewhere.insert({CtrlAlt, 'A'});
    ASSERT_TRUE(start());

    const std::vector<MyHotKeyInfo>& entries = hotkeys().table().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].state, MyHotKeyInfo::State::Taken);
    EXPECT_EQ(entries[1].state, MyHotKeyInfo::State::Registered);
    EXPECT_EQ(entries[2].state, MyHotKeyInfo::State::OwnKey);
    EXPECT_EQ(fake.hotkeys.combinationOf(hotkeys().PastePickerAtom), (Combination{CtrlAlt, 'V'}))
        << "the picker keeps its keys";
    EXPECT_EQ(status(), QStringLiteral("HotKey CTRL-ALT-A is in use by another program"));

    // Once the other program lets go, the next registration takes the keys.
    fake.hotkeys.FTakenElsewhere.clear();
    hotkeys().RegisterClipHotkeys();
    EXPECT_EQ(entries[0].state, MyHotKeyInfo::State::Registered);
    EXPECT_EQ(status(), QStringLiteral("HotKey CTRL-ALT-V is the PastePicker's HotKey"));

    // The picker's own keys taken by another program, and Alt+Up/Alt+Down.
    vault->close();
    fake.hotkeys.FTakenElsewhere = {{CtrlAlt, 'V'}};
    ASSERT_TRUE(start());
    EXPECT_FALSE(fake.hotkeys.isRegistered(hotkeys().PastePickerAtom));
    EXPECT_EQ(hotkeys().table().entries()[2].state, MyHotKeyInfo::State::Taken);
    EXPECT_EQ(status(), QStringLiteral("HotKey CTRL-ALT-V is in use by another program"));
    hotkeys().RegisterPastePickerHotkey();
    EXPECT_EQ(status(), QStringLiteral("PastePicker HotKey Ctrl+Alt+V is in use by another program"));
    vault->close();
    fake.hotkeys.FTakenElsewhere = {{MOD_ALT, VirtualKey::Down}};
    ASSERT_TRUE(start());
    EXPECT_EQ(status(), QStringLiteral("HotKeys Alt+Up and Alt+Down are in use by another program"));
}

TEST_F(HotkeysTest, AClipsHotkeyGoesWithItsClip)
{
    const qint64 kept = addClip(QStringLiteral("kept"), QStringLiteral("1K"));
    const qint64 purged = addCategory(QStringLiteral("Purged"), QStringLiteral("L00001"));
    addClip(QStringLiteral("old"), QStringLiteral("1P"), 0, purged);
    addClip(QStringLiteral("newest of Purged"), QString(), 0, purged);
    const qint64 doomed = addClip(QStringLiteral("doomed"), QStringLiteral("1D"), 0);
    const qint64 other = addCategory(QStringLiteral("Other"));
    const qint64 moved = addClip(QStringLiteral("moved"), QStringLiteral("1M"), 0, other);
    startWithEditor();
    auto registered = [&](char key) { return fake.hotkeys.pressCombination(CtrlAlt, quint32(key)); };
    EXPECT_FALSE(registered('P')) << "the start's purge comes before the registration";
    ASSERT_TRUE(registered('D'));

    // Deleted for good from the Trash: its hotkey is gone before a new clip can get its ROWID.
    const qint64 trash = vault->categories().FTrashCat.toLongLong();
    sql()
        .prepare(QStringLiteral("UPDATE CLIPDATA SET CatID = ? WHERE ROWID = ?"))
        .bindInt64(1, trash)
        .bindInt64(2, doomed)
        .step();
    vault->LoadClipList();
    views.list.showClips(trash, vault->store().listClips(trash));
    views.list.select({0});
    vault->listOps().popDetDelClick();
    EXPECT_FALSE(registered('D'));
    EXPECT_TRUE(registered('K'));

    // Moved by a drag: still its clip's hotkey.
    views.list.showClips(other, vault->store().listClips(other));
    views.list.select({0});
    vault->listOps().lstDetailsStartDrag();
    vault->listOps().lstDetailsEndDrag(2);
    fake.clipboard.FContent = {};
    ASSERT_TRUE(registered('M'));
    EXPECT_EQ(clipboardText(), QStringLiteral("moved"));

    // Empty Trash.
    views.list.showClips(2, vault->store().listClips(2));
    views.list.select({0});
    vault->listOps().popDetDelClick(); // "moved" is the newest: into the Trash, hotkey kept
    EXPECT_TRUE(registered('M'));
    views.prompts.FAnswers = {true};
    vault->EmptyTrash1Click();
    EXPECT_FALSE(registered('M'));
    EXPECT_TRUE(registered('K'));
    Q_UNUSED(kept)
    Q_UNUSED(moved)
}

TEST_F(HotkeysTest, TheHotkeysFollowWhatTheStoreToldOfOtherChanges)
{
    startWithEditor();
    auto registered = [&](char key) { return fake.hotkeys.pressCombination(CtrlAlt, quint32(key)); };
    auto nodeNamed = [&](const QString& name) {
        CategoryNode* found = nullptr;
        views.tree.forEachNode([&](CategoryNode* n) {
            if (n->Text() != name) {
                return true;
            }
            found = n;
            return false;
        });
        return found;
    };
    views.prompts.FNames = {QStringLiteral("Gone")};
    views.tree.setFocusedNode(views.tree.topLevelNode(0));
    vault->categories().mnuCategoryClick();
    CategoryNode* gone = nodeNamed(QStringLiteral("Gone"));
    ASSERT_TRUE(gone);
    const qint64 clip = addClip(QStringLiteral("in Gone"), QString(), 0, gone->Tag());
    ASSERT_FALSE(registered('G'));

    // A hotkey stored from the clip's properties answers at once.
    ClipPropertiesEdit edit;
    edit.Name = QStringLiteral("in Gone");
    edit.HotkeyChars = QStringLiteral("1G");
    ASSERT_EQ(vault->clipProperties().save(clip, edit), ClipProperties::SaveResult::Saved);
    EXPECT_TRUE(registered('G'));

    // A category deleted with its clips takes their hotkeys along.
    views.tree.setFocusedNode(gone);
    vault->LoadClipList();
    views.prompts.FAnswers = {true};
    vault->categories().mnuDeleteClick();
    ASSERT_FALSE(nodeNamed(QStringLiteral("Gone")));
    EXPECT_FALSE(registered('G'));
}

TEST_F(HotkeysTest, AHotkeyWhoseClipWentAnotherWayPastesNothing)
{
    addClip(QStringLiteral("older"));
    const qint64 id = addClip(QStringLiteral("secret"), QStringLiteral("1S"), 1);
    startWithEditor();
    // Deleted behind the table's back, and a new clip takes the same ROWID.
    sql().prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID = ?")).bindInt64(1, id).step();
    ASSERT_EQ(addClip(QStringLiteral("unrelated")), id);
    fake.clipboard.FContent = {};
    EXPECT_TRUE(press(CtrlAlt, 'S'));
    EXPECT_FALSE(clipboardText());
    EXPECT_TRUE(fake.keyboard.FEvents.isEmpty()) << "not even the modifiers are released";
    EXPECT_TRUE(fake.windows.FActivated.isEmpty());
    EXPECT_FALSE(press(CtrlAlt, 'S')) << "and the stale hotkey is released";
}

TEST_F(HotkeysTest, TheThreeActionsSendExactlyTheirKeys)
{
    addClip(QStringLiteral("copy only"), QStringLiteral("10"), 0);
    addClip(QStringLiteral("pasted"), QStringLiteral("11"), 1);
    addClip(QStringLiteral("Grüße € ÿ"), QStringLiteral("12"), 2);
    addClip(QStringLiteral("picture"), QStringLiteral("13"), 2, 2, QStringLiteral("Bitmap"));
    // Characters whose code units are the key sender's instructions (ü 252 Ctrl down, ß 223,
    // ÿ 255 Alt up) and one past Latin-1, on a layout that has keys for them.
    const struct
    {
        char16_t c;
        qint16 scan;
    } layout[] = {{u'ü', 0xBA}, {u'ß', 0xDB}, {u'€', 0x600 | 'E'}, {u'ÿ', 0x100 | 0xDE}};
    for (const auto& k : layout) {
        fake.keyboard.FLayout.insert(k.c, k.scan);
    }
    startWithEditor();
    vault->switches().set(Switch::GlimoPaste, true); // held off by the clips' hotkeys
    settingsPicker(QStringLiteral("Ctrl+V"));

    auto run = [&](char key) {
        fake.keyboard.FEvents.clear();
        fake.windows.FActivated.clear();
        fake.windows.setForeground(FTerminal);
        fake.clipboard.FContent = {};
        EXPECT_TRUE(press(CtrlAlt, quint32(key)));
        return keys();
    };

    EXPECT_TRUE(run('0').isEmpty());
    EXPECT_EQ(clipboardText(), QStringLiteral("copy only"));
    EXPECT_TRUE(fake.windows.FActivated.isEmpty());

    EXPECT_EQ(run('1'), ReleaseModifiers + CtrlV) << "one paste: GlimoPaste stays out, the picker does not open";
    EXPECT_EQ(fake.windows.foregroundWindow(), FEditor);
    EXPECT_EQ(clipboardText(), QStringLiteral("pasted"));
    EXPECT_TRUE(vault->switches().isOn(Switch::GlimoPaste));
    EXPECT_TRUE(fake.hotkeys.isRegistered(hotkeys().PastePickerAtom)) << "registered again after the paste";

    QVector<KeyStroke> typed = ReleaseModifiers;
    auto type = [&](std::initializer_list<KeyStroke> strokes) { typed += QVector<KeyStroke>(strokes); };
    type({{VirtualKey::Shift, false}, {'G', false}, {'G', true}, {VirtualKey::Shift, true}});
    type({{'R', false}, {'R', true}});
    type({{0xBA, false}, {0xBA, true}});
    type({{0xDB, false}, {0xDB, true}});
    type({{'E', false}, {'E', true}});
    type({{VirtualKey::Space, false}, {VirtualKey::Space, true}});
    type({{VirtualKey::Control, false},
          {VirtualKey::Menu, false},
          {'E', false},
          {'E', true},
          {VirtualKey::Menu, true},
          {VirtualKey::Control, true}});
    type({{VirtualKey::Space, false}, {VirtualKey::Space, true}});
    type({{VirtualKey::Shift, false}, {0xDE, false}, {0xDE, true}, {VirtualKey::Shift, true}});
    EXPECT_EQ(run('2'), typed) << "every character typed as itself";
    EXPECT_EQ(fake.windows.foregroundWindow(), FEditor);

    EXPECT_EQ(run('3'), ReleaseModifiers) << "a picture has no text to type";

    // Keys only go to the remembered window, and only when it came to the front.
    fake.windows.window(FEditor).refusesActivation = true;
    EXPECT_EQ(run('1'), ReleaseModifiers);
    EXPECT_EQ(run('2'), ReleaseModifiers);
    EXPECT_EQ(clipboardText(), QStringLiteral("Grüße € ÿ")) << "the copy itself still happens";
}

namespace {

// What the window in front receives from the events sent on top of the keys down before them, as
// the X server delivers it: each key pressed gives its letter, after the modifiers down with it
// ("[C]v" is Ctrl+V); a press of a key already down is lost.
QString received(QSet<quint8> down, const QVector<FakeKeyboard::Event>& events)
{
    const struct
    {
        quint8 left;
        char name;
    } modifiers[] = {{VirtualKey::LControl, 'C'}, {VirtualKey::LMenu, 'A'}, {VirtualKey::LShift, 'S'}};
    QString text;
    for (const FakeKeyboard::Event& e : events) {
        const quint8 key = FakeKeyboard::sided(e.virtualKey);
        if (e.up) {
            down.remove(key);
            continue;
        }
        const bool lost = down.contains(key);
        down.insert(key);
        if (lost || std::any_of(std::begin(modifiers), std::end(modifiers),
                                [&](const auto& m) { return key == m.left || key == m.left + 1; })) {
            continue;
        }
        QString held;
        for (const auto& m : modifiers) {
            if (down.contains(m.left) || down.contains(quint8(m.left + 1))) {
                held += QChar::fromLatin1(m.name);
            }
        }
        text += (held.isEmpty() ? QString() : u'[' + held + u']') + QChar(key).toLower();
    }
    return text;
}

} // namespace

// The user's fingers are still on the hotkey when it fires. The keys it sends go out once the
// hotkey's keys are up; a hotkey held on past the wait still gets every key through, without the
// user's modifiers.
TEST_F(HotkeysTest, KeysGoOutWholeWhileTheUserStillHoldsTheHotkey)
{
    addClip(QStringLiteral("kiwi"), QStringLiteral("1K"), 2);
    addClip(QStringLiteral("pasted"), QStringLiteral("3V"), 1);
    startWithEditor();
    settingsPicker(QStringLiteral("Ctrl+Shift+P"));
    constexpr quint8 LCtrl = VirtualKey::LControl, LAlt = VirtualKey::LMenu, LShift = VirtualKey::LShift;
    const struct
    {
        const char* what;
        quint32 modifiers;
        char key;
        QSet<quint8> held;
        WindowHandle front;
        QString received;
    } cases[] = {
        {"typed on CTRL-ALT-K", CtrlAlt, 'K', {LCtrl, LAlt, 'K'}, FTerminal, QStringLiteral("kiwi")},
        {"pasted on CTRL-SHIFT-V",
         MOD_CONTROL | MOD_SHIFT,
         'V',
         {LCtrl, LShift, 'V'},
         FTerminal,
         QStringLiteral("[C]v")},
        {"the picker's key in the main window",
         MOD_CONTROL | MOD_SHIFT,
         'P',
         {LCtrl, LShift, 'P'},
         FMain,
         QStringLiteral("[C]v")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.windows.setForeground(c.front);
        fake.keyboard.FEvents.clear();
        fake.keyboard.FDown = c.held;
        qsizetype sentWhileHeld = -1;
        bool repeated = false;
        QTimer::singleShot(300, [&] {
            sentWhileHeld = fake.keyboard.FEvents.size();
            repeated = press(c.modifiers, quint32(c.key)); // the held key repeating
            fake.keyboard.FDown.clear();
        });
        ASSERT_TRUE(press(c.modifiers, quint32(c.key)));
        EXPECT_EQ(sentWhileHeld, 0);
        EXPECT_TRUE(repeated);
        EXPECT_EQ(received({}, fake.keyboard.FEvents), c.received) << "once, and whole";

        // Held on past the wait.
        fake.windows.setForeground(c.front);
        fake.keyboard.FEvents.clear();
        fake.keyboard.FDown = c.held;
        ASSERT_TRUE(press(c.modifiers, quint32(c.key)));
        EXPECT_EQ(received(c.held, fake.keyboard.FEvents), c.received);
    }
}

TEST_F(HotkeysTest, WithGlimoPasteOffTheKeysGoToTheProgramInFront)
{
    addClip(QStringLiteral("pasted"), QStringLiteral("11"), 1);
    addClip(QStringLiteral("typed"), QStringLiteral("12"), 2);
    startWithEditor(); // the editor remembered while GlimoPaste was on, the terminal in front now
    const struct
    {
        const char* what;
        char key;
        WindowHandle front;
        WindowHandle target;
    } cases[] = {
        {"paste into the program in front", '1', FTerminal, FTerminal},
        {"type into the program in front", '2', FTerminal, FTerminal},
        {"pressed in the main window: the remembered one", '1', FMain, FEditor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.windows.setForeground(c.front);
        fake.keyboard.FEvents.clear();
        EXPECT_TRUE(press(CtrlAlt, quint32(c.key)));
        EXPECT_EQ(fake.windows.foregroundWindow(), c.target);
        EXPECT_GT(keys().size(), ReleaseModifiers.size()) << "keys sent";
    }
}

TEST_F(HotkeysTest, AltUpAndAltDownCopyTheSelectedClipAndStepTheSelection)
{
    for (const char* name : {"c", "b", "a"}) {
        addClip(QString::fromLatin1(name));
    }
    startWithEditor();
    FakeClipList& list = views.list;
    ASSERT_EQ(list.names().mid(0, 3), (QStringList{"a", "b", "c"}));
    const int last = list.clipListCount() - 1;
    const struct
    {
        const char* what;
        std::vector<int> selected;
        quint32 key;
        std::optional<QString> copied;
        std::vector<int> after;
    } cases[] = {
        {"down from the top", {0}, VirtualKey::Down, QStringLiteral("a"), {1}},
        {"down again", {1}, VirtualKey::Down, QStringLiteral("b"), {2}},
        {"up", {2}, VirtualKey::Up, QStringLiteral("c"), {1}},
        {"up on the top copies and stays", {0}, VirtualKey::Up, QStringLiteral("a"), {0}},
        {"down on the last does nothing", {last}, VirtualKey::Down, std::nullopt, {last}},
        {"nothing selected", {}, VirtualKey::Down, std::nullopt, {}},
        {"several selected: the first steps, the others stay", {0, 2}, VirtualKey::Down, QStringLiteral("a"), {1, 2}},
        {"several selected, up", {1, 2}, VirtualKey::Up, QStringLiteral("b"), {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.FSelected = c.selected;
        fake.clipboard.FContent = {};
        EXPECT_TRUE(press(MOD_ALT, c.key));
        EXPECT_EQ(clipboardText(), c.copied);
        EXPECT_EQ(list.FSelected, c.after);
        EXPECT_TRUE(fake.keyboard.FEvents.isEmpty()) << "GlimoPaste is off";
    }

    // With GlimoPaste on the step pastes, as any copy does.
    vault->switches().set(Switch::GlimoPaste, true);
    list.FSelected = {0};
    EXPECT_TRUE(press(MOD_ALT, VirtualKey::Down));
    EXPECT_EQ(fake.windows.foregroundWindow(), FEditor);
    EXPECT_EQ(keys(), GlimoPasteKeys);
}
