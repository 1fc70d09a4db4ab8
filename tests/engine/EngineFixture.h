#pragma once
// A fresh database in a temporary folder.

#include "ClipDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDatabase = std::make_unique<ClipDatabase>(FDir.path());
        FDatabase->createSchema();
    }

    ClipDatabase& db() { return *FDatabase; }
    SqliteConnection& sql() { return FDatabase->FDb(); }

    qint64 addCategory(const QString& name, const QString& purge = QStringLiteral("N00000"))
    {
        sql()
            .prepare(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, ?)"))
            .bindText(1, name)
            .bindText(2, purge)
            .step();
        return sql().lastInsertRowId();
    }

    qint64 addClipRow(qint64 catId, const QString& date, const QString& type = QStringLiteral("Text"))
    {
        sql()
            .prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) VALUES (?, 'c', 1, ?, ?)"))
            .bindInt64(1, catId)
            .bindText(2, date)
            .bindText(3, type)
            .step();
        const qint64 id = sql().lastInsertRowId();
        db().StoreClipBlob(QByteArray("x"), id);
        return id;
    }

    qint64 count(const QString& sqlText)
    {
        SqliteStatement s = sql().prepare(sqlText);
        s.step();
        return s.columnInt64(0);
    }

    QTemporaryDir FDir;
    std::unique_ptr<ClipDatabase> FDatabase;
};
