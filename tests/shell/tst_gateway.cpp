#include "data/Database.h"
#include "shell/BusyCursor.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

// The gateway that shows real dialogs: real message and input boxes, answered by pressing one
// of their buttons as a user does. Buttons are found by their role, never by their caption.
class TestGateway : public QObject
{
    Q_OBJECT

    // What the dialog looked like when it was answered.
    struct Seen
    {
        bool shown = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::ButtonRole> roles;
        Qt::CursorShape cursor = Qt::BitmapCursor; // none
    };

    // Answers the next modal dialog from inside its event loop: act() presses a button.
    static void whenDialogShows(Seen* seen, const std::function<void(QWidget*)>& act)
    {
        auto attempt = std::make_shared<std::function<void(int)>>();
        // The function holds itself only weakly: the pending timer's copy keeps it while it waits.
        *attempt = [seen, act, weak = std::weak_ptr(attempt)](int triesLeft) {
            const auto attempt = weak.lock();
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) {
                if (triesLeft > 0)
                    QTimer::singleShot(10, [attempt, triesLeft] { (*attempt)(triesLeft - 1); });
                return;
            }
            seen->shown = true;
            seen->title = dialog->windowTitle();
            if (const QCursor* c = QApplication::overrideCursor())
                seen->cursor = c->shape();
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                seen->text = box->text();
                seen->icon = box->icon();
                for (QAbstractButton* b : box->buttons())
                    seen->roles << box->buttonRole(b);
            }
            act(dialog);
        };
        QTimer::singleShot(0, [attempt] { (*attempt)(200); });
    }

    // The files among the database file and its SQLite shared-memory file that this process
    // holds POSIX locks on ("db", "shm"); how many locks each holds varies with SQLite's work.
    static QStringList lockedFiles(const QString& databaseFile)
    {
        QMap<QString, QString> byInode;
        for (const auto& [path, name] : { std::pair { databaseFile, QStringLiteral("db") },
                 std::pair { databaseFile + QStringLiteral("-shm"), QStringLiteral("shm") } }) {
            struct stat st
            {
            };
            if (stat(QFile::encodeName(path).constData(), &st) == 0)
                byInode.insert(QString::number(st.st_ino), name);
        }
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return { QStringLiteral("/proc/locks unreadable") };
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QStringList locked;
        for (const QByteArray& line : locks.readAll().split('\n')) {
            // "1: POSIX  ADVISORY  READ 4242 08:01:5423186 128 128"
            const QStringList f = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
            if (f.size() >= 6 && f[1] == QStringLiteral("POSIX") && f[4] == pid)
                if (const QString name = byInode.value(f[5].section(u':', 2));
                    !name.isEmpty() && !locked.contains(name))
                    locked << name;
        }
        locked.sort();
        return locked;
    }

    // The one button of a message box with that role; nullptr when there is none or more than one.
    static QAbstractButton* buttonWithRole(QMessageBox* box, QMessageBox::ButtonRole role)
    {
        QAbstractButton* found = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) != role)
                continue;
            if (found)
                return nullptr;
            found = b;
        }
        return found;
    }

    static QAbstractButton* dialogButton(QWidget* dialog, QDialogButtonBox::ButtonRole role)
    {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!buttons)
            return nullptr;
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == role)
                return b;
        return nullptr;
    }

