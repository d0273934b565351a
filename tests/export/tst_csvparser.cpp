#include "export/CsvParser.h"

#include <QStringEncoder>
#include <QTest>

// Delimited text as spreadsheet programs write it, and the encodings they write it in.
class TestCsvParser : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QList<QStringList>>("rows");
        using L = QList<QStringList>;
        QTest::newRow("plain, LF, no final break") << "a,b\n1,2"
                                                   << "," << L { { "a", "b" }, { "1", "2" } };
        QTest::newRow("CRLF and a final break") << "a\tb\r\n1\t2\r\n"
                                                << "\t" << L { { "a", "b" }, { "1", "2" } };
        QTest::newRow("lone CR ends a row") << "a\rb\r"
                                            << "," << L { { "a" }, { "b" } };
        QTest::newRow("empty fields kept") << ",x,\n\n"
                                           << "," << L { { "", "x", "" }, { "" } };
        QTest::newRow("quoted separator and doubled quote") << "\"a,b\",\"say \"\"hi\"\"\"\n"
                                                            << "," << L { { "a,b", "say \"hi\"" } };
        QTest::newRow("line breaks inside quotes") << "\"1\r\n2\"\t3\r\n\"x\ny\"\t\r\n"
                                                   << "\t" << L { { "1\r\n2", "3" }, { "x\ny", "" } };
        QTest::newRow("quote inside a field is text") << "5\"x,\"\"\n"
                                                      << "," << L { { "5\"x", "" } };
        QTest::newRow("text after a closing quote") << "\"ab\"c;d"
                                                    << ";" << L { { "abc", "d" } };
        QTest::newRow("unclosed quote runs to the end") << "\"a,\nb"
                                                        << "," << L { { "a,\nb" } };
    }

    void rows()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(parseDelimited(text, separator.at(0)), rows);
    }

    void separatorOfTheFirstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("tab wins") << "a,b\tc"
                                  << "\t";
        QTest::newRow("comma") << "学号,姓名\n1;2;3"
                               << ",";
        QTest::newRow("semicolon") << "a;b;c,d"
                                   << ";";
        QTest::newRow("quoted ones do not count") << "\"a;b;c\",d"
                                                  << ",";
        QTest::newRow("none") << "学号"
                              << ",";
    }

    void separatorOfTheFirstLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QCOMPARE(CsvParser::detectSeparator(text), separator.at(0));
    }

    void encodings_data()
    {
        const QString text = QStringLiteral("学号,姓名,分数\n101,张三,85\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << text.toUtf8() << "UTF-8";
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "UTF-8";
        QStringEncoder gb("GB18030");
        QTest::newRow("GB18030") << QByteArray(gb(text)) << "GB18030";
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with BOM") << QByteArray(utf16(text)) << "UTF-16";
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QString found;
        QCOMPARE(decodeSpreadsheetText(bytes, &found), QStringLiteral("学号,姓名,分数\n101,张三,85\n"));
        QCOMPARE(found, encoding);
    }

    void positionFollowsTheRows()
    {
        CsvParser parser(QStringLiteral("a,b\r\n\"c\nd\"\r\n"), u',');
        QStringList fields;
        QVERIFY(parser.next(&fields));
        QCOMPARE(parser.position(), 5);
        QVERIFY(parser.next(&fields));
        QCOMPARE(fields, QStringList { QStringLiteral("c\nd") });
        QCOMPARE(parser.position(), parser.size());
        QVERIFY(!parser.next(&fields));
    }
};

QTEST_GUILESS_MAIN(TestCsvParser)
#include "tst_csvparser.moc"
