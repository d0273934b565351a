#include "shell/MessageStyle.h"
#include "shell/QtTranslations.h"
#include "shell/UiGateway.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs check on the modal dialog once it shows, then lets act close it.
void whenModalShows(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

QAbstractButton* button(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

bool isChinese(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

} // namespace

// Qt's own Chinese on the real dialogs the gateway shows and on Qt's standard widgets.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installQtTranslations()); }

    void messageBoxButtons()
    {
        DesktopGateway desktop;
        QStringList seen;
        whenModalShows([&](QWidget* box) {
            seen = buttonTexts(box);
            button(box, QStringLiteral("否(&N)"))->click();
        });
        QCOMPARE(desktop.messageBox(QStringLiteral("删除吗？"), MsgStyle::YesNoButtons | MsgStyle::QuestionIcon,
                     QStringLiteral("提示")),
            int(MsgStyle::No));
        QCOMPARE(seen, QStringList({ QStringLiteral("否(&N)"), QStringLiteral("是(&Y)") }));

        // Escape answers No; Enter the default, Yes.
        whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(desktop.messageBox(QStringLiteral("删除吗？"), MsgStyle::YesNoButtons, QString()), int(MsgStyle::No));
        whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        QCOMPARE(desktop.messageBox(QStringLiteral("删除吗？"), MsgStyle::YesNoButtons, QString()), int(MsgStyle::Yes));

        whenModalShows([&](QWidget* box) {
            seen = buttonTexts(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(desktop.messageBox(QStringLiteral("已保存"), MsgStyle::Information, QString()), int(MsgStyle::Ok));
        QCOMPARE(seen, QStringList({ QStringLiteral("确定") }));
    }

    void inputBoxButtons()
    {
        DesktopGateway desktop;
        QStringList seen;
        whenModalShows([&](QWidget* dialog) {
            seen = buttonTexts(dialog);
            button(dialog, QStringLiteral("取消"))->click();
        });
        QCOMPARE(desktop.inputBox(QStringLiteral("用户名"), QStringLiteral("提示"), QStringLiteral("sa")), QString());
        QCOMPARE(seen, QStringList({ QStringLiteral("取消"), QStringLiteral("确定") }));
    }

    void standardWidgets()
    {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
        QVERIFY2(items.filter(QStringLiteral("复制(&C)")).size() == 1, qPrintable(items.join(u'|')));
        QVERIFY2(items.filter(QStringLiteral("粘贴(&P)")).size() == 1, qPrintable(items.join(u'|')));

        // Qt's own file dialog (the one used where the desktop has none).
        QFileDialog dialog(nullptr, QStringLiteral("另存为"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QString lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        QVERIFY2(isChinese(lookIn), qPrintable(lookIn));
        const QStringList buttons = buttonTexts(&dialog);
        QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join(u'|')));
        QVERIFY2(std::all_of(buttons.begin(), buttons.end(), isChinese), qPrintable(buttons.join(u'|')));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
