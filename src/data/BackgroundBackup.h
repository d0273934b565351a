#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// The day's automatic backup (DatabaseBackup::takeDailyBackup) taken on a thread of its own, so
// that the program is usable while the file is copied. The copy reads through connections of its
// own, as every backup does, and never touches the program's connection.
class BackgroundBackup : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundBackup(QObject* parent = nullptr);
    // Stops a copy still running.
    ~BackgroundBackup() override;

    // Starts the copy unless one is running.
    void start(const QString& databaseFile, const QDateTime& now = QDateTime::currentDateTime());
    bool isRunning() const { return m_running.load(); }
    // Waits until the copy has ended (finished has then been emitted, or will be on the next turn
    // of the event loop).
    void wait();
    // Asks the copy to stop at its next step and waits for it; the stopped copy leaves no file and
    // reports nothing.
    void stop();

signals:
    // On the object's thread once the copy has ended: the new backup's name (empty when the day
    // already had one) and the automatic backups dated after now, or why it failed.
    void finished(const QString& backupFile, const QStringList& datedLater, const QString& error);

private:
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_running { false };
};
