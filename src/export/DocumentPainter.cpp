#include "export/DocumentPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal kTitlePoints = 16;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kTextPoints = 10;
constexpr qreal kTablePoints = 9;
constexpr qreal kSmallestStripPoints = 6;

// Lays out and, with a painter, draws: the first pass counts the pages, the second paints them.
class PageWriter
{
public:
    PageWriter(QPagedPaintDevice& device, QPainter* painter, const PrintDocument& doc, int pageCount,
        const PageProgress& progress = {})
        : m_device(device)
        , m_painter(painter)
        , m_doc(doc)
        , m_pageCount(pageCount)
        , m_progress(progress)
        , m_width(device.width())
        , m_height(device.height())
    {
        startPage();
    }

    int pages() const { return m_page; }
    bool stopped() const { return m_stopped; }

    void write(const PrintBlock& block)
    {
        if (m_stopped)
            return;
        switch (block.kind) {
        case PrintBlock::Title:
            textLine(block.text, printFont(kTitlePoints, true), Qt::AlignHCenter, 1.8);
            break;
        case PrintBlock::Heading:
            textLine(block.text, printFont(kHeadingPoints, true), Qt::AlignLeft, 1.6);
            break;
        case PrintBlock::Text:
            textLine(block.text, printFont(kTextPoints), Qt::AlignLeft, 1.5);
            break;
        case PrintBlock::FillInLine:
            fillInLine(block.text);
            break;
        case PrintBlock::Table:
            table(block.headers, block.rows);
            break;
        case PrintBlock::Image:
            image(block.image);
            break;
        case PrintBlock::Strip:
            strip(block.text, block.headers, block.rows);
            break;
        case PrintBlock::PageBreak:
            if (m_y > m_bodyTop)
                newPage();
            break;
        }
    }

private:
    qreal lineHeight(const QFont& font, qreal factor) const { return QFontMetricsF(font, &m_device).height() * factor; }

    // Room for a block of this height, on a new page where this one is too full.
    void ensureRoom(qreal height)
    {
        if (m_y + height > m_bodyBottom && m_y > m_bodyTop)
            newPage();
    }

    void newPage()
    {
        if (m_painter)
            m_device.newPage();
        startPage();
    }

