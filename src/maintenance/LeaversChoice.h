#pragma once

class QCheckBox;
class QWidget;

// "含已毕业/离校": the lists and boxes of students leave those who have left the school out until it is
// ticked (the students' and the scores' lists, the query and trend windows). Their statements take
// the condition from ScopedLists.
namespace LeaversChoice {

// The check box, unticked, named chkWithLeavers; the window places it.
QCheckBox* make(QWidget* parent);

} // namespace LeaversChoice
