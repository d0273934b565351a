#pragma once

#include <QString>

// Administrator passwords are kept as argon2id hashes in libsodium's string form.
namespace PasswordHash {

QString hash(const QString& password);

// True when the stored text is a hash this module wrote (not a plain password).
bool isHash(const QString& stored);

// Checks a typed password against a stored value: a hash is verified; a plain stored
// password (a database made elsewhere) must match exactly, letter case and blanks included.
bool matches(const QString& stored, const QString& typed);

// Takes the time of one verification and finds nothing: a name without a stored hash must not
// answer sooner than a wrong password does, or valid names could be found by timing.
void verifyNothing(const QString& typed);

// The verifications done so far (tests check that every check costs exactly one).
int verificationCount();

} // namespace PasswordHash
