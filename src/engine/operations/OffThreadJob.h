#pragma once
// Work done on a thread of the pool while the window goes on answering, its result handed back to
// the window's thread.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace OffThreadJob {

// work runs on a pool thread and must touch nothing of the window's thread; done runs on context's
// thread with its result, and never once context is gone. Result has an `error` member
// (std::exception_ptr) that takes whatever work throws.
template <typename Result> void run(QObject* context, std::function<Result()> work, std::function<void(Result&)> done)
{
    // The result goes to a receiver of context's own, under the lock, while the receiver exists.
    struct Target
    {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };
    auto target = std::make_shared<Target>();
    auto* receiver = new QObject(context);
    target->receiver = receiver;
    QObject::connect(receiver, &QObject::destroyed, [target] {
        const std::lock_guard lock(target->mutex);
        target->receiver = nullptr;
    });
    QThreadPool::globalInstance()->start([target, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<Result>();
        try {
            *result = work();
        } catch (...) {
            result->error = std::current_exception();
        }
        const std::lock_guard lock(target->mutex);
        if (QObject* to = target->receiver) {
            // The window's thread holds the last reference: what the result holds ends there.
            QMetaObject::invokeMethod(
                to,
                [to, result = std::move(result), done] {
                    to->deleteLater();
                    done(*result);
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace OffThreadJob
