#include "support/LookupAlgorithms.h"

#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/NumberText.h"
#include "shell/QueryValue.h"

namespace lookup {

ClassScoreSheetData classScoreSheet(const QString& className, const QString& term)
{
    const QString where
        = QStringLiteral("(所属班级=") + SqlText(className) + QStringLiteral(" and 学期信息=") + SqlText(term) + u')';
    ClassScoreSheetData sheet;
    RecordsetPtr subjects = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 科目名称 From dbo.viw成绩 WHERE ") + where + QStringLiteral(" GROUP BY 科目名称 "));
    for (; !subjects->Eof(); subjects->MoveNext())
        sheet.subjects << Value::text(subjects->value(0));
    subjects->Close();
    RecordsetPtr students = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 学号, 姓名 From dbo.viw成绩 WHERE ") + where + QStringLiteral(" GROUP BY 学号, 姓名 "));
    for (; !students->Eof(); students->MoveNext()) {
        ClassScoreSheetData::Student st { Value::text(students->value(0)), Value::text(students->value(1)), {}, 0, 0,
            {} };
        for (const QString& subject : sheet.subjects) {
            const std::optional<double> score = sheetCellScore(QueryValue(
                QStringLiteral("select 分数 from [viw成绩] where 所属班级=") + SqlText(className)
                + QStringLiteral(" and 科目名称=") + SqlText(subject) + QStringLiteral(" and 学期信息=") + SqlText(term)
                + QStringLiteral(" and 学号=") + SqlText(st.number) + QStringLiteral("and 姓名=") + SqlText(st.name)));
            st.scores << score;
            if (score) {
                st.total += *score;
                ++st.scored;
            }
        }
        sheet.students << st;
    }
    students->Close();
    return sheet;
}

ScoreTally scoreTally(const QString& filter)
{
    const QString from = QStringLiteral(" from viw成绩 where ") + filter;
    ScoreTally f;
    f.count = ValToLong(QueryValue(QStringLiteral("select count(1)") + from + u' '));
    f.sum = QueryValue(QStringLiteral("select sum(分数)") + from + u' ');
    for (int b = 0; b < kScoreBandCount; ++b)
        f.bands[b] = ValToLong(
            QueryValue(QStringLiteral("select count(1)") + from + QString::fromUtf8(scoreBands()[b].condition)));
    return f;
}

} // namespace lookup
