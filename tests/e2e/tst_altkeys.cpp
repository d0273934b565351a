#include "analysis/AnalysisWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

// Alt with a letter in every window the menu opens, against the menu bar's letters: a button of
// the window with that letter is pressed; otherwise an MDI child leaves the letter to the menu
// bar, and a dialog (modal) does nothing with it.
class TestAltKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;

    static QChar letterOf(const QString& caption)
    {
        const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
        if (mnemonic.isEmpty())
            return QChar();
        return QChar(mnemonic[0].key());
    }

    static QMap<QChar, QString> menuLetters()
    {
        QMap<QChar, QString> out;
        for (QAction* a : MainWindow::instance()->menuBar()->actions())
            if (const QChar l = letterOf(a->text()); !l.isNull() && a->menu())
                out.insert(l, a->menu()->objectName());
        return out;
    }

    // The first visible, enabled button of the window for each letter.
    static QMap<QChar, QString> buttonLetters(QWidget* form)
    {
        QMap<QChar, QString> out;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (const QChar l = letterOf(b->text());
                !l.isNull() && b->isVisible() && b->isEnabled() && !out.contains(l))
                out.insert(l, b->objectName());
        return out;
    }

    // Presses Alt+letter where the keyboard focus is and tells what happened: "button <name>",
    // "menu <name>" or "nothing".
    static QString pressAlt(QWidget* form, QChar letter)
    {
        QObject watcher;
        QStringList pressed;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            QObject::connect(
                b, &QAbstractButton::clicked, &watcher, [&pressed, name = b->objectName()] { pressed << name; });
        // The keyboard is in the window, as when the user works in it.
        if (!form->isAncestorOf(QApplication::focusWidget()))
            for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && form->isAncestorOf(w)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        QPointer<QLineEdit> typedInto = qobject_cast<QLineEdit*>(target);
        const QString before = typedInto ? typedInto->text() : QString();
        QTest::keyClick(target, Qt::Key(letter.unicode()), Qt::AltModifier);
        // A button's letter clicks it a moment later (animated), a menu opens through the event loop.
        if (!QTest::qWaitFor([&] { return !pressed.isEmpty() || QApplication::activePopupWidget(); }, 250))
            waitUntilIdle();
        QString seen = pressed.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("button ") + pressed.join(u',');
        // A letter taken by a button or a menu never reaches the text box too.
        if (typedInto && typedInto->text() != before && (!pressed.isEmpty() || QApplication::activePopupWidget()))
            seen += QStringLiteral(" typed into ") + typedInto->objectName();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = QStringLiteral("menu ") + menu->objectName() + (pressed.isEmpty() ? QString() : u' ' + seen);
            menu->hide();
        }
        return seen;
    }

    // The window a menu item opens, as an MDI child (nullptr when it opens none).
    QWidget* openChild(QAction* item)
    {
        item->trigger();
        QMdiSubWindow* sub = MainWindow::instance()->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

private slots:
    void initTestCase()
    {
        registerMaintenanceWindows();
        registerAnalysisWindows();
    }

    void init()
    {
        env = std::make_unique<TestEnv>();
        env->prepare();
        ui = std::make_unique<ScriptedGateway>();
        ui->answerMessages(QList<int>(1000, 7)); // No to every question (是否打印? …)
        MainWindow::instance()->show();
        QVERIFY(QTest::qWaitForWindowActive(MainWindow::instance()));
    }

    void cleanup()
    {
        delete MainWindow::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.reset();
        env.reset();
    }

    void windowLettersWin()
    {
        const QMap<QChar, QString> menus = menuLetters();
        QCOMPARE(menus.keys(), (QList<QChar> { u'A', u'F', u'P', u'W' }));
        const QStringList notWindows = { "mnu_LoginAgain", "mnu_Exit", "mnu_About", "mnuBackupDb", "mnuRestoreDb",
            "mnCloseAc", "mnuCloseOtherAc" };
        QStringList wrong, windows;
        QMap<QString, QMap<QChar, QString>> seenLetters;
        for (QAction* item : MainWindow::instance()->findChildren<QAction*>()) {
            const QString name = item->objectName();
            if (!name.startsWith(QStringLiteral("mnu")) || item->menu() || item->isSeparator() || !item->isEnabled()
                || notWindows.contains(name))
                continue;
            // A dialog is tried from inside its own event loop; an MDI child after it opens.
            bool modal = false;
            auto tryLetter = [&](QWidget* form, QChar letter) {
                form->window()->activateWindow();
                if (!QTest::qWaitForWindowActive(form->window()))
                    wrong << form->objectName() + QStringLiteral(" did not become active");
                const QMap<QChar, QString> buttons = buttonLetters(form);
                seenLetters[form->objectName()] = buttons;
                const QString expected = buttons.contains(letter) ? QStringLiteral("button ") + buttons[letter]
                    : !modal && menus.contains(letter)            ? QStringLiteral("menu ") + menus[letter]
                                                                  : QStringLiteral("nothing");
                const QString seen = pressAlt(form, letter);
                if (seen != expected)
                    wrong << QStringLiteral("%1 (%2) Alt+%3: %4, expected %5")
                                 .arg(form->objectName(), name, QString(letter), seen, expected);
            };
            QWidget* probe = nullptr;
            QTimer::singleShot(0, this, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    probe = dialog;
                    modal = true;
                    dialog->close();
                }
            });
            QWidget* child = openChild(item);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!modal && !child)
                continue;
            windows << name;
            QList<QChar> letters = menus.keys();
            if (!modal)
                for (QChar l : buttonLetters(child).keys())
                    if (!letters.contains(l))
                        letters << l;
            if (modal) {
                // The letters of a dialog are read in a first opening, then each is tried in a fresh one.
                QTimer::singleShot(0, this, [&] {
                    if (QWidget* dialog = QApplication::activeModalWidget()) {
                        for (QChar l : buttonLetters(dialog).keys())
                            if (!letters.contains(l))
                                letters << l;
                        dialog->close();
                    }
                });
                item->trigger();
                for (QChar letter : letters) {
                    QTimer::singleShot(0, this, [&] {
                        QPointer<QWidget> dialog = QApplication::activeModalWidget();
                        if (!dialog)
                            return;
                        tryLetter(dialog, letter);
                        if (dialog && dialog->isVisible())
                            dialog->close();
                    });
                    item->trigger();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            } else {
                for (QChar letter : letters) {
                    QWidget* form = openChild(item);
                    QVERIFY2(form, qPrintable(name));
                    tryLetter(form, letter);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
            Q_UNUSED(probe);
        }
        // The windows with letters of their own that meet the menu bar's.
        QCOMPARE(seenLetters.value(QStringLiteral("frmxsxxManage")).value(u'A'), QStringLiteral("cmdFilter"));
        QCOMPARE(seenLetters.value(QStringLiteral("frmxsxxManage")).value(u'P'), QStringLiteral("cmdPrint"));
        QCOMPARE(seenLetters.value(QStringLiteral("frmxsxxEdit")).value(u'A'), QStringLiteral("cmdAddNew"));
        QCOMPARE(seenLetters.value(QStringLiteral("frmFind")).value(u'P'), QStringLiteral("cmdPrint"));
        QVERIFY2(windows.size() >= 16, qPrintable(windows.join(u' ')));
        for (const QString& line : std::as_const(wrong))
            qWarning("%s", qPrintable(line));
        QVERIFY2(wrong.isEmpty(), "letters that went elsewhere, listed above");
    }
};

QTEST_MAIN(TestAltKeys)
#include "tst_altkeys.moc"
