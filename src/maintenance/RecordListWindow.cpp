#include "maintenance/RecordListWindow.h"

#include "data/DbError.h"
#include "export/PrintOutput.h"
#include "export/PrintTables.h"
#include "export/WorkbookExport.h"
#include "maintenance/ClassHistoryWindow.h"
#include "maintenance/ClassTransferDialog.h"
#include "maintenance/DataGrid.h"
#include "maintenance/GridRowsLoader.h"
#include "maintenance/LeaversChoice.h"
#include "maintenance/ListFilter.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace {
const QString kSortUp = QStringLiteral("排序-升");
const QString kSortDown = QStringLiteral("排序-降");
const QString kPasswordMask = QStringLiteral("******");
const QString kGridCaption = QStringLiteral("双击编辑数据");
// A kind's own commands stand on a row of their own under the tool row.
constexpr int kCommandRowTop = 525, kCommandWidth = 1800;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(twRect(left, 45, 990, 360));
    button->setAutoDefault(false);
    return button;
}
} // namespace

RecordListWindow::RecordListWindow(const RecordKind& kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind.listName());
    setWindowTitle(QString::fromUtf8(kind.listCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    resize(tw(12450), tw(6915));

    m_fieldLabel = new QLabel(QStringLiteral("查询筛选"), this);
    m_fieldLabel->setObjectName(QStringLiteral("Label1"));
    m_fieldLabel->move(tw(240), tw(210));
    m_fieldLabel->adjustSize();
    m_filterValue = new QLineEdit(this);
    m_filterValue->setObjectName(QStringLiteral("Text1"));
    m_filterValue->setGeometry(twRect(3000, 120, 3255, 285));
    cmdBack = makeButton(this, "cmdBack", QStringLiteral("返回(&S)"), 7800);
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("关闭(&C)"), 10200);
    m_filterField = new QComboBox(this);
    m_filterField->setObjectName(QStringLiteral("Combo1"));
    m_filterField->setEditable(true);
    m_filterField->setInsertPolicy(QComboBox::NoInsert);
    m_filterField->setCompleter(nullptr);
    m_filterField->setGeometry(twRect(1200, 90, 1575, 315));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DG"));
    m_grid->setCaption(kGridCaption);
    m_grid->setGeometry(twRect(120, 600, 11655, 6255));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("打印(&P)"), 9000);
    cmdFilter = makeButton(this, "cmdFilter", QStringLiteral("筛选(&A)"), 6600);
    cmdPreview = makeButton(this, "cmdPreview", QStringLiteral("打印预览(&V)"), 11340);
    // Tab follows the tool row left to right, the field box, the value box and 筛选 first, then the
    // grid: a value typed after Tab lands in the value box, not in the grid's keyboard search.
    // The value box still holds the focus when the window opens (showEvent).
    int commandLeft = 120;
    for (const ListCommand& command : kind.listCommands) {
        auto* button = new QPushButton(QString::fromUtf8(command.caption), this);
        button->setObjectName(QString::fromLatin1(command.name));
        button->setAutoDefault(false);
        button->setGeometry(twRect(commandLeft, kCommandRowTop, kCommandWidth, 360));
        commandLeft += kCommandWidth + 90;
        connect(button, &QPushButton::clicked, this, [this, run = command.run] {
            QPointer<RecordListWindow> self(this);
            if (run(this) && self)
                reloadRows();
        });
        m_commands << button;
    }
    if (kind.leaversChoice) {
        // The students who have left are kept but left out of the current list until asked for.
        m_withLeavers = LeaversChoice::make(this);
        m_withLeavers->move(tw(commandLeft), tw(kCommandRowTop + 60));
        m_withLeavers->adjustSize();
        connect(m_withLeavers, &QCheckBox::toggled, this, &RecordListWindow::reloadRows);
    }
    QList<QWidget*> tabOrder = { m_filterField, m_filterValue, cmdFilter, cmdBack, cmdPrint, cmdClose, cmdPreview };
    for (QPushButton* button : std::as_const(m_commands))
        tabOrder << button;
    if (m_withLeavers)
        tabOrder << m_withLeavers;
    tabOrder << m_grid;
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(cmdFilter, &QPushButton::clicked, this, &RecordListWindow::filterRows);
    connect(m_filterValue, &QLineEdit::returnPressed, this, &RecordListWindow::filterRows);
    connect(cmdBack, &QPushButton::clicked, this, &RecordListWindow::reloadRows);
    connect(cmdPrint, &QPushButton::clicked, this, &RecordListWindow::exportWorkbook);
    connect(cmdPreview, &QPushButton::clicked, this, &RecordListWindow::previewPrintout);
    connect(cmdClose, &QPushButton::clicked, this, &RecordListWindow::closeWindow);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmdClose, &QPushButton::click);
    connect(m_grid, &DataGrid::Click, this, &RecordListWindow::pickFieldOfCurrentCell);
    connect(m_grid, &DataGrid::RowColChange, this, &RecordListWindow::pickFieldOfCurrentCell);
    connect(m_grid, &DataGrid::DblClick, this, &RecordListWindow::openSelectedRecord);
    connect(m_grid, &DataGrid::HeadClick, this, &RecordListWindow::sortByColumn);
    if (qstrcmp(kind.code, "xsxx") == 0) {
        // A student changes class from the list: the row's student, kept in the history.
        m_transfer = new QAction(QStringLiteral("调班(&T)…"), m_grid);
        m_transfer->setObjectName(QStringLiteral("actTransfer"));
        m_grid->addAction(m_transfer);
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, this, &RecordListWindow::showStudentMenu);
        connect(m_transfer, &QAction::triggered, this, &RecordListWindow::transferSelectedStudent);
        auto* history = new QAction(QStringLiteral("班级记录(&H)…"), m_grid);
        history->setObjectName(QStringLiteral("actClassHistory"));
        m_grid->addAction(history);
        connect(history, &QAction::triggered, this, &RecordListWindow::showSelectedStudentHistory);
    }
    m_rows = new GridRowsLoader(m_grid, kGridCaption, this);
    m_rows->setPrepare([this](Recordset& fresh) {
        for (const RecordField& f : m_kind.fields)
            if (f.secret)
                fresh.maskField(QString::fromUtf8(f.column), kPasswordMask);
    });

    registerForm(this);

    // On first show the field box lists the grid's headings once; refreshes do not refill it.
    guarded([this] { DataRefresh(); });
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_filterField->addItem(m_grid->columnCaption(c));
    m_filterField->setCurrentIndex(-1);
}

