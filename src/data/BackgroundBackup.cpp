#include "data/BackgroundBackup.h"

#include "data/DatabaseBackup.h"
#include "data/DbError.h"

BackgroundBackup::BackgroundBackup(QObject* parent)
    : QObject(parent)
{
}

BackgroundBackup::~BackgroundBackup() { stop(); }

void BackgroundBackup::start(const QString& databaseFile, const QDateTime& now)
{
    if (m_thread.joinable()) {
        if (m_running.load())
            return;
        m_thread.join();
    }
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this, databaseFile, now] {
        QString taken;
        QStringList later;
        QString error;
        try {
            taken = DatabaseBackup::takeDailyBackup(databaseFile, now, &later, &m_stop);
        } catch (const DbError& e) {
            error = e.description();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        const bool stopped = m_stop.load();
        // Posted to the object's thread: Qt drops the call if the object is gone by then, and the
        // destructor joins this thread before the object goes.
        if (!stopped)
            QMetaObject::invokeMethod(
                this, [this, taken, later, error] { emit finished(taken, later, error); }, Qt::QueuedConnection);
        m_running = false;
    });
}

void BackgroundBackup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundBackup::stop()
{
    m_stop = true;
    wait();
}
