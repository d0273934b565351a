#pragma once

// Shared by the maintenance suites: a small school in the embedded database, and driving
// the fields of an edit window as a user does.

#include "data/ClassHistory.h"
#include "data/SqlDialect.h"
#include "maintenance/DataCombo.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "shell/FormControls.h"
#include "shell/Messages.h"
#include "support/DesignedPixels.h"
#include "support/OpenWindows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

// Row 1 of every table: major 计算机, class 一班, student 101 张三, subject 数学, terms
// 第一学期 and 第二学期, the score 85 of 101 in 数学, 第一学期; the first administrator is row 1.
inline void seedSchool(TestEnv& env)
{
    env.exec({
        QStringLiteral("Insert into 专业信息 (专业名称) values ('计算机')"),
        QStringLiteral("Insert into 班级信息 (班级名称,所属专业) values ('一班','计算机')"),
        QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班')"),
        QStringLiteral("Insert into 科目信息 (科目名称) values ('数学')"),
        QStringLiteral("Insert into 学期信息 (学期名称) values ('第一学期')"),
        QStringLiteral("Insert into 学期信息 (学期名称) values ('第二学期')"),
        QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',85)"),
    });
}

// A database, a scripted gateway and the school, fresh for each test function.
struct MaintenanceFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;

    void setUp()
    {
        env = std::make_unique<TestEnv>();
        env->prepare();
        seedSchool(*env);
        ui = std::make_unique<ScriptedGateway>();
    }

    // Closes every window the test left open and checks that none leaked.
    void tearDown()
    {
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        for (const QString& path : ui->openedDocuments)
            QFile::remove(path);
        ui.reset();
        env.reset();
    }
};

// The data rows of a suite that runs on the embedded database and on ODBC (unixODBC's SQLite driver).
inline void addEngineRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("embedded") << QStringLiteral("embedded");
    QTest::newRow("odbc") << QStringLiteral("odbc");
}

// Shows a kind's edit window with a record selector ("" for new-record mode) and waits for it.
inline RecordEditWindow* showEditWindow(const QString& code, const QString& tag)
{
    auto* w = new RecordEditWindow(recordKind(code));
    w->setTag(tag);
    w->show();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("edit window did not become active");
    return w;
}

// Runs fn on the edit window that the next blocking call shows modally.
inline void whenEditWindowOpens(QObject* context, std::function<void(RecordEditWindow*)> fn)
{
    QTimer::singleShot(0, context, [fn = std::move(fn)] {
        if (auto* edit = qobject_cast<RecordEditWindow*>(QApplication::activeModalWidget()))
            fn(edit);
    });
}

inline QWidget* field(QWidget* form, const QString& name) { return form->findChild<QWidget*>(name); }

// The widget that holds the keyboard focus when a control has it (a combo's inner box).
inline QWidget* focusTarget(QWidget* control)
{
    while (control && control->focusProxy())
        control = control->focusProxy();
    return control;
}

// Types text key by key; QTest::keyClicks only knows Latin-1.
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(target, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    }
}

// Replaces a field's text by typing, as a user who selects all and types over it; then leaves it.
inline void typeInto(QWidget* control, const QString& text)
{
    QWidget* target = control;
    if (auto* combo = qobject_cast<DataCombo*>(control))
        target = combo->combo()->lineEdit();
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    if (!text.isEmpty())
        typeText(target, text);
}

// Types the texts into Text2, Text3, … in order; a null text leaves that field as it is.
inline void typeFields(QWidget* form, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isNull())
            typeInto(field(form, QStringLiteral("Text%1").arg(i + 2)), texts[i]);
}