    void startPage()
    {
        ++m_page;
        if (m_progress && !m_progress(m_page, m_pageCount))
            m_stopped = true;
        qreal y = 0;
        const QFont footFont = printFont(kTablePoints);
        const qreal footHeight = lineHeight(footFont, 1.5);
        if (!m_doc.title.isEmpty()) {
            const QFont titleFont = printFont(kHeadingPoints, true);
            const qreal h = lineHeight(titleFont, 1.5);
            draw(QRectF(0, y, m_width, h), m_doc.title, titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
            y += h;
        }
        const QFont headFont = printFont(kTextPoints);
        for (const QString& line : m_doc.headLines) {
            const qreal h = lineHeight(headFont, 1.3);
            draw(QRectF(0, y, m_width, h), line, headFont, Qt::AlignLeft | Qt::AlignVCenter);
            y += h;
        }
        if (y > 0) {
            y += lineHeight(headFont, 0.3);
            if (m_painter)
                m_painter->drawLine(QPointF(0, y), QPointF(m_width, y));
            y += lineHeight(headFont, 0.5);
        }
        if (m_painter && m_pageCount > 0)
            draw(QRectF(0, m_height - footHeight, m_width, footHeight),
                QStringLiteral("第 %1 页 / 共 %2 页").arg(m_page).arg(m_pageCount), footFont,
                Qt::AlignHCenter | Qt::AlignBottom);
        m_bodyTop = y;
        m_y = y;
        m_bodyBottom = m_height - footHeight;
    }

    void draw(const QRectF& box, const QString& text, const QFont& font, int flags)
    {
        if (!m_painter)
            return;
        m_painter->setFont(font);
        const QString shown = QFontMetricsF(font, &m_device).elidedText(text, Qt::ElideRight, box.width());
        m_painter->drawText(box, flags, shown);
    }

    void textLine(const QString& text, const QFont& font, Qt::Alignment align, qreal factor)
    {
        const qreal h = lineHeight(font, factor);
        ensureRoom(h);
        draw(QRectF(0, m_y, m_width, h), text, font, int(align | Qt::AlignVCenter));
        m_y += h;
    }

    void fillInLine(const QString& caption)
    {
        const QFont font = printFont(kTextPoints);
        const qreal h = lineHeight(font, 2.4);
        ensureRoom(h);
        const qreal captionWidth = QFontMetricsF(font, &m_device).horizontalAdvance(caption + u' ');
        draw(QRectF(0, m_y, m_width, h), caption, font, Qt::AlignLeft | Qt::AlignBottom);
        if (m_painter)
            m_painter->drawLine(QPointF(captionWidth, m_y + h - 2), QPointF(m_width, m_y + h - 2));
        m_y += h;
    }

    // The width a table's columns take at the table's font, header bold, before they fill the page.
    qreal naturalWidth(const QStringList& headers, const QList<QStringList>& rows) const
    {
        const QFontMetricsF fm(printFont(kTablePoints), &m_device);
        const QFontMetricsF bold(printFont(kTablePoints, true), &m_device);
        const qreal padding = fm.horizontalAdvance(QStringLiteral("国"));
        qreal sum = 0;
        for (int c = 0; c < headers.size(); ++c) {
            qreal w = bold.horizontalAdvance(headers[c]);
            for (const QStringList& row : rows)
                w = std::max(w, fm.horizontalAdvance(row.value(c)));
            sum += w + padding;
        }
        return std::max(sum, qreal(1));
    }

    QList<qreal> columnWidths(const QStringList& headers, const QList<QStringList>& rows, const QFont& font) const
    {
        const QFontMetricsF fm(font, &m_device);
        const qreal padding = fm.horizontalAdvance(QStringLiteral("国"));
        QList<qreal> widths;
        for (const QString& h : headers)
            widths << fm.horizontalAdvance(h) + padding;
        for (const QStringList& row : rows)
            for (int c = 0; c < widths.size() && c < row.size(); ++c)
                widths[c] = std::max(widths[c], fm.horizontalAdvance(row[c]) + padding);
        qreal sum = 0;
        for (const qreal w : widths)
            sum += w;
        // Fill the page's width; a table wider than the page shrinks, its long cells elided.
        for (qreal& w : widths)
            w = sum > 0 ? w * m_width / sum : 0;
        return widths;
    }

    void tableRow(const QStringList& cells, const QList<qreal>& widths, const QFont& font, qreal h, bool header)
    {
        if (m_painter) {
            if (header)
                m_painter->fillRect(QRectF(0, m_y, m_width, h), QColor(230, 230, 230));
            qreal x = 0;
            for (int c = 0; c < widths.size(); ++c) {
                const QRectF cell(x, m_y, widths[c], h);
                m_painter->drawRect(cell);
                draw(cell.adjusted(widths[c] > 8 ? 4 : 0, 0, -2, 0), cells.value(c), font,
                    Qt::AlignLeft | Qt::AlignVCenter);
                x += widths[c];
            }
        }
        m_y += h;
    }

    void table(const QStringList& headers, const QList<QStringList>& rows)
    {
        const QFont font = printFont(kTablePoints);
        const QFont headerFont = printFont(kTablePoints, true);
        // Counting needs only the rows' height: the widths are measured for drawing alone.
        const QList<qreal> widths = m_painter ? columnWidths(headers, rows, font) : QList<qreal>();
        const qreal h = lineHeight(font, 1.6);
        ensureRoom(2 * h); // the header never stands alone at the foot of a page
        tableRow(headers, widths, headerFont, h, true);
        for (const QStringList& row : rows) {
            if (m_y + h > m_bodyBottom) {
                newPage();
                if (m_stopped)
                    return;
                tableRow(headers, widths, headerFont, h, true);
            }
            tableRow(row, widths, font, h, false);
        }
        m_y += h / 2;
    }

    // A strip to be cut from the page: never split, so it moves whole to the next page where this
    // one has no room for it; the dashed line below it is where the scissors go.
    void strip(const QString& caption, const QStringList& headers, const QList<QStringList>& rows)
    {
        const QFont captionFont = printFont(kTextPoints, true);
        // A strip has a few rows: measured in both passes, its cells are set smaller where the page
        // is too narrow for them, so that a score is never cut short.
        const qreal points = std::max(
            kSmallestStripPoints, std::min(kTablePoints, kTablePoints * m_width / naturalWidth(headers, rows)));
        const QFont font = printFont(points);
        const qreal captionHeight = lineHeight(captionFont, 1.6);
        const qreal rowHeight = lineHeight(font, 1.6);
        const qreal gap = lineHeight(font, 0.8); // above and below the cutting line
        ensureRoom(captionHeight + rowHeight * qreal(rows.size() + 1) + 2 * gap);
        draw(QRectF(0, m_y, m_width, captionHeight), caption, captionFont, Qt::AlignLeft | Qt::AlignVCenter);
        m_y += captionHeight;
        const QList<qreal> widths = m_painter ? columnWidths(headers, rows, font) : QList<qreal>();
        tableRow(headers, widths, printFont(points, true), rowHeight, true);
        for (const QStringList& row : rows)
            tableRow(row, widths, font, rowHeight, false);
        m_y += gap;
        if (m_painter) {
            const QPen solid = m_painter->pen();
            m_painter->setPen(QPen(Qt::black, 0, Qt::DashLine));
            m_painter->drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
            m_painter->setPen(solid);
        }
        m_y += gap;
    }

    void image(const QImage& picture)
    {
        if (picture.isNull())
            return;
        QSizeF size(m_width, m_width * picture.height() / qreal(picture.width()));
        const qreal bodyHeight = m_bodyBottom - m_bodyTop;
        if (size.height() > bodyHeight)
            size.scale(m_width, bodyHeight, Qt::KeepAspectRatio);
        ensureRoom(size.height());
        if (m_painter)
            m_painter->drawImage(QRectF(QPointF((m_width - size.width()) / 2, m_y), size), picture);
        m_y += size.height();
    }

    QPagedPaintDevice& m_device;
    QPainter* m_painter;
    const PrintDocument& m_doc;
    int m_pageCount;
    PageProgress m_progress;
    bool m_stopped = false;
    qreal m_width;
    qreal m_height;
    int m_page = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
};

} // namespace

QFont printFont(qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), QStringLiteral("PingFang SC") });
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

int countPages(QPagedPaintDevice& device, const PrintDocument& document)
{
    PageWriter counting(device, nullptr, document, 0);
    for (const PrintBlock& block : document.blocks)
        counting.write(block);
    return counting.pages();
}

int paintDocument(QPagedPaintDevice& device, const PrintDocument& document, const PageProgress& progress)
{
    const int pages = countPages(device, document);
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    painter.setPen(QPen(Qt::black, 0));
    PageWriter writer(device, &painter, document, pages, progress);
    for (const PrintBlock& block : document.blocks)
        writer.write(block);
    return writer.stopped() ? -1 : writer.pages();
}
