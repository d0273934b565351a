#include "maintenance/DataGrid.h"

#include "maintenance/RecordsetModel.h"
#include "shell/ColumnFit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("DGCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Mid);
    m_caption->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(m_caption);

    m_model = new RecordsetModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DGView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ElidedTextToolTips(m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSortingEnabled(false); // sorting belongs to the result set
    m_view->setTabKeyNavigation(false); // the arrows move between cells; Tab goes on to the next control
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setFocusProxy(m_view);
    m_view->installEventFilter(this);
    layout->addWidget(m_view);

    connect(m_view, &QTableView::clicked, this, [this] { emit Click(); });
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit DblClick(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::HeadClick);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit RowColChange(); });
    connect(m_model, &RecordsetModel::grown, this, &DataGrid::grown);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and F2 on the current cell open it as a double-click on it does.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2;
        if (opens && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_view->currentIndex().isValid()) {
            emit DblClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void DataGrid::setCaption(const QString& caption) { m_caption->setText(caption); }
QString DataGrid::caption() const { return m_caption->text(); }
void DataGrid::setRecordset(RecordsetPtr rs)
{
    m_model->setRecordset(std::move(rs));
    // Fitted to new rows only: filtering and sorting them keeps the widths the user sees.
    const int designed = m_view->horizontalHeader()->defaultSectionSize();
    fitColumnsToContents(m_view, m_view->horizontalHeader(), [designed](int) { return designed; });
}
void DataGrid::replaceRecordset(RecordsetPtr rs) { m_model->growInto(std::move(rs)); }
bool DataGrid::isGrowing() const { return m_model->isGrowing(); }
void DataGrid::finishGrowing() { m_model->finishGrowing(); }
RecordsetPtr DataGrid::recordset() const { return m_model->recordset(); }

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.column() : -1;
}

int DataGrid::columnCount() const { return m_model->columnCount(); }

QString DataGrid::columnCaption(int column) const { return m_model->headerData(column, Qt::Horizontal).toString(); }

QString DataGrid::currentText(const QString& caption) const
{
    const int row = currentRow();
    if (row < 0)
        return QString();
    for (int c = 0; c < columnCount(); ++c)
        if (columnCaption(c).compare(caption, Qt::CaseInsensitive) == 0)
            return m_model->index(row, c).data().toString();
    return QString();
}