RecordListWindow::~RecordListWindow() = default;

bool RecordListWindow::isLoading() const { return m_rows->isLoading(); }

RecordsetPtr RecordListWindow::recordset() const { return m_rows->recordset(); }

QString RecordListWindow::selectedText(const QString& columnCaption) const
{
    return m_grid->currentRow() < 0 ? QString() : m_grid->currentText(columnCaption);
}

void RecordListWindow::DataRefresh()
{
    if (strSql.isEmpty() || m_kind.listQueryOf)
        strSql = m_kind.defaultQuery(m_withLeavers && m_withLeavers->isChecked());
    m_rows->load(strSql);
}

void RecordListWindow::waitForLoad() { m_rows->waitForLoad(); }

void RecordListWindow::filterRows()
{
    guarded([this] {
        waitForLoad();
        const RecordsetPtr rs = recordset();
        const QString field = m_filterField->currentText();
        if (field.isEmpty() || !rs)
            return;
        const int index = rs->fieldIndex(field.trimmed());
        if (index < 0) {
            ShowMsg(QStringLiteral("没有名为“%1”的字段,无法筛选!").arg(field), MsgStyle::Information);
            return;
        }
        if (const auto expression = listFilterExpression(field, m_filterValue->text(), rs->field(index).type))
            applyFilter(*expression);
    });
}

void RecordListWindow::applyFilter(const QString& expression)
{
    try {
        recordset()->setFilter(expression);
    } catch (const DbError& e) {
        // The result set keeps its view when it rejects an expression.
        ShowMsg(QStringLiteral("筛选条件无效,列表保持不变。\n") + e.description(), MsgStyle::Information);
    }
}

void RecordListWindow::reloadRows()
{
    guarded([this] { DataRefresh(); });
}

void RecordListWindow::exportWorkbook()
{
    guarded([this] {
        if (ShowMsg(QStringLiteral("是否打印?"), MsgStyle::Question) == MsgStyle::No)
            return;
        waitForLoad();
        if (const RecordsetPtr rs = recordset())
            RecordsetPrintInExcel(rs, QString::fromUtf8(m_kind.table));
    });
}

