#pragma once

// Message-box styles and answers, with the codes of the original platform: a style is the sum
// of a button set and an icon.
namespace MsgStyle {
// Button sets.
constexpr int OkOnly = 0;
constexpr int YesNoButtons = 4;
constexpr int ButtonMask = 0x0F;
// Icons.
constexpr int CriticalIcon = 16;
constexpr int QuestionIcon = 32;
constexpr int ExclamationIcon = 48;
constexpr int InformationIcon = 64;
constexpr int IconMask = 0xF0;
// The styles the program uses.
constexpr int Information = OkOnly + InformationIcon;
constexpr int Question = YesNoButtons + QuestionIcon;
// Answers.
constexpr int Ok = 1;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgStyle
