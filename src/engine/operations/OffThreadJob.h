#pragma once
// Work done on a thread of the pool while the window goes on answering, its result handed back to
// the window's thread.

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>

namespace OffThreadJob {

// work runs on a pool thread and must touch nothing of the window's thread; done runs on context's
// thread with its result, and never once context is gone. Result has an `error` member
// (std::exception_ptr) that takes whatever work throws.
template <typename Result> void run(QObject* context, std::function<Result()> work, std::function<void(Result&)> done)
{
    auto promise = std::make_shared<QPromise<Result>>();
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        Result result = watcher->future().takeResult();
        done(result);
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        Result result;
        try {
            result = work();
        } catch (...) {
            result.error = std::current_exception();
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
}

} // namespace OffThreadJob
