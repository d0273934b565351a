#include "maintenance/PublicationSettingsWindow.h"

#include "data/Database.h"
#include "maintenance/SaveCancelButtons.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The first item of a 显示 box: the printout shows scores as the window it is printed from does.
const QString kAsTheWindow = QStringLiteral("按窗口中的“显示”");

} // namespace

PublicationSettingsWindow::PublicationSettingsWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPublication"));
    setWindowTitle(QStringLiteral("成绩发布设置"));

    auto* schoolBox = new QGroupBox(QStringLiteral("学校"), this);
    m_stage = new QComboBox(schoolBox);
    m_stage->setObjectName(QStringLiteral("cboStage"));
    m_stage->addItems(PublicationPolicy::stageNames());
    m_schoolName = new QLineEdit(schoolBox);
    m_schoolName->setObjectName(QStringLiteral("txtSchoolName"));
    m_schoolName->setMaxLength(100);
    m_schoolName->setPlaceholderText(QStringLiteral("不填时用设置文件中的 SchoolName"));
    auto* schoolForm = new QFormLayout(schoolBox);
    schoolForm->addRow(QStringLiteral("学段(&S):"), m_stage);
    schoolForm->addRow(QStringLiteral("学校名称(&N):"), m_schoolName);
    auto* rule = new QLabel(
        QStringLiteral("小学、初中：发给学生和家长的成绩条、成绩单不显示名次，也不显示其他学生的成绩。"), schoolBox);
    rule->setObjectName(QStringLiteral("lblStageRule"));
    rule->setWordWrap(true);
    schoolForm->addRow(rule);

    auto* slipBox = new QGroupBox(QStringLiteral("成绩条"), this);
    m_slip = addOutput(slipBox, QStringLiteral("成绩条"), QStringLiteral("Slip"));
    auto* cardBox = new QGroupBox(QStringLiteral("成绩单"), this);
    m_card = addOutput(cardBox, QStringLiteral("成绩单"), QStringLiteral("Card"));

    QDialogButtonBox* buttons = saveCancelButtons(this, [this] { save(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(schoolBox);
    layout->addWidget(slipBox);
    layout->addWidget(cardBox);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(480, sizeHint().height());

    connect(m_stage, &QComboBox::currentIndexChanged, this, &PublicationSettingsWindow::followStage);
    guarded([this] { load(); });
}

PublicationSettingsWindow::OutputBoxes PublicationSettingsWindow::addOutput(
    QWidget* parent, const QString& caption, const QString& code)
{
    OutputBoxes boxes;
    boxes.shown = new QComboBox(parent);
    boxes.shown->setObjectName(QStringLiteral("cbo%1Shown").arg(code));
    boxes.shown->addItem(kAsTheWindow);
    boxes.shown->addItems(scoreShownChoices());
    boxes.shown->setToolTip(caption + QStringLiteral("中每科显示分数、等级或两者"));
    boxes.ownRank = new QCheckBox(QStringLiteral("显示本人名次（班级、年级）"), parent);
    boxes.ownRank->setObjectName(QStringLiteral("chk%1Rank").arg(code));
    boxes.classMean = new QCheckBox(QStringLiteral("显示每科班级平均分"), parent);
    boxes.classMean->setObjectName(QStringLiteral("chk%1Mean").arg(code));
    auto* form = new QFormLayout(parent);
    form->addRow(QStringLiteral("显示:"), boxes.shown);
    form->addRow(boxes.ownRank);
    form->addRow(boxes.classMean);
    return boxes;
}

void PublicationSettingsWindow::load()
{
    const PublicationPolicy policy = PublicationPolicy::read(gCurrentDb.get());
    m_stage->setCurrentIndex(int(policy.stage));
    m_schoolName->setText(policy.schoolName);
    showChoice(m_slip, policy.slip);
    showChoice(m_card, policy.reportCard);
    followStage();
}

void PublicationSettingsWindow::showChoice(const OutputBoxes& boxes, const StudentOutputChoice& choice)
{
    boxes.shown->setCurrentIndex(choice.shown ? int(*choice.shown) + 1 : 0);
    boxes.ownRank->setChecked(choice.ownRank);
    boxes.classMean->setChecked(choice.classMean);
}

StudentOutputChoice PublicationSettingsWindow::choiceOf(const OutputBoxes& boxes)
{
    StudentOutputChoice c;
    const int shown = boxes.shown->currentIndex();
    c.shown = shown > 0 ? std::optional<ScoreShown>(ScoreShown(shown - 1)) : std::nullopt;
    c.ownRank = boxes.ownRank->isChecked();
    c.classMean = boxes.classMean->isChecked();
    return c;
}

void PublicationSettingsWindow::followStage()
{
    const bool ranks = PublicationPolicy::ranksAllowed(SchoolStage(m_stage->currentIndex()));
    for (QCheckBox* rank : { m_slip.ownRank, m_card.ownRank }) {
        if (!ranks)
            rank->setChecked(false);
        rank->setEnabled(ranks);
    }
}

void PublicationSettingsWindow::save()
{
    if (!currentScope().isAdministrator()) {
        ShowMsg(QStringLiteral("只有管理员可以修改成绩发布设置!"), MsgStyle::Information);
        return;
    }
    PublicationPolicy policy;
    policy.stage = SchoolStage(m_stage->currentIndex());
    policy.schoolName = m_schoolName->text().trimmed();
    policy.slip = choiceOf(m_slip);
    policy.reportCard = choiceOf(m_card);
    DbTransaction transaction(gCurrentDb.get());
    policy.write(gCurrentDb.get());
    transaction.commit();
    accept();
}
