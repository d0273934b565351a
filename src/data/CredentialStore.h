#pragma once

#include <QString>

#include <optional>

// The SQL Server password in the desktop's credential store (QtKeychain: the Secret Service or
// KWallet, the Windows credential manager, the macOS keychain), one entry per server and user.
// Where no store answers, the settings file keeps the password (`SqlPSW`) as before.
namespace CredentialStore {

// The stored password; nothing when there is no store or no entry.
std::optional<QString> read(const QString& server, const QString& user);

// Stores the password; false when no store took it.
bool write(const QString& server, const QString& user, const QString& password);

} // namespace CredentialStore
