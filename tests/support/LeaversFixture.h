#pragma once

#include <QString>
#include <QStringList>

// Four students of 一班 beside whatever the school has, each with a 数学 score of the first term:
// 201 毕业 (graduated from the second term on), 202 转出 (left in the second term), 203 back (left in
// the second term, then joined 二班 again in it) and 204 present (入学 only). 201 and 202 have left,
// 203 and 204 have not. The terms must exist in 学期信息, the first before the second.
namespace LeaversFixture {

QStringList statements(const QString& firstTerm, const QString& secondTerm);

// The numbers of the students who have left, and of those who have not.
inline const QStringList leftNumbers = { QStringLiteral("201"), QStringLiteral("202") };
inline const QStringList presentNumbers = { QStringLiteral("203"), QStringLiteral("204") };

} // namespace LeaversFixture
