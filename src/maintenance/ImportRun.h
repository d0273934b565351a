#pragma once

#include "data/DbError.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Database;
class QThread;

// A step of an import (reading the source, classifying its rows, writing them) run on a thread of
// its own over a connection of its own to the program's database, so that the wizard repaints and
// its cancel button works however long the step takes. The share done and a cancel cross the
// threads as atomics; finished() arrives on the thread that started the step. Where no second
// connection can be made (a database held in memory), the step runs on the calling thread.
class ImportRun : public QObject
{
    Q_OBJECT
public:
    // The step: the database to use (the run's own connection, or none for a step that only reads
    // the source), and the progress to report: the share done (0..1); false when cancelled.
    using Step = std::function<void(Database* db, const std::function<bool(double)>& progress)>;

    // Starts the step; with main, over a connection made like main's.
    ImportRun(Database* main, Step step, QObject* parent = nullptr);
    // A step still running is cancelled and waited for.
    ~ImportRun() override;

    double share() const { return m_share.load(std::memory_order_relaxed); }
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    bool isRunning() const { return !m_done; }
    // The DbError the step raised; none when it ended.
    const std::optional<DbError>& error() const { return m_error; }

signals:
    void finished();

private:
    void run(Database* db);

    Step m_step;
    QThread* m_thread = nullptr;
    std::atomic<double> m_share { 0 };
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_done { false };
    std::optional<DbError> m_error;
};
