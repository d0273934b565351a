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

    // Bytes that are not text in the encoding read are found with their line, never left as
    // U+FFFD unsaid; a file that is UTF-8 but for one byte is named when read as GB18030; a
    // file that is not text is known as such. Which bytes GB18030 accepts was checked with iconv.
    void encodingsFoundWithTheirFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<int>("strayLine");
        QTest::addColumn<bool>("binary");
        const int found = int(TextEncoding::Auto), utf8 = int(TextEncoding::Utf8), gb = int(TextEncoding::Gb18030);
        const QByteArray head = QStringLiteral("学号,科目名称,学期信息,分数\n101,数学,第一学期,85\n").toUtf8();
        QStringEncoder toGb("GB18030");
        const QByteArray gbText = toGb(QStringLiteral("学号,姓名\n101,张三\n"));
        QTest::newRow("UTF-8 but one byte on line 3, GB18030 throughout") << head
                + "102,语文\xB0"
                  "A,第一学期,90\n" << found << "GB18030" << 0 << 3 << false;
        QTest::newRow("UTF-8 but one byte on line 3, in neither") << head + "102,语文\xFF,第一学期,90\n"
                                                                  << found << "GB18030" << 3 << 0 << false;
        QTest::newRow("no UTF-8, line 2 in neither")
            << QByteArray("a,b\n\xFF,c\n") << found << "GB18030" << 2 << 0 << false;
        QTest::newRow("GB18030 chosen as UTF-8") << gbText << utf8 << "UTF-8" << 1 << 0 << false;
        QTest::newRow("UTF-8 chosen as GB18030, no fault in it") << head << gb << "GB18030" << 0 << 0 << false;
        QTest::newRow("GB18030 found") << gbText << found << "GB18030" << 0 << 0 << false;
        QTest::newRow("UTF-8 with BOM, a stray byte on line 2")
            << "\xEF\xBB\xBF" + head.left(10) + "\n\xB0" << found << "UTF-8" << 2 << 0 << false;
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << found << "" << 0 << 0 << true;
        QTest::newRow("control bytes") << QByteArray(200, '\x01') << utf8 << "" << 0 << 0 << true;
        QTest::newRow("a NUL in a long text is text")
            << head + QByteArray("103,\0,x,1\n", 11) << found << "UTF-8" << 0 << 0 << false;
    }

    void encodingsFoundWithTheirFaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, choice);
        QFETCH(QString, encoding);
        QFETCH(int, badLine);
        QFETCH(int, strayLine);
        QFETCH(bool, binary);
        const DecodedText d = decodeText(bytes, TextEncoding(choice));
        QCOMPARE(d.binary, binary);
        QCOMPARE(d.encoding, encoding);
        QCOMPARE(d.badLine, badLine);
        QCOMPARE(d.strayLine, strayLine);
        QCOMPARE(d.text.contains(QChar::ReplacementCharacter), badLine > 0);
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
