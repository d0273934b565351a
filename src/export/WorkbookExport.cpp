#include "export/WorkbookExport.h"

#include "data/Value.h"
#include "export/ExportDestination.h"
#include "export/ExportResult.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QProgressDialog>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr int kSheetRows = 1048576; // rows one worksheet holds, the header row included
constexpr int kProgressThreshold = 5000; // exports shorter than this finish before anyone waits
constexpr int kProgressStep = 1000;

// The UTF-8 of texts met before: a result's cells share one text per distinct value (a subject,
// a term), so each is converted once. The cache holds the texts it knows, so that a text's data
// cannot be freed and its address reused while it is cached; it starts afresh when full.
class Utf8Cache
{
public:
    const QByteArray& utf8(const QString& text)
    {
        const auto at = m_known.constFind(text.constData());
        if (at != m_known.constEnd() && at->first.size() == text.size())
            return at->second;
        if (m_known.size() >= kCapacity)
            m_known.clear();
        return m_known.insert(text.constData(), { text, text.toUtf8() })->second;
    }

private:
    static constexpr int kCapacity = 4096;
    QHash<const QChar*, std::pair<QString, QByteArray>> m_known;
};

void writeCell(lxw_worksheet* sheet, int row, int col, const QVariant& v, Utf8Cache& texts)
{
    if (!v.isValid() || v.isNull())
        return;
    // A stored infinity or NaN goes in as its text: a spreadsheet cannot read it as a number.
    if (Value::isNumber(v) && std::isfinite(v.toDouble())) {
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), v.toDouble(), nullptr);
        return;
    }
    if (v.metaType().id() == QMetaType::Bool) {
        worksheet_write_boolean(sheet, lxw_row_t(row), lxw_col_t(col), v.toBool() ? 1 : 0, nullptr);
        return;
    }
    const QByteArray& text = v.metaType().id() == QMetaType::QString
        ? texts.utf8(*static_cast<const QString*>(v.constData()))
        : texts.utf8(Value::text(v));
    if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.constData(), nullptr);
}

// A workbook that is closed (and so written) however the export ends.
struct Workbook
{
    lxw_workbook* book;
    explicit Workbook(lxw_workbook* b)
        : book(b)
    {
    }
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    lxw_error close() { return workbook_close(std::exchange(book, nullptr)); }
};

// Progress for an export long enough that the user would otherwise see a frozen window.
std::unique_ptr<QProgressDialog> progressFor(int rows)
{
    if (rows < kProgressThreshold)
        return nullptr;
    auto progress = std::make_unique<QProgressDialog>(
        QStringLiteral("正在导出 %1 行…").arg(rows), QString(), 0, rows, QApplication::activeWindow());
    progress->setObjectName(QStringLiteral("exportProgress"));
    progress->setWindowTitle(GetAppTitle());
    progress->setWindowModality(Qt::WindowModal);
    progress->setCancelButton(nullptr);
    progress->setMinimumDuration(0);
    return progress;
}

} // namespace

QString writeWorkbook(
    const QStringList& headers, int rowCount, const std::function<QVariant(int, int)>& cell, const QString& name)
{
    const QString folder = exportFolder();
    if (folder.isEmpty()) {
        ShowMsg(QStringLiteral("临时文件夹和文档文件夹都不可用，导出未完成。"), MsgStyle::Information);
        return QString();
    }
    // Declared before the workbook, so that a workbook closed on the way out is removed after.
    PendingWorkbook pending(folder);
    const QString& path = pending.path();
    if (path.isEmpty()) {
        ShowMsg(QStringLiteral("无法在文件夹“%1”中建立工作簿文件，导出未完成。").arg(QDir::toNativeSeparators(folder)),
            MsgStyle::Information);
        return QString();
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray nativePath = QFile::encodeName(path);
    Workbook book(workbook_new_opt(nativePath.constData(), &options));
    if (!book.book) {
        ShowMsg(QStringLiteral("无法建立工作簿文件“%1”，导出未完成。").arg(path), MsgStyle::Information);
        return QString();
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book.book, nullptr);
    Utf8Cache texts;
    for (int c = 0; c < headers.size(); ++c)
        writeCell(sheet, 0, c, headers[c], texts);

    const int written = std::min(rowCount, kSheetRows - 1);
    lxw_error result = LXW_NO_ERROR;
    {
        const BusyCursor wait;
        std::unique_ptr<QProgressDialog> progress = progressFor(written);
        for (int r = 0; r < written; ++r) {
            for (int c = 0; c < headers.size(); ++c)
                writeCell(sheet, r + 1, c, cell(r, c), texts);
            if (progress && r % kProgressStep == 0) {
                progress->setValue(r);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        progress.reset();
        result = book.close();
    }
    if (result != LXW_NO_ERROR) {
        ShowMsg(QStringLiteral("工作簿文件写入失败：%1\r\n（磁盘可能已满。）导出未完成，没有留下不完整的文件。")
                    .arg(QString::fromUtf8(lxw_strerror(result))),
            MsgStyle::Information);
        return QString();
    }
    const QString fileName = proposedWorkbookName(name, QDate::currentDate());
    const QString finalPath = unusedPath(folder, fileName);
    if (const QString problem = pending.keepAs(finalPath); !problem.isEmpty()) {
        ShowMsg(QStringLiteral("工作簿文件写入失败：%1\r\n导出未完成。").arg(problem), MsgStyle::Information);
        return QString();
    }
    if (written < rowCount)
        ShowMsg(
            QStringLiteral("一张工作表最多容纳 %1 行数据，只导出了前 %1 行（共 %2 行）。").arg(written).arg(rowCount),
            MsgStyle::Information);
    return presentWorkbook(finalPath, fileName);
}

void RecordsetPrintInExcel(const RecordsetPtr& rs, const QString& name)
{
    if (rs->RecordCount() == 0)
        return;
    QStringList headers;
    for (int i = 0; i < rs->fieldCount(); ++i)
        headers << rs->field(i).name;
    writeWorkbook(
        headers, rs->RecordCount(),
        [&](int r, int c) {
            const QVariant v = rs->valueAt(r, c);
            if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
                return QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            return v;
        },
        name);
    rs->MoveLast();
    rs->MoveNext();
}

namespace {

// A cell text as shown. A text that is plainly a number ("85", "86.5", "580") goes in as a
// number, so that the sheet's scores can be summed; "007" or "1e5" stay text as they are.
QVariant shownCell(const QString& text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok && Value::text(QVariant(number)) == text)
        return QVariant(number);
    return QVariant(text);
}

} // namespace

void ListViewPrintInExcel(QTreeWidget* list, const QString& name)
{
    QStringList headers;
    if (QTreeWidgetItem* header = list->headerItem())
        for (int c = 0; c < list->columnCount(); ++c)
            headers << header->text(c);
    writeWorkbook(
        headers, list->topLevelItemCount(), [&](int r, int c) { return shownCell(list->topLevelItem(r)->text(c)); },
        name);
}

void TablePrintInExcel(const QStringList& headers, const QList<QStringList>& rows, const QString& name)
{
    writeWorkbook(
        headers, int(rows.size()), [&](int r, int c) { return shownCell(rows[r].value(c)); }, name);
}
