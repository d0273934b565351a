#include "maintenance/ImportRun.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

ImportRun::ImportRun(Database* main, Step step, QObject* parent)
    : QObject(parent)
    , m_step(std::move(step))
{
    std::function<std::unique_ptr<Database>()> another;
    if (main) {
        another = main->anotherConnection();
        if (!another) {
            // No second connection: the step runs here, the window kept live between its chunks.
            run(main);
            QTimer::singleShot(0, this, &ImportRun::finished);
            return;
        }
    }
    m_thread = QThread::create([this, another] {
        if (!another) {
            run(nullptr);
            return;
        }
        try {
            const std::unique_ptr<Database> db = another();
            run(db.get());
        } catch (const DbError& e) {
            m_error = e;
            m_done = true;
        }
    });
    connect(m_thread, &QThread::finished, this, &ImportRun::finished);
    m_thread->start();
}

ImportRun::~ImportRun()
{
    m_cancelled = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ImportRun::run(Database* db)
{
    const bool here = !m_thread;
    const auto progress = [this, here](double share) {
        m_share.store(share, std::memory_order_relaxed);
        if (here)
            QCoreApplication::processEvents();
        return !m_cancelled.load();
    };
    try {
        m_step(db, progress);
    } catch (const DbError& e) {
        m_error = e;
    }
    m_done = true;
}
