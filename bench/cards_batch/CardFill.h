#pragma once
// CardFill: gives each filled player ("p1" ... "pN", made by PlayerFill) `cardsEach` word
// cards of book "band1", words 0 ... cardsEach - 1, straight in the service's own tables
// (one transaction), with the owners' change numbers and counts as the service keeps them.
// False with `error` on failure.

#include <string>

bool FillSqliteCards(const std::string& path, int cardsEach, std::string& error);
bool FillPostgresCards(const std::string& uri, int cardsEach, std::string& error);
