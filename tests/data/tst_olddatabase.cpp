#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// A database the program made before its model grew (the fixture) opens with every described row
// as it was: the rows are read from a pristine copy with Qt's own driver and compared with what the
// program reads after it opened (and upgraded) its copy.
class TestOldDatabase : public QObject
{
    Q_OBJECT

    static QString fixture() { return QStringLiteral(SCOREBOOK_FIXTURES "/demo-before-model.db"); }

    // Every row of a table, each as its values joined by a separator, sorted.
    static QStringList rowsOf(const QList<QVariantList>& rows)
    {
        QStringList out;
        for (const QVariantList& row : rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            out.append(cells.join(QChar(0x1f)));
        }
        out.sort();
        return out;
    }

private slots:
    void everyDescribedRowSurvivesTheOpening_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : { "专业信息", "班级信息", "学生信息", "科目信息", "学期信息", "成绩信息", "管理员信息" })
            QTest::newRow(t) << QString::fromUtf8(t);
    }

    void everyDescribedRowSurvivesTheOpening()
    {
        QFETCH(QString, table);

        // The fixture as it was made, read independently of the program.
        QMap<QString, QStringList> before;
        QStringList columns;
        {
            QTemporaryDir pristineDir;
            const QString pristine = pristineDir.filePath(QStringLiteral("pristine.db"));
            QVERIFY(QFile::copy(fixture(), pristine));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pristine"));
            db.setDatabaseName(pristine);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select * from [%1]").arg(table)));
            for (int i = 0; i < q.record().count(); ++i)
                columns.append(q.record().fieldName(i));
            QList<QVariantList> rows;
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < columns.size(); ++i)
                    row.append(q.value(i));
                rows.append(row);
            }
            before[table] = rowsOf(rows);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pristine"));
        QVERIFY2(!before[table].isEmpty(), "the fixture holds rows");

        TestEnv env;
        ScriptedGateway gw;
        env.prepareFrom(fixture());

        QStringList quoted;
        for (const QString& c : columns)
            quoted.append(u'[' + c + u']');
        const RecordsetPtr rs
            = gCurrentDb->OpenRecordset(QStringLiteral("select %1 from [%2]").arg(quoted.join(u','), table),
                CursorType::Keyset, LockType::Optimistic);
        QList<QVariantList> rows;
        for (int r = 0; r < rs->RecordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < rs->fieldCount(); ++f)
                row.append(rs->valueAt(r, f));
            rows.append(row);
        }
        QCOMPARE(rowsOf(rows), before[table]);
        QVERIFY(gw.messages.isEmpty());
    }
};

QTEST_MAIN(TestOldDatabase)
#include "tst_olddatabase.moc"
