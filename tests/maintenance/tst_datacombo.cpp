#include "MaintenanceFixture.h"

#include "data/DbError.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>

// The data-bound combo: its list from DataSource, the leave check, the Enter rule, its height.
class TestDataCombo : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // A window with the combo between two text boxes, in that tab order.
    struct Host
    {
        QWidget window;
        QLineEdit* before;
        DataCombo* combo;
        QLineEdit* after;

        explicit Host(const QString& dataSource)
        {
            auto* layout = new QVBoxLayout(&window);
            before = new QLineEdit(&window);
            combo = new DataCombo(&window);
            combo->setObjectName(QStringLiteral("Text2"));
            combo->setDataSource(dataSource);
            after = new QLineEdit(&window);
            layout->addWidget(before);
            layout->addWidget(combo);
            layout->addWidget(after);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QLineEdit* edit() const { return combo->combo()->lineEdit(); }
    };

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void listFromDataSource_data()
    {
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("table order") << QStringList {} << "Select 学期名称 from 学期信息"
                                     << QStringList { "第一学期", "第二学期" };
        QTest::newRow("no rows") << QStringList {} << "Select 学号 from 学生信息 where 学号 = 'none'" << QStringList {};
        QTest::newRow("null and empty skipped, duplicates stay")
            << QStringList { "Insert into 科目信息 (科目名称) values (NULL)",
                   "Insert into 科目信息 (科目名称) values ('')", "Insert into 科目信息 (科目名称) values ('数学')" }
            << "Select 科目名称 from 科目信息" << QStringList { "数学", "数学" };
        QTest::newRow("numbers as text") << QStringList {} << "Select 分数 from 成绩信息" << QStringList { "85" };
    }

    void listFromDataSource()
    {
        QFETCH(QStringList, seed);
        QFETCH(QString, dataSource);
        QFETCH(QStringList, items);
        fx.env->exec(seed);
        Host host(dataSource);
        QCOMPARE(host.combo->items(), items);
        QCOMPARE(host.combo->Text(), QString());
    }

    // The list is refilled each time the control is shown, and only then or by DataShow.
    void refillsWhenShown()
    {
        Host host(QStringLiteral("Select 科目名称 from 科目信息"));
        host.combo->setText(QStringLiteral("数学"));
        fx.env->exec({ QStringLiteral("Insert into 科目信息 (科目名称) values ('语文')") });
        host.combo->setDataSource(QStringLiteral("Select 学期名称 from 学期信息"));
        QCOMPARE(host.combo->items(), QStringList { "数学" });
        host.combo->hide();
        host.combo->show();
        QCOMPARE(host.combo->items(), (QStringList { "第一学期", "第二学期" }));
        QCOMPARE(host.combo->Text(), QString());

        host.combo->setText(QStringLiteral("kept"));
        host.combo->setDataSource(QString());
        host.combo->hide();
        host.combo->show();
        QCOMPARE(host.combo->items(), (QStringList { "第一学期", "第二学期" }));
        QCOMPARE(host.combo->Text(), QStringLiteral("kept"));
    }

    // A failing query leaves list and text as they were; shown, it is reported, not thrown.
    void failingQueryKeepsList()
    {
        Host host(QStringLiteral("Select 科目名称 from 科目信息"));
        host.combo->setText(QStringLiteral("数"));
        host.combo->setDataSource(QStringLiteral("Select nothing from 没有这个表"));
        QVERIFY_THROWS_EXCEPTION(DbError, host.combo->DataShow());
        QCOMPARE(host.combo->items(), QStringList { "数学" });
        QCOMPARE(host.combo->Text(), QStringLiteral("数"));
        host.combo->hide();
        host.combo->show();
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY(fx.ui->prompts().first().startsWith(QStringLiteral("数据库操作失败：")));
    }

    void textDataShowTakesFirstValue()
    {
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.combo->TextDataShow();
        QCOMPARE(host.combo->Text(), QStringLiteral("第一学期"));
        QCOMPARE(host.combo->items().size(), 2);
    }

    // Leaving passes an empty text or one equal to an entry; fragments and near misses are refused.
    void leaveCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("an entry") << "第二学期" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("fragment") << "二学" << false;
        QTest::newRow("prefix") << "第一" << false;
        QTest::newRow("across two entries") << "学期|第" << false;
        QTest::newRow("separator alone") << "|" << false;
        QTest::newRow("nowhere") << "第三学期" << false;
        QTest::newRow("entry with a blank") << "第一学期 " << false;
        QTest::newRow("Latin entry") << "Autumn" << true;
        QTest::newRow("another case") << "autumn" << false;
    }

    void leaveCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        fx.env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('Autumn')") });
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        QSignalSpy passed(host.combo, &DataCombo::NoDataOpenForm);
        typeInto(host.combo, typed);
        QTest::keyClick(host.edit(), Qt::Key_Tab);
        QCOMPARE(passed.count(), passes ? 1 : 0);
        QCOMPARE(host.combo->Text(), typed);
        if (passes) {
            QCOMPARE(fx.ui->prompts(), QStringList {});
            QCOMPARE(QApplication::focusWidget(), host.after);
        } else {
            QCOMPARE(fx.ui->prompts(), QStringList { "必须选中数据,不可以写入!" });
            QCOMPARE(fx.ui->messages.first().style, 64);
            QVERIFY(host.combo->combo()->hasFocus());
        }
    }

    void leaveCheckWithEmptyList()
    {
        Host host(QStringLiteral("Select 学号 from 学生信息 where 学号 = 'none'"));
        QSignalSpy passed(host.combo, &DataCombo::NoDataOpenForm);
        host.edit()->setFocus();
        QTest::keyClick(host.edit(), Qt::Key_Tab);
        QCOMPARE(passed.count(), 1);
        typeInto(host.combo, QStringLiteral("x"));
        QTest::keyClick(host.edit(), Qt::Key_Tab);
        QCOMPARE(fx.ui->prompts(), QStringList { "必须选中数据,不可以写入!" });
    }

    // Leaving by clicking a button: the refusal cancels the click and leaves no button pressed.
    void refusalCancelsTheClickThatLeft()
    {
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        auto* button = new QPushButton(QStringLiteral("添加(&A)"), &host.window);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        typeInto(host.combo, QStringLiteral("第三学期"));
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTRY_COMPARE(fx.ui->prompts(), QStringList { "必须选中数据,不可以写入!" });
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isDown());
        QTRY_VERIFY(host.combo->combo()->hasFocus());

        // Its Alt-letter presses the button without leaving the box: refused the same way.
        QTest::keyClick(host.edit(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(fx.ui->prompts().size(), 2);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(host.combo->Text(), QStringLiteral("第三学期"));

        // With a listed text the same click goes through.
        typeInto(host.combo, QStringLiteral("第一学期"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(fx.ui->prompts().size(), 2);
    }

    // Only the user leaving the box is checked, not a text a host assigns.
    void assignedTextIsNotChecked()
    {
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.before->setFocus();
        host.combo->setText(QStringLiteral("第三学期"));
        host.after->setFocus();
        QCOMPARE(fx.ui->prompts(), QStringList {});
        QCOMPARE(host.combo->Text(), QStringLiteral("第三学期"));
    }

    void enterMovesFocusOn_data()
    {
        QTest::addColumn<bool>("hostCancels");
        QTest::newRow("moves on") << false;
        QTest::newRow("host zeroes KeyAscii") << true;
    }

    void enterMovesFocusOn()
    {
        QFETCH(bool, hostCancels);
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        QList<int> seen;
        connect(host.combo, &DataCombo::KeyPress, host.combo, [&](int& keyAscii) {
            seen << keyAscii;
            if (hostCancels)
                keyAscii = 0;
        });
        typeInto(host.combo, QStringLiteral("第一学期"));
        seen.clear();
        QTest::keyClick(host.edit(), Qt::Key_Return);
        QCOMPARE(seen, QList<int> { 13 });
        QCOMPARE(QApplication::focusWidget(), hostCancels ? static_cast<QWidget*>(host.combo->combo()) : host.after);
        QCOMPARE(fx.ui->prompts(), QStringList {});
    }

    void pickingAnEntryRaisesClick()
    {
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        QSignalSpy clicks(host.combo, &DataCombo::Click);
        host.edit()->setFocus();
        QTest::keyClick(host.edit(), Qt::Key_Down);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(host.combo->Text(), QStringLiteral("第一学期"));
    }

    void alwaysOneLineHigh()
    {
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.combo->resize(240, 100);
        QCOMPARE(host.combo->height(), designedPx(300));
        QCOMPARE(host.combo->combo()->geometry(), QRect(0, 0, 240, designedPx(300)));
    }

    // The box keeps its designed width; its list opens as wide as its longest entry.
    void listAsWideAsItsLongestEntry()
    {
        const QString longest = QStringLiteral("2024-2025学年第一学期（补考）");
        fx.env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('%1')").arg(longest) });
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.combo->setFixedWidth(designedPx(1575));
        host.combo->combo()->showPopup();
        QAbstractItemView* list = host.combo->combo()->view();
        QTRY_VERIFY(list->isVisible());
        QVERIFY2(list->viewport()->width() > list->fontMetrics().horizontalAdvance(longest),
            qPrintable(QStringLiteral("%1 px for an entry of %2 px")
                           .arg(list->viewport()->width())
                           .arg(list->fontMetrics().horizontalAdvance(longest))));
        QCOMPARE(host.combo->width(), designedPx(1575));
        host.combo->combo()->hidePopup();
    }

    // A term longer than its box reads from its year once the box is not being typed in: set by
    // the program, picked from the list or typed, and the box left. While typing, the end shows.
    void cutTextShowsItsStart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("start");
        QTest::newRow("set") << "set" << true;
        QTest::newRow("picked, then Tab") << "pick" << true;
        QTest::newRow("typed, then Tab") << "type" << true;
        QTest::newRow("being typed") << "typing" << false;
    }

    void cutTextShowsItsStart()
    {
        QFETCH(QString, how);
        QFETCH(bool, start);
        const QString term = QStringLiteral("2025-2026学年第二学期");
        fx.env->exec({ QStringLiteral("Delete from 学期信息"),
            QStringLiteral("Insert into 学期信息 (学期名称) values ('%1')").arg(term) });
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.combo->setFixedWidth(designedPx(1200));
        QLineEdit* edit = host.edit();
        QVERIFY(edit->fontMetrics().horizontalAdvance(term) > edit->width()); // the box cuts it
        if (how == QLatin1String("set")) {
            host.combo->setText(term);
        } else {
            host.combo->setFocus();
            if (how == QLatin1String("pick"))
                QTest::keyClick(edit, Qt::Key_Down);
            else
                typeText(edit, term);
            if (how != QLatin1String("typing"))
                QTest::keyClick(edit, Qt::Key_Tab);
        }
        QCOMPARE(host.combo->Text(), term);
        QCOMPARE(fx.ui->prompts(), QStringList {});
        // Where the text cursor stands as the box draws it: at its left edge only when the text is
        // scrolled to its start.
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QCOMPARE(edit->cursorPosition() == 0, start);
        QCOMPARE(cursor.left() < edit->width() / 4, start);
    }

    // A text the box cuts shows whole as a tooltip when the mouse rests on it; one that fits shows
    // none. A line edit draws its text 2 pixels inside its contents and text margins on either
    // side: a text exactly as wide as that room shows whole, one a pixel wider is cut.
    void cutTextShowsAsTooltip_data()
    {
        QTest::addColumn<QString>("text"); // "room" and "room+1": a text of that width
        QTest::addColumn<bool>("tip");
        QTest::newRow("long term name") << "2024-2025学年第一学期（补考）" << true;
        QTest::newRow("fits") << "第一学期" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("as wide as the room") << "room" << false;
        QTest::newRow("a pixel wider") << "room+1" << true;
    }

    void cutTextShowsAsTooltip()
    {
        QFETCH(QString, text);
        QFETCH(bool, tip);
        Host host(QStringLiteral("Select 学期名称 from 学期信息"));
        host.combo->setFixedWidth(designedPx(1575));
        QLineEdit* edit = host.edit();
        const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 4;
        if (text.startsWith(QLatin1String("room"))) {
            text = textOfWidth(edit->fontMetrics(), room + (text.endsWith(QLatin1String("+1")) ? 1 : 0));
            QVERIFY(!text.isEmpty());
        }
        host.combo->setText(text);
        QCOMPARE(edit->text(), text);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = edit->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &help);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip ? text : QString());
        QToolTip::hideText();
    }

private:
    // A text of digits and narrow signs exactly width pixels wide in these metrics, or empty.
    static QString textOfWidth(const QFontMetrics& fm, int width)
    {
        const QString glyphs = QStringLiteral("0.il1|'-");
        for (const QChar a : glyphs)
            for (const QChar b : glyphs)
                for (int n = 0; n * fm.horizontalAdvance(a) <= width; ++n)
                    for (int m = 0; n * fm.horizontalAdvance(a) + m * fm.horizontalAdvance(b) <= width + 1; ++m) {
                        const QString t = QString(n, a) + QString(m, b);
                        if (fm.horizontalAdvance(t) == width)
                            return t;
                    }
        return QString();
    }
};

QTEST_MAIN(TestDataCombo)
#include "tst_datacombo.moc"
