#include "LinuxShell.h"
#include "LocalSingleInstance.h"
#include "SodiumDataProtection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SodiumDataProtection, SealsWithAPrivateKeyFileAndRejectsOtherData)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("sub/secret.key"));
    SodiumDataProtection protection(keyFile);
    EXPECT_FALSE(protection.unprotect(QByteArray(64, 'x')).has_value()) << "no key yet";
    const auto sealed = protection.protect("p@ss w\xc3\xb6rd");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_FALSE(sealed->contains("p@ss"));
    const auto perms = QFile::permissions(keyFile);
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(perms &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        << "only the user may read the key";

    SodiumDataProtection again(keyFile);
    EXPECT_EQ(again.unprotect(*sealed), QByteArray("p@ss w\xc3\xb6rd"));
    QByteArray tampered = *sealed;
    tampered[tampered.size() - 1] = char(tampered.back() ^ 1);
    EXPECT_FALSE(again.unprotect(tampered).has_value());
    EXPECT_FALSE(again.unprotect("short").has_value());
}

TEST(LinuxShell, MeminfoGivesTheMemoryStatus)
{
    const MemoryStatus s =
        LinuxShell::parseMeminfo("MemTotal:        1000 kB\nMemFree: 100 kB\nMemAvailable:     250 kB\n"
                                 "SwapTotal: 500 kB\nSwapFree: 400 kB\n");
    EXPECT_EQ(s.totalPhys, 1000u * 1024);
    EXPECT_EQ(s.availPhys, 250u * 1024);
    EXPECT_EQ(s.memoryLoad, 75);
    EXPECT_EQ(s.totalPageFile, 1500u * 1024);
    EXPECT_EQ(LinuxShell::parseMeminfo("").memoryLoad, 0);
}

TEST(LocalSingleInstance, ASecondOwnerIsRefusedAndItsPostReachesTheFirst)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    LocalSingleInstance first(dir.path());
    LocalSingleInstance second(dir.path());
    const unsigned id = first.registerWindowMessage(QStringLiteral("Snipvault_Activate_Message"));
    EXPECT_EQ(second.registerWindowMessage(QStringLiteral("Snipvault_Activate_Message")), id);
    EXPECT_GE(id, 0xC000u);
    ASSERT_TRUE(first.createMutex(QStringLiteral("Snipvault_Single_Instance")));
    EXPECT_FALSE(second.createMutex(QStringLiteral("Snipvault_Single_Instance")));

    std::vector<unsigned> received;
    first.setMessageHandler([&](unsigned message) { received.push_back(message); });
    second.postMessageToAll(id);
    QElapsedTimer clock;
    clock.start();
    while (received.empty() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], id);
}
