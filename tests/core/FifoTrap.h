#pragma once
// A FIFO that the code under test must never open. Opening it for reading would block the test for
// good, so a watcher keeps knocking from the writing end: a reader that opened it is let through
// with the given bytes, and the test sees that it was opened instead of hanging.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoTrap
{
public:
    FifoTrap(const QString &path, const QByteArray &payload)
        : name_(QFile::encodeName(path)), payload_(payload), made_(::mkfifo(name_.constData(), 0600) == 0)
    {
        watcher_ = std::thread([this] { Watch(); });
    }
    ~FifoTrap()
    {
        stop_ = true;
        watcher_.join();
    }
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    bool Made() const { return made_; }
    bool Opened() const { return opened_; }

private:
    void Watch()
    {
        while (!stop_) {
            // Without a reader the writing end does not open (ENXIO): the knock never blocks.
            const int descriptor = ::open(name_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                opened_ = true;
                [[maybe_unused]] const ssize_t written = ::write(descriptor, payload_.constData(), payload_.size());
                ::close(descriptor);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const QByteArray name_;
    const QByteArray payload_;
    const bool made_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};
