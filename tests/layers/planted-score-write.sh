#!/usr/bin/env bash
# The score-write check must refuse a write of 成绩信息 outside the one write path: plant such
# writes in copies of the sources (plain, spelt otherwise and split over literals, the table handed
# to the generic writer, a new template whose table the code fills in) and expect each refused by
# file; a comment that names such a statement is no write.
set -euo pipefail
check="$1"
src="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plant NAME FILE TEXT: appends TEXT to FILE in a fresh copy and expects the check to name FILE.
plant() {
  local name="$1" file="$2" text="$3"
  cp -r "$src" "$work/$name"
  printf '%s\n' "$text" >>"$work/$name/$file"
  if out=$("$check" "$work/$name" 2>&1); then
    echo "$name: a planted write in $file passed the check" >&2
    exit 1
  fi
  grep -q "^$file:" <<<"$out" || { echo "$name: refused without naming $file: $out" >&2; exit 1; }
}

plant direct maintenance/ImportWizard.cpp \
  'static const QString zero = QStringLiteral("Update 成绩信息 set 分数 = 0");'
plant spelt maintenance/ExamBox.cpp \
  'static const QString gone = QStringLiteral("DELETE FROM [dbo]."
    "[成绩信息] WHERE 1=1");'
plant generic analysis/TrendWindow.cpp \
  'static const QStringList rows = BatchedStatements::deletes(QStringLiteral("成绩信息"), {});'
plant bound analysis/ScoreTrend.cpp \
  'static void planted(Database& db) { db.InsertRows(QStringLiteral("成绩信息"), {}, {}); }'
plant template maintenance/ScoreCellCheck.cpp \
  'static QString wipe(const QString& table) { return QStringLiteral("delete from %1").arg(table); }'

# Words in a comment are no statement.
cp -r "$src" "$work/comment"
printf '// Update 成绩信息 set 分数 = 0 is what this must never do.\n' >>"$work/comment/maintenance/ImportWizard.cpp"
"$check" "$work/comment" || { echo "a comment was taken for a write" >&2; exit 1; }

# The untouched sources pass.
"$check" "$src"