void RecordListWindow::previewPrintout()
{
    guarded([this] { waitForLoad(); });
    if (const RecordsetPtr rs = recordset())
        previewDocument({ windowTitle(), {}, { recordsetTable(rs) } });
}

void RecordListWindow::closeWindow()
{
    m_rows->clear();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void RecordListWindow::pickFieldOfCurrentCell()
{
    const int column = m_grid->currentColumn();
    if (m_grid->currentRow() < 0 || column <= 0)
        return;
    m_filterField->setEditText(m_grid->columnCaption(column));
}

void RecordListWindow::openSelectedRecord()
{
    if (m_grid->currentRow() < 0 || m_grid->currentColumn() <= 0)
        return;
    guarded([this] {
        const QString selector = QStringLiteral(" ID=") + m_grid->currentText(QStringLiteral("ID"));
        auto* edit = new RecordEditWindow(m_kind, this);
        edit->setTag(selector);
        edit->setWindowTitle(QStringLiteral("当前编辑记录 ") + selector);
        QPointer<RecordListWindow> self(this);
        edit->exec(); // deletes itself when it closes
        if (self) // the list may have been closed meanwhile (the frame's close commands)
            DataRefresh();
    });
}

void RecordListWindow::showStudentMenu(const QPoint& at)
{
    // 调班 is an administrator's, as in the edit window: the role is read when the menu opens, so
    // that a list left open follows a change of it.
    bool managesSchool = false;
    guarded([&] { managesSchool = currentScope().managesSchool(); });
    m_transfer->setVisible(managesSchool);
    QMenu::exec(m_grid->actions(), m_grid->mapToGlobal(at), nullptr, m_grid);
}

void RecordListWindow::transferSelectedStudent()
{
    if (m_grid->currentRow() < 0)
        return;
    if (!currentScope().managesSchool()) {
        ShowMsg(QStringLiteral("只有管理员可以给学生调班!"), MsgStyle::OkOnly + MsgStyle::ExclamationIcon);
        return;
    }
    QPointer<RecordListWindow> self(this);
    if (transferStudentClass(this, m_grid->currentText(QStringLiteral("学号"))) && self)
        guarded([this] { DataRefresh(); });
}

void RecordListWindow::showSelectedStudentHistory()
{
    if (m_grid->currentRow() < 0)
        return;
    QPointer<RecordListWindow> self(this);
    if (showClassHistory(this, m_grid->currentText(QStringLiteral("ID")).toLongLong()) && self)
        guarded([this] { DataRefresh(); });
}

void RecordListWindow::sortByColumn(int column)
{
    m_filterField->setEditText(m_grid->columnCaption(column));
    guarded([this] {
        waitForLoad();
        toggleSort();
    });
}

void RecordListWindow::toggleSort()
{
    if (m_sortDirection == kSortUp) {
        m_sortDirection = kSortDown;
        sortDescending();
    } else {
        m_sortDirection = kSortUp;
        sortAscending();
    }
}

void RecordListWindow::sortAscending()
{
    if (const RecordsetPtr rs = recordset())
        rs->setSort(listSortExpression(m_filterField->currentText(), false));
}

void RecordListWindow::sortDescending()
{
    if (const RecordsetPtr rs = recordset())
        rs->setSort(listSortExpression(m_filterField->currentText(), true));
}

void RecordListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid fills the window below the tool row with the same narrow margin left and right. A
    // window too small to hold any of it hides the grid rather than letting it hang out of the window.
    const int margin = tw(5);
    // Below the kind's commands and its choice where it has some, the grid as much shorter.
    const int designedTop = m_fieldLabel->y() + tw(300);
    int rowBottom = -1;
    if (!m_commands.isEmpty())
        rowBottom = m_commands.first()->geometry().bottom();
    if (m_withLeavers)
        rowBottom = std::max(rowBottom, m_withLeavers->geometry().bottom());
    const int top = rowBottom < 0 ? designedTop : rowBottom + tw(60);
    const QRect room(margin, top, width() - 2 * margin, height() - tw(530) - (top - designedTop));
    m_grid->setVisible(room.width() > 0 && room.height() > 0);
    if (m_grid->isVisibleTo(this))
        m_grid->setGeometry(room);
}

void RecordListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_filterValue->setFocus(Qt::OtherFocusReason);
    }
}
