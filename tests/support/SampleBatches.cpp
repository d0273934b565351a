#include "support/SampleBatches.h"

#include "data/Database.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"

namespace SampleBatches {

ScoreKey firstTermKey(const char* number, const char* subject, qint64 exam)
{
    return { QString::fromUtf8(number), QString::fromUtf8(subject), QStringLiteral("第一学期"), exam };
}

qint64 firstTermRowId(const char* number, const char* subject)
{
    return queryRows(QStringLiteral("select ID from 成绩信息 where 学号 = '%1' and 科目名称 = '%2' and 学期信息 = "
                                    "'第一学期'")
                         .arg(QString::fromUtf8(number), QString::fromUtf8(subject)))
        .toLongLong();
}

qint64 write(const QList<ScoreChange>& changes, ScoreSource source, const ScoreActor& actor)
{
    ScoreBatch batch;
    batch.source = source;
    batch.changes = changes;
    DbTransaction tx(gCurrentDb.get());
    const qint64 id = ScoreChanges::write(gCurrentDb.get(), batch, actor).batch;
    tx.commit();
    return id;
}

} // namespace SampleBatches
