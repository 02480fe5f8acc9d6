#pragma once
// LoginSpelling: what a new login may look like, so that no player registers a name that
// reads as another's. Checked at registration only; signing in takes any login stored.

#include <string>

// Whether `login` (well-formed UTF-8 already) may be registered: in Unicode NFC, without
// format characters (bidi controls, zero-width characters), default-ignorable, unassigned or
// private-use code points, and without separators other than the plain space.
bool IsRegistrableLogin(const std::string& login);

// The login's confusable skeleton (Unicode TR39, from ICU's spoof checker): two logins that
// look alike ("alice" in Latin and with a Cyrillic "а") have the same one. Empty when ICU
// cannot make it.
std::string LoginSkeleton(const std::string& login);
