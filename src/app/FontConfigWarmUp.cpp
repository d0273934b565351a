#include "app/FontConfigWarmUp.h"

#if SCOREBOOK_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>

struct FontConfigWarmUp::Thread
{
    std::thread thread { [] { FcInit(); } };
};

FontConfigWarmUp::FontConfigWarmUp()
    : m_thread(std::make_unique<Thread>())
{
}

void FontConfigWarmUp::wait()
{
    if (m_thread && m_thread->thread.joinable())
        m_thread->thread.join();
}
#else
struct FontConfigWarmUp::Thread
{
};

FontConfigWarmUp::FontConfigWarmUp() = default;
void FontConfigWarmUp::wait() { }
#endif

FontConfigWarmUp::~FontConfigWarmUp() { wait(); }
