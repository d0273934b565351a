#include "support/LayoutChecks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The layout checks the window suites rely on, each shown finding the fault it names.
class TestLayoutChecks : public QObject
{
    Q_OBJECT

    // A window of a label and a text box on one row and two buttons below, placed to be read.
    struct Form
    {
        QWidget window;
        QLabel* label = new QLabel(QStringLiteral("用户名:"), &window);
        QLineEdit* edit = new QLineEdit(&window);
        QPushButton* ok = new QPushButton(QStringLiteral("登录(&L)"), &window);
        QPushButton* cancel = new QPushButton(QStringLiteral("取消"), &window);
        Form()
        {
            window.resize(300, 100);
            label->setObjectName(QStringLiteral("label"));
            edit->setObjectName(QStringLiteral("edit"));
            ok->setObjectName(QStringLiteral("ok"));
            cancel->setObjectName(QStringLiteral("cancel"));
            label->move(10, 14);
            label->adjustSize();
            edit->setGeometry(100, 10, 150, 22);
            ok->setGeometry(60, 60, 80, 26);
            cancel->setGeometry(160, 60, 80, 26);
            QWidget::setTabOrder(edit, ok);
            QWidget::setTabOrder(ok, cancel);
        }
    };

private slots:
    void aSoundWindowPasses()
    {
        Form f;
        // Two views that take turns in one place: the one in front covers the other whole.
        auto* behind = new QWidget(&f.window);
        behind->setObjectName(QStringLiteral("behind"));
        behind->setGeometry(10, 36, 200, 20);
        auto* inFront = new QWidget(&f.window);
        inFront->setObjectName(QStringLiteral("inFront"));
        inFront->setGeometry(10, 36, 210, 22);
        f.window.show();
        QCOMPARE(overlappingControls(&f.window), QStringList {});
        QCOMPARE(controlsOutsideTheirParent(&f.window), QStringList {});
        QCOMPARE(cutCaptions(&f.window), QStringList {});
        QCOMPARE(readingOrder(&f.window), (QStringList { "edit", "ok", "cancel" }));
        QCOMPARE(tabOrder(&f.window), readingOrder(&f.window));
    }

    void faultsAreNamed()
    {
        Form f;
        f.edit->setGeometry(200, 10, 150, 22); // past the right edge
        f.cancel->resize(20, 26); // narrower than 取消
        f.label->resize(20, f.label->height()); // narrower than its text
        auto* option = new QRadioButton(QStringLiteral("总成绩"), &f.window);
        option->setObjectName(QStringLiteral("option"));
        option->setGeometry(10, 40, 30, 18); // the indicator and the first character only
        QWidget::setTabOrder(f.cancel, f.edit); // 取消 before the text box in the round
        QWidget::setTabOrder(f.edit, f.ok);
        QWidget::setTabOrder(f.ok, option);
        f.ok->move(150, 60); // onto 取消
        auto* inFront = new QWidget(&f.window); // in front of the text box, but not covering it whole
        inFront->setObjectName(QStringLiteral("inFront"));
        inFront->setGeometry(210, 5, 40, 30);
        f.window.show();
        QCOMPARE(overlappingControls(&f.window), (QStringList { "edit/inFront", "ok/cancel" }));
        QCOMPARE(controlsOutsideTheirParent(&f.window), QStringList { "edit" });
        QStringList cut;
        for (const QString& c : cutCaptions(&f.window))
            cut << c.section(u' ', 0, 0);
        cut.sort();
        QCOMPARE(cut, (QStringList { "cancel", "label", "option" }));
        QCOMPARE(readingOrder(&f.window), (QStringList { "edit", "option", "ok", "cancel" }));
        QCOMPARE(tabOrder(&f.window), (QStringList { "edit", "ok", "option", "cancel" }));
    }
};

QTEST_MAIN(TestLayoutChecks)
#include "tst_layoutchecks.moc"
