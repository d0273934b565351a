#pragma once

class QLineEdit;

// A box narrower than its text shows the text's start whenever it is not being typed in: a term
// reads "2024-2025学年第二学期" from its year, not "…26学年第二学期" from its end, once the text was
// set or picked, and once the box is left after typing. Typing still follows the cursor.
void keepTextStartInView(QLineEdit* edit);
