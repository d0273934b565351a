#pragma once

#include <QString>
#include <QStringList>

// Four students of 一班 beside whatever the school has, each with a 数学 score of the first term:
// 901 毕业 (graduated from the second term on), 902 转出 (left in the second term), 903 back (left in
// the second term, then joined 二班 again in it) and 904 present (入学 only). 901 and 902 have left,
// 903 and 904 have not. The terms must exist in 学期信息, the first before the second.
namespace LeaversFixture {

QStringList statements(const QString& firstTerm, const QString& secondTerm);

// The numbers of the students who have left, and of those who have not.
inline const QStringList leftNumbers = { QStringLiteral("901"), QStringLiteral("902") };
inline const QStringList presentNumbers = { QStringLiteral("903"), QStringLiteral("904") };

} // namespace LeaversFixture
