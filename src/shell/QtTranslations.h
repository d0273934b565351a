#pragma once

// Loads Qt's own Chinese translations (qt6-translations-l10n) so that Qt's standard dialogs,
// message-box buttons and the context menus of text boxes speak Chinese, and makes Chinese (China)
// the default locale, so that the file types the file dialogs list are named in Chinese too. The
// program's texts are Chinese whatever the system's language, so Qt's are too. False when the
// catalogue is missing.
bool installQtTranslations();
