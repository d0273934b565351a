#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/RecordFilter.h"
#include "data/Recordset.h"
#include "data/Value.h"

#include <QDateTime>
#include <QTest>

#include <limits>

// Result sets built in memory: cursor, filter and sort as the list windows use them.
class TestRecordset : public QObject
{
    Q_OBJECT

    static RecordsetPtr scores()
    {
        QVector<FieldInfo> fields = { { "ID", AdoType::Integer }, { "学号", AdoType::VarWChar },
            { "姓名", AdoType::VarWChar }, { "分数", AdoType::Double } };
        QVector<QVector<QVariant>> rows = {
            { 1, "101", "张三", 85.0 },
            { 2, "102", "李四", 59.5 },
            { 3, "103", "O'Brien", Value::null() },
            { 4, "104", "王五;赵", 100.0 },
            { 5, "105", Value::null(), 70.0 },
        };
        return std::make_shared<Recordset>(fields, rows);
    }

    static QStringList column(const RecordsetPtr& rs, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < rs->RecordCount(); ++r)
            out << Value::text(rs->valueAt(r, rs->fieldIndex(field)));
        return out;
    }

private slots:
    void cursorWalk()
    {
        auto rs = scores();
        QCOMPARE(rs->RecordCount(), 5);
        QVERIFY(!rs->Eof() && !rs->Bof());
        QStringList ids;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            ids << Value::text(rs->value(QStringLiteral("id")));
        QCOMPARE(ids, QStringList({ "1", "2", "3", "4", "5" }));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->value(0));
        rs->MoveLast();
        rs->MovePrevious();
        QCOMPARE(Value::text(rs->value(0)), QStringLiteral("4"));
        QVERIFY(Value::isNull(rs->valueAt(2, 3)));

        auto empty = std::make_shared<Recordset>(QVector<FieldInfo> { { "ID", 3 } }, QVector<QVector<QVariant>> {});
        QVERIFY(empty->Eof() && empty->Bof());
        QCOMPARE(empty->RecordCount(), 0);
        empty->Close();
        QVERIFY_THROWS_EXCEPTION(DbError, empty->RecordCount());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text like") << "[姓名]  like '%三%'"
                                   << "ID" << QStringList { "1" };
        QTest::newRow("like is case-insensitive") << "[姓名]  like '%o''b%'"
                                                  << "ID" << QStringList { "3" };
        QTest::newRow("empty like skips nulls") << "[姓名]  like '%%'"
                                                << "ID" << QStringList { "1", "2", "3", "4" };
        QTest::newRow("semicolon in value") << "[姓名]  like '%;%'"
                                            << "ID" << QStringList { "4" };
        QTest::newRow("number equal") << "[分数]  = 85"
                                      << "ID" << QStringList { "1" };
        QTest::newRow("number fraction") << "[分数]  = 59.5"
                                         << "ID" << QStringList { "2" };
        QTest::newRow("number on id") << "[ID]  = 4"
                                      << "学号" << QStringList { "104" };
        QTest::newRow("comparison and") << "分数 >= 60 and 分数 < 100"
                                        << "ID" << QStringList { "1", "5" };
        QTest::newRow("or with parentheses") << "([ID] = 1 or [ID] = 5) and 分数 > 80"
                                             << "ID" << QStringList { "1" };
        QTest::newRow("text against number") << "[学号] = 102"
                                             << "ID" << QStringList { "2" };
        QTest::newRow("blanks around the name") << "[ 姓名 ]  like '%李%'"
                                                << "ID" << QStringList { "2" };
        QTest::newRow("no match") << "[姓名]  like '%无此人%'"
                                  << "ID" << QStringList {};
        // A quoted NaN or infinity is text, not a number that equals everything.
        QTest::newRow("quoted nan") << "[分数] = 'nan'"
                                    << "ID" << QStringList {};
        QTest::newRow("quoted inf") << "[分数] < ' inf'"
                                    << "ID" << QStringList {};
        QTest::newRow("empty removes the filter") << ""
                                                  << "ID" << QStringList { "1", "2", "3", "4", "5" };
    }

    void filter()
    {
        QFETCH(QString, expression);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        auto rs = scores();
        rs->setFilter(expression);
        QCOMPARE(column(rs, field), expected);
        QCOMPARE(rs->Filter(), expression);
        if (!expected.isEmpty())
            QCOMPARE(Value::text(rs->value(field)), expected.first()); // the cursor stands on the first match
    }

    void badFilterLeavesViewAsItWas_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("number with empty value") << "[分数]  = ";
        QTest::newRow("number with text") << "[分数]  = abc";
        // A filter's number is finite: NaN would equal every row, an infinity or a literal beyond a
        // double's range is no score anyone typed on purpose.
        QTest::newRow("nan") << "[分数]  = nan";
        QTest::newRow("NaN on a text column") << "[学号]  = NaN";
        QTest::newRow("inf") << "[分数]  < inf";
        QTest::newRow("minus inf") << "[分数]  > -inf";
        QTest::newRow("beyond a double") << "[分数]  < 1e999";
        QTest::newRow("below a double's smallest") << "[分数]  > 1e-400";
        QTest::newRow("unknown field") << "[年龄]  = 3";
        QTest::newRow("unclosed quote") << "[姓名]  like '%张";
        QTest::newRow("no operator") << "[姓名] 张三";
    }

    void badFilterLeavesViewAsItWas()
    {
        QFETCH(QString, expression);
        auto rs = scores();
        rs->setFilter(QStringLiteral("[分数]  = 85"));
        try {
            rs->setFilter(expression);
            QFAIL("the expression was accepted");
        } catch (const DbError& e) {
            QVERIFY(e.description().contains(expression.trimmed().left(4)));
        }
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Filter(), QStringLiteral("[分数]  = 85"));
    }

    // Deeply nested or huge expressions are refused with a message instead of exhausting the stack.
    void boundedExpressions_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("message"); // empty: accepted
        const auto nested = [](int depth) {
            return QStringLiteral("[分数]  = 85 or ") + QString(depth, u'(') + QStringLiteral("[ID] = 1")
                + QString(depth, u')');
        };
        QString chain = QStringLiteral("[ID] = 1");
        while (chain.size() < 300000)
            chain += QStringLiteral(" and [ID] = 1");
        QTest::newRow("nesting at the bound") << nested(RecordFilter::kMaxNesting) << ""
                                              << "";
        QTest::newRow("nesting past the bound") << nested(RecordFilter::kMaxNesting + 1) << ""
                                                << "括号嵌套太深";
        QTest::newRow("nesting thousands deep") << nested(4000) << ""
                                                << "括号嵌套太深";
        QTest::newRow("nesting a hundred thousand deep") << nested(100000) << ""
                                                         << "条件太长";
        QTest::newRow("long and-chain") << chain << ""
                                        << "条件太长";
        QTest::newRow("long sort") << "" << QString(300000, u'a') << "排序太长";
    }

    void boundedExpressions()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QString, message);
        auto rs = scores();
        try {
            rs->setFilter(filter);
            rs->setSort(sort);
            QVERIFY2(message.isEmpty(), "the expression was accepted");
            QCOMPARE(column(rs, "ID"), QStringList({ "1" }));
        } catch (const DbError& e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.description()));
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
            QVERIFY(e.description().size() < 300); // quotes the expression cut short
        }
    }

    // Stored numbers are compared as they are stored; the general rule for numbers held some other
    // way (here as float) gives the same rows, NaN and infinities included.
    void numberFiltersFollowTheGeneralRule_data()
    {
        QTest::addColumn<QString>("expression");
        for (const char* e : { "[分数] = 85", "[分数] <> 85", "[分数] < 60", "[分数] > 59.5", "[分数] <= 85.5",
                 "[分数] >= 100", "[分数] = '85'", "[分数] <> 'abc'", "[分数] = -0", "[分数] like '%5%'",
                 "[分数] > 0 and [分数] < 100 or [分数] = -40000" })
            QTest::newRow(e) << QString::fromUtf8(e);
    }

    void numberFiltersFollowTheGeneralRule()
    {
        QFETCH(QString, expression);
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        const QList<double> numbers = { 0, -0.0, 85, 85.5, 59.5, 100, -40000, 1048576, inf, -inf, nan };
        QVector<QVector<QVariant>> asDouble, asFloat;
        for (int i = 0; i < numbers.size(); ++i) {
            asDouble << QVector<QVariant> { i, numbers[i] };
            asFloat << QVector<QVariant> { i, float(numbers[i]) };
        }
        asDouble << QVector<QVariant> { 99, Value::null() };
        asFloat << QVector<QVariant> { 99, Value::null() };
        const QVector<FieldInfo> fields = { { "ID", AdoType::Integer }, { "分数", AdoType::Double } };
        auto fast = std::make_shared<Recordset>(fields, asDouble);
        auto general = std::make_shared<Recordset>(fields, asFloat);
        fast->setFilter(expression);
        general->setFilter(expression);
        QCOMPARE(column(fast, "ID"), column(general, "ID"));
    }

    // A text cell reading "nan" is text: it equals no number literal.
    void nanTextIsNoNumber()
    {
        auto rs = std::make_shared<Recordset>(QVector<FieldInfo> { { "学号", AdoType::VarWChar } },
            QVector<QVector<QVariant>> { { "nan" }, { "5" }, { " NaN " }, { "inf" } });
        rs->setFilter(QStringLiteral("[学号] = 5"));
        QCOMPARE(column(rs, "学号"), QStringList { "5" });
    }

    void sort_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("number asc, nulls first") << "[分数] ASC" << QStringList { "3", "2", "5", "1", "4" };
        QTest::newRow("number desc") << "[分数] DESC" << QStringList { "4", "1", "5", "2", "3" };
        QTest::newRow("text desc") << "[学号] DESC" << QStringList { "5", "4", "3", "2", "1" };
        QTest::newRow("bare name, default asc") << "学号" << QStringList { "1", "2", "3", "4", "5" };
    }

    void sort()
    {
        QFETCH(QString, expression);
        QFETCH(QStringList, expected);
        auto rs = scores();
        rs->setSort(expression);
        QCOMPARE(column(rs, "ID"), expected);
    }

    // Dates sort by their time, not by their text: two a fraction of a second apart (their texts
    // are the same), a year's last evening before the next year's morning, nulls first ascending.
    void sortOfDates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("asc") << "[录入时间] ASC" << QStringList { "3", "2", "4", "1", "5" };
        QTest::newRow("desc") << "[录入时间] DESC" << QStringList { "5", "1", "4", "2", "3" };
    }
    void sortOfDates()
    {
        QFETCH(QString, expression);
        QFETCH(QStringList, expected);
        const QDate day(2024, 3, 9);
        auto rs = std::make_shared<Recordset>(
            QVector<FieldInfo> { { "ID", AdoType::Integer }, { "录入时间", AdoType::Date } },
            QVector<QVector<QVariant>> {
                { 1, QDateTime(day, QTime(8, 0, 0, 500)) },
                { 2, QDateTime(QDate(2023, 12, 31), QTime(23, 59)) },
                { 3, Value::null() },
                { 4, QDateTime(day, QTime(8, 0, 0, 100)) },
                { 5, QDateTime(QDate(2024, 10, 1), QTime(7, 0)) },
            });
        rs->setSort(expression);
        QCOMPARE(column(rs, "ID"), expected);
    }

    void filterAndSortCombine()
    {
        auto rs = scores();
        rs->setSort(QStringLiteral("[分数] DESC"));
        rs->setFilter(QStringLiteral("[分数]  = 85 or [分数] = 100"));
        QCOMPARE(column(rs, "ID"), QStringList({ "4", "1" }));
        rs->setFilter(QString());
        QCOMPARE(column(rs, "ID"), QStringList({ "4", "1", "5", "2", "3" }));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->setSort(QStringLiteral("[无此字段] ASC")));
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
