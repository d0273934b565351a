#include "shell/MessageStyle.h"
#include "shell/QtTranslations.h"
#include "shell/UiGateway.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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

    // The gateway's file dialog names the files' types in Chinese, also where the locale is C (as
    // the suites run): shared-mime-info's zh_CN names, as its database lists them.
    void fileDialogTypeNames()
    {
        QTemporaryDir dir;
        for (const char* name : { "成绩.xlsx", "成绩.pdf", "成绩.csv" }) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
        QMap<QString, QString> types;
        whenModalShows([&](QWidget* dialog) {
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            for (int i = 0; i < 200 && view->model()->rowCount(view->rootIndex()) < 4; ++i)
                QTest::qWait(10);
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                const QModelIndex name = view->model()->index(r, 0, view->rootIndex());
                types.insert(name.data().toString(), name.siblingAtColumn(2).data().toString());
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        DesktopGateway gateway;
        QCOMPARE(gateway.openFileName(QStringLiteral("打开"), dir.path(), QString()), QString());
        QCOMPARE(types.value(QStringLiteral("成绩.xlsx")), QStringLiteral("Excel 2007 电子表格"));
        QCOMPARE(types.value(QStringLiteral("成绩.pdf")), QStringLiteral("PDF 文档"));
        QCOMPARE(types.value(QStringLiteral("成绩.csv")), QStringLiteral("CSV 文档"));
        QVERIFY2(isChinese(types.value(QStringLiteral("备份"))), qPrintable(types.value(QStringLiteral("备份"))));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
