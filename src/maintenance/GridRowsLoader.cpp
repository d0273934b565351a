#include "maintenance/GridRowsLoader.h"

#include "data/BackgroundQuery.h"
#include "data/BackgroundRelease.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "maintenance/DataGrid.h"
#include "shell/BusyCursor.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Platform.h"

#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {
// Rows read before the window shows: a screenful and more; a longer result reads the rest meanwhile.
constexpr int kFirstScreenRows = 500;
constexpr int kProgressMs = 200;
} // namespace

GridRowsLoader::GridRowsLoader(DataGrid* grid, const QString& caption, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_caption(caption)
    , m_progress(new QTimer(this))
{
    m_progress->setInterval(kProgressMs);
    connect(m_progress, &QTimer::timeout, this, &GridRowsLoader::showProgress);
    connect(m_grid, &DataGrid::grown, this, [this] {
        if (m_growing) {
            m_growing = false;
            emit loaded();
        }
    });
}

bool GridRowsLoader::isLoading() const { return m_refreshing != nullptr || m_loading != nullptr || m_growing; }

GridRowsLoader::~GridRowsLoader()
{
    stop();
    // The result's memory goes back to the system with its window, not only to the allocator
    // (which keeps a long result's small blocks for the process).
    if (m_rows)
        releaseInBackground(std::move(m_rows), &Platform::releaseFreedMemory);
}

void GridRowsLoader::load(const QString& statement)
{
    // A long result read again (a refresh) is read meanwhile from its first row on: the rows shown
    // stay until its first screen is there, and the window waits for no statement.
    const bool longRefresh = statement == m_statement && m_rows && m_rows->isOpen()
        && (isLoading() || m_rows->RecordCount() > kFirstScreenRows);
    stop(); // a read still running for the previous query stops first
    m_statement = statement;
    if (longRefresh && (m_refreshing = gCurrentDb->readFirstRowsInBackground(m_statement, kFirstScreenRows))) {
        connect(m_refreshing.get(), &BackgroundQuery::finished, this, [this] { guarded([this] { showRefreshed(); }); });
        showProgress();
        m_progress->start();
        return;
    }
    bool complete = true;
    RecordsetPtr first = gCurrentDb->OpenRecordsetFirstRows(m_statement, kFirstScreenRows, &complete, [this] {
        m_grid->setRecordset(nullptr);
        releaseInBackground(std::move(m_rows));
    });
    show(std::move(first));
    readTheRest(complete);
}

void GridRowsLoader::showRefreshed()
{
    if (!m_refreshing)
        return;
    const std::unique_ptr<BackgroundQuery> refreshing = std::move(m_refreshing);
    m_progress->stop();
    m_grid->setCaption(m_caption);
    RecordsetPtr first = refreshing->take(); // a DbError leaves the rows shown as they were
    m_grid->setRecordset(nullptr);
    releaseInBackground(std::move(m_rows));
    show(std::move(first));
    readTheRest(refreshing->complete());
}

void GridRowsLoader::readTheRest(bool complete)
{
    if (complete) {
        m_grid->setCaption(m_caption);
        emit loaded();
        return;
    }
    m_loading = gCurrentDb->readInBackground(m_statement);
    if (!m_loading) { // cannot read meanwhile: read it all now
        m_grid->setCaption(m_caption);
        show(gCurrentDb->OpenRecordset(m_statement, CursorType::Keyset, LockType::Optimistic));
        emit loaded();
        return;
    }
    connect(m_loading.get(), &BackgroundQuery::finished, this, [this] { guarded([this] { finishLoad(); }); });
    showProgress();
    m_progress->start();
}

void GridRowsLoader::showProgress()
{
    if (!m_loading && !m_refreshing)
        return;
    // The read counts from the first row; the first screen is there already (but for a refresh's).
    const int read
        = m_refreshing ? m_refreshing->rowsRead() : std::max(m_loading->rowsRead(), m_rows ? m_rows->RecordCount() : 0);
    m_grid->setCaption(m_caption + QStringLiteral("（正在载入，已读 %1 行…）").arg(QLocale().toString(read)));
}

void GridRowsLoader::stop()
{
    m_progress->stop();
    m_refreshing.reset();
    m_loading.reset();
    // Rows the grid still adds go on being added, unless a new result takes their place.
    m_growing = false;
}

void GridRowsLoader::clear()
{
    stop();
    if (m_rows && m_rows->isOpen())
        m_rows->Close();
    m_rows.reset();
    m_grid->setRecordset(nullptr);
}

void GridRowsLoader::show(RecordsetPtr rows, KeepColumnWidths keep)
{
    if (m_prepare)
        m_prepare(*rows);
    m_rows = std::move(rows);
    if (keep == KeepColumnWidths::Yes)
        m_grid->replaceRecordset(m_rows);
    else
        m_grid->setRecordset(m_rows);
}

void GridRowsLoader::finishLoad()
{
    if (!m_loading)
        return;
    const std::unique_ptr<BackgroundQuery> loading = std::move(m_loading);
    m_progress->stop();
    m_grid->setCaption(m_caption);
    RecordsetPtr all;
    try {
        all = loading->take();
    } catch (const DbError&) {
        // The file would not be read beside the program's own connection: read it all over that.
        all = gCurrentDb->OpenRecordset(m_statement, CursorType::Keyset, LockType::Optimistic);
    }
    // The whole result takes the first screen's place; where the user stood and looked stays.
    QTableView* view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    const int scrolled = view->verticalScrollBar()->value();
    // The rows shown so far are the first of these: the columns keep the widths fitted to them,
    // and the grid adds the others in steps.
    m_growing = true;
    show(std::move(all), KeepColumnWidths::Yes);
    if (current.isValid())
        view->setCurrentIndex(view->model()->index(current.row(), current.column()));
    view->verticalScrollBar()->setValue(scrolled);
}

void GridRowsLoader::waitForLoad()
{
    if (!isLoading())
        return;
    const BusyCursor wait;
    showRefreshed();
    finishLoad();
    m_grid->finishGrowing();
}
