#pragma once
// A clip store in a temporary folder with clips written as the store keeps them, and a main window
// that records what copy back did to it.

#include "ClipDatabase.h"
#include "CopyBack.h"
#include "RichEditBuffer.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class RecordingView : public CopyBackView
{
public:
    bool isMainWindow(WindowHandle window) const override { return window != 0 && window == FMainWindow; }
    void setEditorsReadOnly(bool readOnly) override
    {
        FLog << QStringLiteral("%1@%2").arg(readOnly ? "readOnly" : "editable").arg(FKeyCount ? FKeyCount() : 0);
    }
    void unregisterPastePickerHotkey() override { FLog << QStringLiteral("unregister"); }
    void RegisterPastePickerHotkey() override { FLog << QStringLiteral("register"); }
    bool glimoPasteChecked() const override { return FChecked; }
    void setGlimoPasteChecked(bool checked) override { FChecked = checked; }
    QString statusText() const override { return FStatus; }
    void setStatusText(const QString& text) override { FStatus = text; }

    WindowHandle FMainWindow = 0;
    bool FChecked = false;
    QString FStatus;
    QStringList FLog;
    std::function<int()> FKeyCount;
};

class ClipStore
{
public:
    ClipStore() { FDatabase.createSchema(); }

    qint64 addClip(const QString& type, const QByteArray& content, bool withContent = true)
    {
        SqliteStatement insert = FDatabase.FDb().prepare(
            QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (1, ?, ?, "
                           "'02/03/2026 09:05:07', 'Editor', ?, '')"));
        insert.bindText(1, QStringLiteral("clip")).bindInt64(2, content.size()).bindText(3, type).step();
        const qint64 id = FDatabase.FDb().lastInsertRowId();
        if (withContent) {
            FDatabase.StoreClipBlob(content, id);
        }
        return id;
    }

    // The hidden editor's RTF document of a text, as a text capture stores it.
    static QByteArray rtfOf(const QString& text)
    {
        RichEditBuffer edit;
        edit.SetPlainText(false);
        edit.SetFont(QStringLiteral("Arial"), 10, Qt::black);
        edit.SetText(text);
        return edit.SaveToStream();
    }

    QTemporaryDir FDir;
    ClipDatabase FDatabase{FDir.path()};
};
