#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs one piece of work on a thread of its own, never twice at once: asked while it runs, it
// runs once more afterwards, however often it was asked. The thread lives only while there is
// work, so an owner that never asks keeps none. Destroying it waits for the work asked for.
class SerialTask
{
public:
    // Any thread.
    explicit SerialTask (std::function<void()> workToRun) : work (std::move (workToRun)) {}

    // Any thread but the task's own.
    ~SerialTask()
    {
        waitUntilDone();
        if (thread.joinable())
            thread.join();
    }

    // Any thread: the work runs soon on the task's thread; returns at once.
    void run()
    {
        std::unique_lock<std::mutex> hold (lock);
        if (running)
        {
            again = true;
            return;
        }
        running = true;
        if (thread.joinable())
            thread.join(); // the last run's thread, which has finished
        thread = std::thread ([this] { loop(); });
    }

    // Any thread but the task's own: returns once no work is running or asked for.
    void waitUntilDone()
    {
        std::unique_lock<std::mutex> hold (lock);
        done.wait (hold, [this] { return ! running; });
    }

private:
    void loop()
    {
        for (;;)
        {
            work();
            const std::lock_guard<std::mutex> hold (lock);
            if (! std::exchange (again, false))
            {
                running = false;
                done.notify_all();
                return;
            }
        }
    }

    const std::function<void()> work;
    std::mutex lock;
    std::condition_variable done;
    bool running = false, again = false;
    std::thread thread;
};
