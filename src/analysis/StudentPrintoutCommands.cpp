#include "analysis/StudentPrintoutCommands.h"

#include "analysis/ReportCards.h"
#include "analysis/ScoreSlips.h"
#include "analysis/SelectionScores.h"
#include "export/DocumentFolder.h"
#include "export/PrintOutput.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <utility>

namespace {

// The parts of the chosen output for every student of the class, read in one go.
QList<StudentPrintout> classParts(const ClassPrintoutChoice& choice, PublicationPolicy::Output output)
{
    const BusyCursor busy;
    const SelectionScores grade = SelectionScores::read({ QString(), choice.className, choice.term, QString(), true,
        choice.exam, choice.compared > 0 ? QList<qint64> { choice.compared } : QList<qint64> {} });
    ReportCardOptions options = readStudentPrintoutOptions(output, choice.shown);
    options.examName = choice.examName;
    if (choice.compared > 0)
        options.compared = grade.exams().byId(choice.compared);
    return output == PublicationPolicy::Slip ? scoreSlipParts(grade, choice.className, choice.term, options)
                                             : reportCardParts(grade, choice.className, choice.term, options);
}

// Whether the parts go out, and with the students who have no result: a class without students or
// without any result is told so and nothing goes; where some have none, the user chooses.
bool partsToSend(const ClassPrintoutChoice& choice, const QList<StudentPrintout>& parts, bool* withoutResults)
{
    if (parts.isEmpty()) {
        ShowMsg(QStringLiteral("该班级没有学生!"), MsgStyle::Information);
        return false;
    }
    int without = 0;
    for (const StudentPrintout& p : parts)
        without += p.hasResults ? 0 : 1;
    if (without == parts.size()) {
        ShowMsg(QStringLiteral("%1在%2 %3没有成绩!").arg(choice.className, choice.term, choice.examName),
            MsgStyle::Information);
        return false;
    }
    *withoutResults = without > 0
        && ShowMsg(QStringLiteral("有 %1 名学生本次考试无成绩。\r\n是否也为他们输出写有“本次考试无成绩”的一份?")
                       .arg(without),
               MsgStyle::Question)
            == MsgStyle::Yes;
    return true;
}

} // namespace

void previewScoreSlips(const ClassPrintoutChoice& choice)
{
    const QList<StudentPrintout> parts = classParts(choice, PublicationPolicy::Slip);
    bool withoutResults = false;
    if (!partsToSend(choice, parts, &withoutResults))
        return;
    PrintDocument slips = scoreSlips(parts, withoutResults);
    slips.title = QStringLiteral("成绩条 %1 %2 %3").arg(choice.className, choice.term, choice.examName);
    previewDocument(std::move(slips));
}

void exportStudentFiles(const ClassPrintoutChoice& choice)
{
    const int kind = gateway().choiceBox(QStringLiteral("每名学生导出一个PDF文件，内容为："),
        { QStringLiteral("成绩条"), QStringLiteral("成绩单"), QStringLiteral("取消") }, MsgStyle::QuestionIcon,
        GetAppTitle());
    if (kind != 0 && kind != 1)
        return;
    const PublicationPolicy::Output output = kind == 0 ? PublicationPolicy::Slip : PublicationPolicy::ReportCard;
    const QList<StudentPrintout> parts = classParts(choice, output);
    bool withoutResults = false;
    if (!partsToSend(choice, parts, &withoutResults))
        return;
    const QString what = kind == 0 ? QStringLiteral("成绩条") : QStringLiteral("成绩单");
    QList<NamedDocument> files;
    for (const StudentPrintout& part : parts) {
        if (!part.hasResults && !withoutResults)
            continue;
        const QString name = QStringLiteral("%1-%2-%3%4").arg(part.number, part.name, choice.term, choice.examName);
        files << NamedDocument { name, PrintDocument { name, {}, part.blocks } };
    }
    exportDocumentsToFolder(files, what);
}
