#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A plain record passed from one thread to one other without a lock or an allocation: the
// writer fills its own copy and publishes it, the reader takes the newest one published. Three
// copies, so neither side ever waits for the other; a record published twice before a take
// gives the reader the later one.
template <typename Record>
class LatestRecord
{
public:
    // Writer's thread: the copy to fill before publish.
    Record& toWrite() noexcept { return copies[(std::size_t) writing]; }

    // Writer's thread: the filled copy becomes the newest.
    void publish() noexcept { writing = middle.exchange (writing | fresh, std::memory_order_acq_rel) & which; }

    // Reader's thread: true when a newer record was published since the last take; read() holds it then.
    bool take() noexcept
    {
        if ((middle.load (std::memory_order_acquire) & fresh) == 0)
            return false;
        reading = middle.exchange (reading, std::memory_order_acq_rel) & which;
        return true;
    }

    // Reader's thread: the record taken last.
    const Record& read() const noexcept { return copies[(std::size_t) reading]; }

private:
    static constexpr int which = 3, fresh = 4;
    std::array<Record, 3> copies {};
    int writing = 0, reading = 1;
    std::atomic<int> middle { 2 };
};
