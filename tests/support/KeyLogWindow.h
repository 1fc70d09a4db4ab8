#pragma once
// Drives the key-logging window (KeyLogProgram.cpp) on the test display: starts it, empties it,
// and reads back the text it holds and the key events the X server gave it.

#include "X11TestSession.h"

#include <QFile>
#include <QVector>

class KeyLogWindow
{
public:
    struct Key
    {
        bool press = false;
        quint32 keysym = 0;
        quint32 state = 0;
        quint32 time = 0; // server time, ms
        QString text;
    };

    static constexpr const char* Title = "Key Log";

    // Starts the window and waits until it is mapped; id() is empty when it did not come up.
    explicit KeyLogWindow(const QProcessEnvironment& environment)
    {
        FProcess.setProcessEnvironment(environment);
        FProcess.start(QStringLiteral(SNIPVAULT_BINARY_DIR "/tests/support/test_keylog_program"), {FFolder.path()});
        if (X11TestSession::waitFor(
                [] { return !X11TestSession::visibleWindows(QStringLiteral("^Key Log$")).isEmpty(); })) {
            FId = X11TestSession::visibleWindows(QStringLiteral("^Key Log$")).value(0);
        }
    }
    ~KeyLogWindow()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

    const QString& id() const { return FId; }

    // Empties the text and the key log; true once the window has done it.
    bool clear()
    {
        FProcess.write("clear\n");
        return FProcess.waitForReadyRead(5000) && FProcess.readAll().contains("cleared");
    }

    QString text() const
    {
        QFile f(FFolder.filePath(QStringLiteral("text")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool textBecomes(const QString& expected, int timeoutMs = 5000) const
    {
        return X11TestSession::waitFor([&] { return text() == expected; }, timeoutMs);
    }

    QVector<Key> keys() const
    {
        QVector<Key> keys;
        QFile f(FFolder.filePath(QStringLiteral("keys")));
        if (!f.open(QIODevice::ReadOnly)) {
            return keys;
        }
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 5) {
                continue;
            }
            keys.push_back({fields[0] == "press", fields[1].toUInt(nullptr, 16), fields[2].toUInt(nullptr, 16),
                            fields[3].toUInt(nullptr, 16), QString::fromUtf8(QByteArray::fromHex(fields[4]))});
        }
        return keys;
    }
    // The text of the key presses that typed something, in order (no control characters).
    QString typed() const
    {
        QString text;
        for (const Key& key : keys()) {
            if (key.press && !key.text.isEmpty() && key.text.at(0) >= u' ' && key.text.at(0) != u'\x7f') {
                text += key.text;
            }
        }
        return text;
    }

private:
    QTemporaryDir FFolder;
    QProcess FProcess;
    QString FId;
};
