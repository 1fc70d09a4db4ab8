// Work done off the window's thread: its result, or what it threw, comes back on the window's
// thread, and nothing comes back once the object it was for is gone.

#include "engine/operations/OffThreadJob.h"

#include "engine/EngineError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Made
{
    int value = 0;
    QThread* madeOn = nullptr;
    std::exception_ptr error;
};

void runEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

TEST(OffThreadJob, TheResultOrTheErrorComesBackOnTheWindowsThread)
{
    QObject context;
    int calls = 0;
    Made got;
    QThread* doneOn = nullptr;
    OffThreadJob::run<Made>(
        &context,
        [] {
            return Made{42, QThread::currentThread(), {}};
        },
        [&](Made& made) {
            ++calls;
            got = made;
            doneOn = QThread::currentThread();
        });
    runEventsUntil([&] { return calls > 0; });
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.value, 42);
    EXPECT_NE(got.madeOn, QThread::currentThread()) << "made off the window's thread";
    EXPECT_EQ(doneOn, QThread::currentThread());

    Made failed;
    OffThreadJob::run<Made>(
        &context, []() -> Made { throw EngineError(QStringLiteral("Cannot create file")); },
        [&](Made& made) {
            ++calls;
            failed = made;
        });
    runEventsUntil([&] { return calls > 1; });
    ASSERT_EQ(calls, 2);
    ASSERT_TRUE(failed.error);
    try {
        std::rethrow_exception(failed.error);
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create file"));
    }
}

TEST(OffThreadJob, NothingComesBackOnceItsObjectIsGone)
{
    std::atomic<bool> release = false;
    std::atomic<bool> finished = false;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    OffThreadJob::run<Made>(
        context.get(),
        [&] {
            while (!release) {
                QThread::msleep(1);
            }
            finished = true;
            return Made{};
        },
        [&](Made&) { ++calls; });
    context.reset();
    release = true;
    runEventsUntil([&] { return bool(finished); });
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished);
    EXPECT_EQ(calls, 0);
}
