#include "support/XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <cmath>

// Independent of the program's workbook reader, so that a fault the writer and that reader share
// shows: the parts are taken out with unzip and read as plain XML.
namespace {

bool part(const QString& path, const QString& name, QByteArray* out)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), path, name });
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return false;
    *out = unzip.readAllStandardOutput();
    return true;
}

// The text of the element the reader stands on, its runs (<r><t>) joined; the reader ends on its end.
QString textOf(QXmlStreamReader& xml)
{
    QString text;
    const QStringView end = xml.name();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

// The column of a cell reference ("C7" is 2).
int columnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// A number as the tests compare it: a whole number a double holds exactly in full, others to 15
// digits, as a spreadsheet shows them.
QString numberText(const QString& stored)
{
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        return stored;
    if (std::abs(d) <= 9007199254740992.0 && d == double(qint64(d))) // every whole number a double holds exactly
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString firstSheetPart(const QString& path)
{
    QByteArray workbook, relations;
    if (!part(path, QStringLiteral("xl/workbook.xml"), &workbook)
        || !part(path, QStringLiteral("xl/_rels/workbook.xml.rels"), &relations))
        return QString();
    QString id;
    for (QXmlStreamReader xml(workbook); !xml.atEnd() && id.isEmpty();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    for (QXmlStreamReader xml(relations); !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship"
            && xml.attributes().value(QLatin1String("Id")) == id) {
            const QString target = xml.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    return QString();
}

} // namespace

bool readFirstSheet(const QString& path, QVector<QStringList>* rows, QVector<QStringList>* kinds)
{
    rows->clear();
    if (kinds)
        kinds->clear();
    const QString sheetPart = firstSheetPart(path);
    QByteArray sheet, strings;
    if (sheetPart.isEmpty() || !part(path, sheetPart, &sheet))
        return false;
    QStringList shared;
    if (part(path, QStringLiteral("xl/sharedStrings.xml"), &strings))
        for (QXmlStreamReader xml(strings); !xml.atEnd();)
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                shared << textOf(xml);

    QVector<QStringList> kindRows;
    QXmlStreamReader xml(sheet);
    int row = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            row = xml.attributes().value(QLatin1String("r")).toInt() - 1;
            if (row < 0)
                return false;
            rows->resize(std::max<qsizetype>(rows->size(), row + 1));
            kindRows.resize(rows->size());
        } else if (xml.name() == u"c" && row >= 0) {
            const int column = columnOf(xml.attributes().value(QLatin1String("r")));
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            QString value, inlineText;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    inlineText = textOf(xml);
                    hasValue = true;
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            QString text, kind;
            if (!hasValue) {
            } else if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    return false;
                text = shared[index];
                kind = QStringLiteral("s");
            } else if (type == u"inlineStr") {
                text = inlineText;
                kind = QStringLiteral("s");
            } else if (type == u"str") {
                text = value;
                kind = QStringLiteral("s");
            } else if (type == u"b") {
                text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                kind = QStringLiteral("b");
            } else if (type == u"e") {
                text = value;
                kind = QStringLiteral("e");
            } else {
                text = numberText(value);
                kind = QStringLiteral("n");
            }
            if (column < 0 || (text.isEmpty() && kind.isEmpty()))
                continue; // a formatted cell with nothing in it
            QStringList& cells = (*rows)[row];
            QStringList& cellKinds = kindRows[row];
            while (cells.size() <= column) {
                cells << QString();
                cellKinds << QString();
            }
            cells[column] = text;
            cellKinds[column] = kind;
        }
    }
    if (xml.hasError())
        return false;
    if (kinds)
        *kinds = kindRows;
    return true;
}
