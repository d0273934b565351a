#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a printout holds, independent of where it goes (preview, paper, PDF): a title and lines
// repeated at the head of every page, then blocks from top to bottom.
struct PrintBlock
{
    enum Kind {
        Title, // large, bold, centred
        Heading, // bold
        Text,
        FillInLine, // a caption followed by a line to write on
        Table, // header repeated on every page the table runs onto; rows are never cut
        Image, // scaled to the page's width, smaller where the page is too short
        PageBreak, // the next block starts on a new page
        Strip, // a caption over a small table, kept whole on one page, a cutting line below it
    };
    Kind kind = Text;
    QString text;
    QStringList headers;
    QList<QStringList> rows;
    QImage image;

    static PrintBlock title(const QString& t) { return { Title, t, {}, {}, {} }; }
    static PrintBlock heading(const QString& t) { return { Heading, t, {}, {}, {} }; }
    static PrintBlock line(const QString& t) { return { Text, t, {}, {}, {} }; }
    static PrintBlock fillIn(const QString& caption) { return { FillInLine, caption, {}, {}, {} }; }
    static PrintBlock table(const QStringList& headers, const QList<QStringList>& rows)
    {
        return { Table, {}, headers, rows, {} };
    }
    static PrintBlock picture(const QImage& image) { return { Image, {}, {}, {}, image }; }
    static PrintBlock pageBreak() { return { PageBreak, {}, {}, {}, {} }; }
    static PrintBlock strip(const QString& caption, const QStringList& headers, const QList<QStringList>& rows)
    {
        return { Strip, caption, headers, rows, {} };
    }
};

struct PrintDocument
{
    QString title; // at the head of every page, and the suggested file name
    QStringList headLines; // under the title on every page
    QList<PrintBlock> blocks;
};
