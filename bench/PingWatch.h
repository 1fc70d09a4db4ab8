#pragma once
// A window of this program pinged as the window manager pings it (_NET_WM_PING, every 20 ms) from a
// thread of its own, while the window's thread does the work being measured: the longest the window
// left the pings unanswered, from one answer to the next (a ping unanswered for a second is sent
// again).

#include "WindowPing.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class PingWatch
{
public:
    explicit PingWatch(quint32 window)
        : FThread([this, window] {
            WindowPing ping;
            QElapsedTimer clock;
            clock.start();
            qint64 lastAnswer = 0;
            while (!FStop) {
                if (ping.ping(window, 1000)) {
                    FLongest = std::max(FLongest.load(), int(clock.elapsed() - lastAnswer));
                    lastAnswer = clock.elapsed();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            FLongest = std::max(FLongest.load(), int(clock.elapsed() - lastAnswer));
        })
    {}
    ~PingWatch() { stop(); }
    PingWatch(const PingWatch&) = delete;
    PingWatch& operator=(const PingWatch&) = delete;

    // Stops pinging; the longest time without an answer in milliseconds.
    int stop()
    {
        FStop = true;
        if (FThread.joinable()) {
            FThread.join();
        }
        return FLongest;
    }

private:
    std::atomic_bool FStop = false;
    std::atomic_int FLongest = 0;
    std::thread FThread;
};
