#!/usr/bin/env bash
# Fails when code outside the one write path (data/ScoreChanges.cpp) writes the score table 成绩信息,
# so that no score changes without its record. It reads the string literals of every source file
# (comments left out, the literals of a file joined in order, so that a statement split over
# several literals is read whole) and refuses:
#  - a statement text that inserts into, updates, merges into or deletes from 成绩信息, in any
#    spelling (any case, [brackets], "quotes", dbo. or another schema in front);
#  - the table's name handed to a generic writer of many rows (Database::InsertRows, BatchedStatements' inserts,
#    updates, deletes);
#  - a statement template whose table is filled in by the code ("Update %1 …", "Delete from " +
#    table) in a file not reviewed below: a new generic writer is looked at before it passes.
# What it cannot see: a table name made at run time from pieces (never done here), and a generic
# writer's table chosen from data; the reviewed templates below say why theirs never reach the
# score table, and the record kinds' writers refuse the score kind at run time (RecordSql).
# Usage: check-score-writes.sh [SOURCE_ROOT]   (default: the project's src folder)
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

# Files that may write the score table, each with why.
allowed=(
  "data/ScoreChanges.cpp"   # the one write path: every change with its record
  "data/Schema.cpp"         # schema steps move every score of an older file under its exam
  "data/DemoData.cpp"       # makes a demo school from nothing: no history to keep
  "data/LargeSchool.cpp"    # makes the benchmark's large school from nothing
  "data/GeneratedSchool.cpp" # the generated schools' shared rows, made from nothing
)
# Files whose statement templates take the table from the code, each with why that is never the
# score table's write outside the one path.
templates=(
  "data/BatchedStatements.cpp" # the generic writer of many rows: its callers name the table, checked above
  "data/Database.cpp"          # InsertRows, rows bound or quoted: its callers name the table, checked above
  "data/NameReferences.cpp"    # a rename carries the rows naming the record along: keys follow, no score changes
  "data/DatabaseRestore.cpp"   # a restore copies the chosen file's every table into a new file, scores with their records
  "maintenance/RecordKinds.cpp" # RecordSql writes a kind's own table and refuses the score kind
  "maintenance/ImportPlan.cpp" # the classes, subjects and terms an import creates
)

find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort | ALLOWED="${allowed[*]}" TEMPLATES="${templates[*]}" \
  perl -CSD -Mutf8 -e '
use strict;
use warnings;
my %allowed = map { $_ => 1 } split " ", $ENV{ALLOWED};
my %templates = map { $_ => 1 } split " ", $ENV{TEMPLATES};
my $id = qr/[\[\\"`]*[A-Za-z_][A-Za-z0-9_]*[\]\\"`]*/;  # an ASCII identifier, bracketed or quoted
my $table = qr/(?:$id\s*\.\s*)*[\[\\"`]*成绩信息(?![\p{L}\p{N}_])/;  # dbo.成绩信息, [dbo].[成绩信息], "成绩信息" …
my $write = qr/\b(?:insert(?:\s+or\s+[a-z]+)?(?:\s+into)?|replace\s+into|merge(?:\s+into)?|update|delete(?:\s+from)?|truncate\s+table)\s+/i;
my $status = 0;
while (my $file = <STDIN>) {
    chomp $file;
    open(my $fh, "<:utf8", $file) or die "$file: $!";
    local $/;
    my $src = <$fh>;
    close $fh;
    # The literals in order, each with its line; comments and character literals skipped.
    my (@lits, @lines);
    while ($src =~ m{(//[^\n]*|/\*.*?\*/|\x27(?:[^\x27\\\n]|\\.)*\x27|"((?:[^"\\\n]|\\.)*)")}gs) {
        next unless defined $2;
        push @lits, $2;
        push @lines, 1 + (substr($src, 0, $-[0]) =~ tr/\n//);
    }
    my $joined = "";
    my @starts;
    for my $i (0 .. $#lits) {
        push @starts, length $joined;
        $joined .= $lits[$i] . " ";
    }
    my $lineAt = sub {
        my $pos = shift;
        my $i = 0;
        $i++ while $i < $#starts && $starts[$i + 1] <= $pos;
        return @lines ? $lines[$i] : 1;
    };
    unless ($allowed{$file}) {
        while ($joined =~ /($write$table)/g) {
            printf STDERR "%s:%d: writes 成绩信息 outside the one write path: %s\n", $file, $lineAt->($-[1]), $1;
            $status = 1;
        }
        while ($src =~ /((?:BatchedStatements::(?:inserts|updates|deletes)|InsertRows)\s*\(\s*(?:QStringLiteral\s*\(|QString::fromUtf8\s*\(|QLatin1String\s*\()?\s*(?:u8|u|L)?"$table")/g) {
            printf STDERR "%s:%d: hands 成绩信息 to the generic writer: %s\n", $file,
                1 + (substr($src, 0, $-[1]) =~ tr/\n//), $1;
            $status = 1;
        }
    }
    next if $allowed{$file} || $templates{$file};
    for my $i (0 .. $#lits) {
        if ($lits[$i] =~ /($write(?:$id\s*\.\s*)*(?:%\d|$))/) {
            printf STDERR "%s:%d: a statement template whose table the code fills in (%s): review it and list it in %s\n",
                $file, $lines[$i], $1, "scripts/check-score-writes.sh";
            $status = 1;
        }
    }
}
exit $status;
'
