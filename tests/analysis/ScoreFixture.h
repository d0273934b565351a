#pragma once

#include "analysis/AnalysisWindows.h"
#include "data/SqlDialect.h"
#include "maintenance/DataCombo.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpeners.h"
#include "support/DesignedPixels.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// Statements and read-backs shared by the query and statistics suites.
namespace fixture {

inline QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    QStringList quoted;
    for (const QString& v : values)
        quoted << (v.isNull() ? QStringLiteral("NULL") : SqlText(v));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), quoted.join(u','));
}

inline QString major(const QString& name) { return insert(QStringLiteral("专业信息"), { "专业名称" }, { name }); }
inline QString schoolClass(const QString& name, const QString& major)
{
    return insert(QStringLiteral("班级信息"), { "班级名称", "所属专业" }, { name, major });
}
inline QString student(const QString& number, const QString& name, const QString& schoolClass)
{
    return insert(QStringLiteral("学生信息"), { "学号", "姓名", "所属班级" }, { number, name, schoolClass });
}
inline QString subject(const QString& name) { return insert(QStringLiteral("科目信息"), { "科目名称" }, { name }); }
inline QString term(const QString& name) { return insert(QStringLiteral("学期信息"), { "学期名称" }, { name }); }
// The score is SQL as it stands: a number or NULL.
inline QString score(const QString& number, const QString& subject, const QString& term, const QString& scoreSql)
{
    return QStringLiteral("INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数) VALUES (%1,%2,%3,%4)")
        .arg(SqlText(number), SqlText(subject), SqlText(term), scoreSql);
}

// The school both suites start from: two majors with three classes, two terms, four students.
inline QStringList schoolRows()
{
    return {
        major("计算机"),
        major("数学系"),
        schoolClass("计算机1班", "计算机"),
        schoolClass("计算机2班", "计算机"),
        schoolClass("数学1班", "数学系"),
        term("2023上"),
        term("2023下"),
        student("001", "张三", "计算机1班"),
        student("002", "李四", "计算机1班"),
        student("003", "王五", "计算机1班"),
        student("005", "孙八", "计算机2班"),
    };
}

// A control's designed place in twips. Labels stand at their place and are at least as wide as
// designed and as their caption; one designed without a width sizes itself.
struct Placed
{
    const char* name;
    int left, top, width, height;
};

// What stands elsewhere than designed, or an empty text.
inline QString misplaced(const QWidget* form, std::initializer_list<Placed> layout)
{
    QStringList wrong;
    for (const Placed& c : layout) {
        const auto* widget = form->findChild<const QWidget*>(QString::fromUtf8(c.name));
        const QRect designed = designedRect(c.left, c.top, c.width, c.height);
        bool ok = widget != nullptr;
        if (ok && widget->inherits("QLabel"))
            ok = widget->pos() == designed.topLeft() && widget->width() >= designed.width()
                && widget->width() >= widget->sizeHint().width();
        else if (ok)
            ok = widget->geometry() == designed;
        if (!ok)
            wrong << QString::fromUtf8(c.name);
    }
    return wrong.join(u' ');
}

inline QStringList headers(const QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

inline QList<QStringList> rows(const QTreeWidget* list)
{
    QList<QStringList> out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(r)->text(c);
        out << cells;
    }
    return out;
}

inline QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out << list->topLevelItem(r)->text(c);
    return out;
}

// A click on a column header, as the user makes it.
inline void clickHeader(QTreeWidget* list, int c)
{
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A scripted gateway, a fresh embedded database holding the given rows, and the window
// under test, shown so that its boxes fill themselves.
template <typename Window> class WindowFixture
{
public:
    void start(const QStringList& statements)
    {
        gw = std::make_unique<ScriptedGateway>();
        env = std::make_unique<TestEnv>();
        env->prepare();
        env->exec(statements);
    }
    void stop()
    {
        window.reset();
        env.reset();
        if (gw)
            for (const QString& path : gw->openedDocuments)
                QFile::remove(path);
        gw.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0); // no window leaked
    }
    Window* open()
    {
        window.reset(new Window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window under test was not exposed");
        return window.get();
    }
    template <typename T> T* control(const char* name) const
    {
        return window->template findChild<T*>(QString::fromUtf8(name));
    }
    DataCombo* box(const char* name) const { return control<DataCombo>(name); }

    std::unique_ptr<ScriptedGateway> gw;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;
};

// The object name and caption of the window a menu item opens modally; the window is then closed.
inline QString modalWindowOf(const QString& menuItem)
{
    registerAnalysisWindows();
    const auto open = menuOpener(menuItem);
    if (!open)
        return QStringLiteral("no opener");
    QString seen = QStringLiteral("not modal");
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->objectName() + u'|' + modal->windowTitle();
            modal->close();
        }
    });
    open(); // returns once the dialog is closed
    delete MainWindow::instance(); // the frame the window stood above, made for it
    return seen;
}

// Picks an entry of a data-bound combo with the keyboard, as the user does; its Click follows.
inline bool pick(DataCombo* box, const QString& text)
{
    const int index = int(box->items().indexOf(text));
    if (index < 0)
        return false;
    box->combo()->setCurrentIndex(index - 1);
    QTest::keyClick(box->combo(), Qt::Key_Down);
    return box->Text() == text;
}

} // namespace fixture