private slots:
    // A press on each button a style offers returns the answer its callers compare with.
    void messageBoxAnswers_data()
    {
        using Role = QMessageBox::ButtonRole;
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<Role>>("buttons"); // the roles of the buttons the box offers
        QTest::addColumn<int>("press"); // the role pressed; -1: Esc
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("icon");
        const QList<Role> ok = { QMessageBox::AcceptRole };
        const QList<Role> yesNo = { QMessageBox::YesRole, QMessageBox::NoRole };
        QTest::newRow("information, OK") << 64 << ok << int(QMessageBox::AcceptRole) << 1
                                         << int(QMessageBox::Information);
        QTest::newRow("information, Esc") << 64 << ok << -1 << 1 << int(QMessageBox::Information);
        QTest::newRow("warning, OK") << 48 << ok << int(QMessageBox::AcceptRole) << 1 << int(QMessageBox::Warning);
        QTest::newRow("question, Yes") << 36 << yesNo << int(QMessageBox::YesRole) << 6 << int(QMessageBox::Question);
        QTest::newRow("question, No") << 36 << yesNo << int(QMessageBox::NoRole) << 7 << int(QMessageBox::Question);
        QTest::newRow("question, Esc means No") << 36 << yesNo << -1 << 7 << int(QMessageBox::Question);
    }

    void messageBoxAnswers()
    {
        QFETCH(int, style);
        QFETCH(QList<QMessageBox::ButtonRole>, buttons);
        QFETCH(int, press);
        QFETCH(int, expected);
        QFETCH(int, icon);
        Seen seen;
        whenDialogShows(&seen, [press](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box) {
                dialog->close();
                return;
            }
            if (press < 0) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            if (QAbstractButton* b = buttonWithRole(box, QMessageBox::ButtonRole(press)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                box->done(-1); // no such button: the comparison below fails
        });
        const BusyCursor busy; // the box is answered with the normal cursor all the same
        const int answer = ShowMsg(QStringLiteral("是否删除该记录?"), style);
        QVERIFY(seen.shown);
        QCOMPARE(answer, expected);
        QCOMPARE(seen.title, QStringLiteral("成绩管理系统 Scorebook 1.0"));
        QCOMPARE(seen.text, QStringLiteral("是否删除该记录?"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.roles, buttons);
        QCOMPARE(seen.cursor, Qt::ArrowCursor);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A box of the caller's own buttons answers with the index of the one pressed; Esc and the
    // close box take the last, Enter the first.
    void choiceBoxAnswers_data()
    {
        QTest::addColumn<QString>("press"); // a caption, or "Esc", "Enter", "close box"
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << "打开文件夹" << 0;
        QTest::newRow("middle") << "另存为…" << 1;
        QTest::newRow("last") << "关闭" << 2;
        QTest::newRow("Esc") << "Esc" << 2;
        QTest::newRow("Enter") << "Enter" << 0;
        QTest::newRow("close box") << "close box" << 2;
    }

    void choiceBoxAnswers()
    {
        QFETCH(QString, press);
        QFETCH(int, expected);
        const QStringList captions
            = { QStringLiteral("打开文件夹"), QStringLiteral("另存为…"), QStringLiteral("关闭") };
        Seen seen;
        QStringList shown;
        whenDialogShows(&seen, [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box) {
                dialog->close();
                return;
            }
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            if (press == QStringLiteral("Esc"))
                return QTest::keyClick(box, Qt::Key_Escape);
            if (press == QStringLiteral("Enter"))
                return QTest::keyClick(box, Qt::Key_Return);
            if (press == QStringLiteral("close box")) {
                box->close();
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    return QTest::mouseClick(b, Qt::LeftButton);
            box->done(-1);
        });
        const int answer = gateway().choiceBox(QStringLiteral("无法打开工作簿。"), captions, MsgStyle::InformationIcon,
            QStringLiteral("成绩管理系统 Scorebook 1.0"));
        QVERIFY(seen.shown);
        QCOMPARE(answer, expected);
        shown.sort();
        QStringList sortedCaptions = captions;
        sortedCaptions.sort();
        QCOMPARE(shown, sortedCaptions);
        QCOMPARE(int(seen.icon), int(QMessageBox::Information));
        QCOMPARE(seen.text, QStringLiteral("无法打开工作簿。"));
    }

    void inputBoxAnswers_data()
    {
        QTest::addColumn<QString>("typed"); // null: the default text is left as it is
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK with typed text") << "张老师" << true << "张老师";
        QTest::newRow("OK with the default") << QString() << true << "(local)";
        QTest::newRow("OK with nothing") << "" << true << "";
        QTest::newRow("Cancel after typing") << "张老师" << false << "";
        QTest::newRow("Cancel with the default") << QString() << false << "";
    }

    void inputBoxAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        Seen seen;
        QString label;
        whenDialogShows(&seen, [&](QWidget* dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(dialog))
                label = input->labelText();
            if (!typed.isNull()) {
                if (auto* edit = dialog->findChild<QLineEdit*>()) {
                    edit->selectAll();
                    QTest::keyClick(edit, Qt::Key_Delete);
                    edit->insert(typed); // keyClicks only knows Latin-1
                }
            }
            QAbstractButton* b
                = dialogButton(dialog, accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole);
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            else
                dialog->close();
        });
        const QString answer = InputBox(QStringLiteral("请输入您的sqlserver所在的机器名!"), QStringLiteral("(local)"));
        QVERIFY(seen.shown);
        QCOMPARE(answer, expected);
        QCOMPARE(seen.title, QStringLiteral("成绩管理系统 Scorebook 1.0"));
        QCOMPARE(label, QStringLiteral("请输入您的sqlserver所在的机器名!"));
    }

    // A file dialog that lists the database's folder leaves SQLite's locks on the open database
    // in place. A process's POSIX locks on a file go when any descriptor of that file it holds is
    // closed: a dialog that opened each file it lists to tell its type from its contents dropped
    // them, and another program on the same file could then checkpoint and remove the
    // write-ahead log this one still writes into, and its changes were lost.
    void fileDialogKeepsTheDatabaseLocked()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the locks from /proc/locks");
#endif
        TestEnv env;
        env.prepare();
        gCurrentDb->ExeSql(QStringLiteral("Insert into  科目信息 (科目名称)values('语文')"));
        const QStringList locked = lockedFiles(env.databaseFile());
        QVERIFY2(locked.contains(QStringLiteral("shm")), qPrintable(locked.join(u',')));
        Seen seen;
        QString typeShown;
        whenDialogShows(&seen, [&](QWidget* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (model) {
                // The listing and each file's type come from a thread of the dialog's own.
                QTRY_VERIFY(model->index(env.databaseFile()).isValid());
                QTRY_VERIFY(!model->type(model->index(env.databaseFile())).isEmpty());
                QVERIFY(waitUntilIdle());
                typeShown = model->type(model->index(env.databaseFile()));
            }
            if (QAbstractButton* b = dialogButton(dialog, QDialogButtonBox::RejectRole))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                dialog->close();
        });
        QCOMPARE(
            gateway().openFileName(QStringLiteral("恢复数据库"), env.folder(), QStringLiteral("数据库备份 (*.db)")),
            QString());
        QVERIFY(seen.shown);
        QVERIFY(!typeShown.isEmpty());
        QCOMPARE(lockedFiles(env.databaseFile()), locked);
    }
};

QTEST_MAIN(TestGateway)
#include "tst_gateway.moc"
