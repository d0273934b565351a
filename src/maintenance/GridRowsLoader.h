#pragma once

#include "data/Recordset.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BackgroundQuery;
class DataGrid;
class QTimer;

// The rows of one query in a data grid, as a list window shows a result that may be long: the
// first screen read at once, the rest read meanwhile on a connection of its own while the grid's
// caption counts the rows read; then the whole result takes the first screen's place, where the
// user stood and looked kept. A long result read again (the same statement) reads its first screen
// meanwhile too, the rows shown staying until it is there. A refresh or stop() ends a read still
// running.
class GridRowsLoader : public QObject
{
    Q_OBJECT
public:
    GridRowsLoader(DataGrid* grid, const QString& caption, QObject* parent = nullptr);
    ~GridRowsLoader() override;

    // Applied to every result before the grid shows it (a column masked, texts shown otherwise).
    void setPrepare(std::function<void(Recordset&)> prepare) { m_prepare = std::move(prepare); }

    // Runs the query and shows its first rows; the shown result goes once the database has accepted
    // it, so a refresh never holds two results and one that fails keeps the rows. Raises DbError.
    void load(const QString& statement);
    // True while the rows past the first screen are still being read or added to the grid.
    bool isLoading() const;
    // Waits for the rest of the rows (with the busy cursor) and shows them. Raises DbError.
    void waitForLoad();
    // Stops a read still running; the rows read so far stay shown.
    void stop();
    // Stops and lets the result go; the grid shows nothing.
    void clear();

    RecordsetPtr recordset() const { return m_rows; }
    QString statement() const { return m_statement; }

signals:
    // The whole result is shown (at once, or after the rest was read and added to the grid).
    void loaded();

private:
    enum class KeepColumnWidths { No, Yes };
    void show(RecordsetPtr rows, KeepColumnWidths keep = KeepColumnWidths::No);
    // A refresh's first screen in the place of the rows shown (after it was read meanwhile).
    void showRefreshed();
    // After the first screen: the rest read meanwhile, or none when complete.
    void readTheRest(bool complete);
    void finishLoad();
    void showProgress();

    DataGrid* m_grid;
    QString m_caption;
    QString m_statement;
    RecordsetPtr m_rows;
    std::function<void(Recordset&)> m_prepare;
    std::unique_ptr<BackgroundQuery> m_refreshing; // a long result's first screen read again meanwhile
    std::unique_ptr<BackgroundQuery> m_loading; // the rest of a long result, read meanwhile
    QTimer* m_progress; // shows in the grid's caption how far that read is
    bool m_growing = false; // the whole result is shown, its rows still being added to the grid
};
