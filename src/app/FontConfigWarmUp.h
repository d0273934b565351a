#pragma once

#include <memory>

// Reads fontconfig's configuration and font caches on a thread of its own while the application
// connects to the display, instead of at the first text the login window measures. The fonts are
// the same: it is the set-up Qt would run, only earlier. Nothing where Qt does not use fontconfig.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    // Waits for the set-up; call before the first text is laid out.
    ~FontConfigWarmUp();
    void wait();

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};