// A record of a kind edited as a user does it: the texts typed into its window (typeFields), what
// another user changes meanwhile, the button clicked and a question answered No. The prompts are
// compared; with a focus field the last was a refusal that kept the window open and the focus on
// that field ("-": anywhere), without one the window closed.
inline void editRecord(MaintenanceFixture& fx, const QString& code, const QString& tag, const QStringList& inputs,
    const QStringList& meanwhile, const QString& button, const QStringList& prompts, const QString& focus)
{
    QPointer<RecordEditWindow> w = showEditWindow(code, tag);
    typeFields(w, inputs);
    fx.env->exec(meanwhile);
    fx.ui->answerMessages({ MsgStyle::No });
    QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
    QTRY_COMPARE(fx.ui->prompts(), prompts); // a combo's refusal comes once the click is over
    if (!focus.isEmpty()) {
        QCOMPARE(fx.ui->messages.last().style, 64);
        QVERIFY(w && w->isVisible());
        if (focus != QStringLiteral("-"))
            QCOMPARE(QApplication::focusWidget(), focusTarget(field(w, focus)));
    } else {
        QVERIFY(!w || !w->isVisible());
    }
}

inline QString fieldText(QWidget* form, int index)
{
    return controlText(field(form, QStringLiteral("Text%1").arg(index + 2)));
}

// What a student's record write reads first, inside its transaction: whether the student has left.
inline QString leftStudentCheck(const QString& number)
{
    return QStringLiteral(
        "select s.学号, s.姓名, %1 from 学生信息 s where s.学号 in ('%2') and %3 order by s.学号, s.ID")
        .arg(ClassHistory::leftAs(QStringLiteral("s")), number, ClassHistory::hasLeft(QStringLiteral("s.学号")));
}

// A statement with every stored password hash replaced by <hash>.
inline QString withoutHashes(QString statement)
{
    static const QRegularExpression hash(QStringLiteral("\\$argon2id\\$[^']*"));
    return statement.replace(hash, QStringLiteral("<hash>"));
}

inline QStringList withoutHashes(const QStringList& statements)
{
    QStringList out;
    for (const QString& s : statements)
        out << withoutHashes(s);
    return out;
}

// Statements with each batch's own key and time of writing replaced by <batch> and <now>.
inline QStringList withoutBatchKeys(QStringList statements)
{
    static const QRegularExpression key(
        QStringLiteral("'[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}'"));
    static const QRegularExpression time(QStringLiteral("'\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ'"));
    for (QString& s : statements)
        s.replace(key, QStringLiteral("'<batch>'")).replace(time, QStringLiteral("'<now>'"));
    return statements;
}

// What the one write path reads of a batch's students before it checks the changes (after the
// account's role, before the states of entry): each one's class in each of the batch's terms (in
// their sorted order) and whether they have left the school.
inline QString batchStudents(const QStringList& numbers, const QStringList& terms)
{
    QStringList literals;
    for (const QString& n : numbers)
        literals << SqlText(n);
    return ClassHistory::studentsInTerms(literals, terms);
}

// What the one write path sends after a batch's rows: the batch (as withoutBatchKeys shows it) by
// account and source, found again, then its records, each "(number, subject, term, exam, old, new)"
// as SQL literals; then, an administrator's batch, the terms' teaching assignments (the teachers it
// entered for).
inline QStringList batchStatements(
    const QString& account, const QString& source, const QStringList& records, int batch = 1)
{
    QStringList rows, terms;
    static const QRegularExpression termOf(QStringLiteral("^\\('[^']*','[^']*','([^']*)'"));
    for (const QString& r : records) {
        rows << QStringLiteral("(%1,%2").arg(batch).arg(r.mid(1));
        const QString term = QStringLiteral("'") + termOf.match(r).captured(1) + u'\'';
        if (!terms.contains(term))
            terms << term;
    }
    terms.sort();
    return { QStringLiteral("Insert into 成绩修改批次 (标识,修改时间,账号,来源,原因,撤销批次,记录数) values "
                            "('<batch>','<now>','%1','%2',NULL,NULL,%3)")
                 .arg(account, source)
                 .arg(records.size()),
        QStringLiteral("select ID from 成绩修改批次 where 标识 = '<batch>'"),
        QStringLiteral("Insert into 成绩修改记录 (批次编号,学号,科目名称,学期信息,考试编号,原值,新值) values ")
            + rows.join(u','),
        QStringLiteral("select 教师, 班级名称, 科目名称, 学期信息 from 任课安排 where 学期信息 in (%1) order by 教师")
            .arg(terms.join(u',')) };
}
