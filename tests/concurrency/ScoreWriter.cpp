// One of the programs of the tests of several programs at once (on one embedded file, on one
// server): for the given number of seconds it adds and
// overwrites scores through the real score edit window, as a user would, and prints one line
// "W <student> <score>" for each write the window confirmed, "E <ms> <message>" for any other message
// a window showed and "L <ms> <error>" where its own look-up of the stored score failed (ms: since
// the program started).
//
// Each write is the stored score plus one (1 where there is none): the user answers 是 only when
// the question shows the score they added one to. So after both programs have ended, a score
// must equal the number of confirmed writes to it; anything less is a lost write.

#include "data/DbError.h"
#include "data/SettingsFile.h"
#include "data/Value.h"
#include "maintenance/MaintenanceFixture.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>

#include <cstdio>

namespace {

QString lookup(const QString& student)
{
    return QStringLiteral("select 分数 from 成绩信息 where 学号='%1' and 科目名称='数学' and 学期信息='第一学期'")
        .arg(student);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: score-writer <folder> <seconds> <students>\n");
        return 2;
    }
    setAppPathOverride(args[1]);
    gUserName = QStringLiteral("admin"); // as after the school's first administrator logged in
    const qint64 millis = args[2].toLongLong() * 1000;
    const int students = args[3].toInt();
    QElapsedTimer clock;
    clock.start();
    ScriptedGateway ui;
    QString typedOver; // the stored score this write added one to
    bool agreed = false, confirmed = false;
    ui.onMessage = [&](const ScriptedGateway::Message& m) {
        if (m.prompt.startsWith(QStringLiteral("新增记录成功"))) {
            confirmed = true;
            ui.answerMessages({ MsgStyle::No });
        } else if (m.prompt.endsWith(QStringLiteral("是否覆盖!"))) {
            agreed = m.prompt.endsWith(QStringLiteral("为 ") + typedOver + QStringLiteral("是否覆盖!"));
            ui.answerMessages({ agreed ? MsgStyle::Yes : MsgStyle::No });
        } else {
            std::printf("E %lld %s\n", clock.elapsed(), qPrintable(m.prompt.simplified()));
        }
    };

    int attempts = 0;
    while (clock.elapsed() < millis) {
        const QString student = QString::number(1000 + QRandomGenerator::global()->bounded(students));
        try {
            typedOver = Value::text(QueryValue(lookup(student)));
        } catch (const DbError& e) { // a server that went away: the next attempt connects again
            std::printf("L %lld %s\n", clock.elapsed(), qPrintable(e.description().simplified()));
            ++attempts;
            std::fflush(stdout);
            continue;
        }
        const QString score = QString::number(qint64(typedOver.toDouble()) + 1);
        agreed = confirmed = false;
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { student, "数学", "第一学期", score });
        w->findChild<QPushButton*>(QStringLiteral("cmdAddNew"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (agreed && !w) // the overwrite succeeded and closed the window
            confirmed = true;
        if (confirmed)
            std::printf("W %s %s\n", qPrintable(student), qPrintable(score));
        delete w.data();
        ++attempts;
        std::fflush(stdout);
    }
    std::printf("D %d\n", attempts);
    ClearGlobals();
    return 0;
}
