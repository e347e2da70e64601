#pragma once

#include <string>

namespace quillon {

// Passwords are stored as Argon2id hashes (libsodium's text form, "$argon2id$...").
std::string HashPassword(const std::string& password);

// True when the password matches a stored hash. A stored value that is not a hash is taken as a
// legacy plain-text password and compared as it stands; the caller replaces it by its hash.
bool VerifyPassword(const std::string& password, const std::string& stored);
bool IsPasswordHash(const std::string& stored);

}  // namespace quillon
