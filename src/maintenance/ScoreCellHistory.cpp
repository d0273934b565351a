#include "maintenance/ScoreCellHistory.h"

#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "maintenance/ScoreHistoryWindow.h"
#include "shell/Messages.h"

#include <QAction>

void addCellHistoryCommand(ScoreGridView* grid)
{
    auto* history = new QAction(QStringLiteral("查看修改记录"), grid);
    history->setObjectName(QStringLiteral("actCellHistory"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    history->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(history);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(history, &QAction::triggered, grid, [grid] {
        const ScoreHistoryFilter filter = cellHistoryFilter(*grid->gridModel(), grid->currentIndex());
        if (filter.student.isEmpty()) {
            ShowMsg(QStringLiteral("请先选中一个成绩格子!"), MsgStyle::Information);
            return;
        }
        ScoreHistoryWindow::showScoreHistory(filter);
    });
}

ScoreHistoryFilter cellHistoryFilter(const ScoreGridModel& model, const QModelIndex& cell)
{
    if (!cell.isValid() || !model.isScoreCell(cell.row(), cell.column()))
        return {};
    const ScoreGridContent& c = model.content();
    ScoreHistoryFilter f;
    f.student = model.text(cell.row(), 0);
    f.subject = model.subject(cell.column());
    f.term = c.term;
    // A term without exams yet has no recorded scores: its history is the term's, which is empty.
    if (const std::optional<Exam> exam = c.exams.chosen(c.term, c.exam))
        f.exam = exam->id;
    return f;
}
